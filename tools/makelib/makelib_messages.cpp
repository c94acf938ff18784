#include "tools/makelib/makelib_messages.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace kestro::makelib {

const char kUsage[] =
    "Usage: kestro-makelib --deals N [--seed S] [--first K] [--folder DIR] [--form bin|asc|zrd|pbn|both]\n"
    "                      [--force | --append] [--threads N]\n"
    "       kestro-makelib --verify [--folder DIR] [--sample N|all] [--seed S] [--form bin|asc|zrd|pbn]\n"
    "       kestro-makelib --verify --library FILE [--library FILE ...] [--sample N|all] [--seed S]\n"
    "                      [--threads N] [--distinct] [--strict]\n"
    "\n"
    "Makes a deal library of uniformly random deals, each solved double dummy by DDS for\n"
    "all four declarers and five denominations, as Library.bin (26-byte records) and/or\n"
    "Library.asc (89-byte records) in DIR; or verifies a library by solving a sample of\n"
    "its deals again.\n"
    "\n"
    "  --deals N         make deals K to K+N-1 (the library's N records)\n"
    "  --seed S          seed of the deals, or of the verified sample (default: 1); deal\n"
    "                    number i depends only on the seed and i\n"
    "  --first K         number of the first deal (default: 1); parts made with\n"
    "                    --first 1 --deals N, --first N+1 --deals N, ... concatenate to\n"
    "                    the library made in one run\n"
    "  --folder DIR      folder of the library (default: .); created when missing\n"
    "  --form F          bin, asc, zrd (Library.zrd, Pavlicek's 23-byte records), pbn\n"
    "                    (Library.pbn, PBN hand records; made in one run, no --append) or\n"
    "                    both (bin and asc; default: bin); with --verify, the file\n"
    "                    Library.F (default: the form the program reads: Library.bin if present)\n"
    "  --library FILE    with --verify: a library file of any form (.bin, .asc, .zrd,\n"
    "                    .pbn); given several times, the files are one library in that order\n"
    "  --force           overwrite existing library files\n"
    "  --append          continue an interrupted library from its last whole record; give\n"
    "                    the same --deals, --seed, --first and --form as the first run\n"
    "  --threads N       DDS threads (default: every core)\n"
    "  --verify          solve a sample of the library's deals again and report every trick\n"
    "                    count that differs\n"
    "  --sample N|all    how many deals --verify solves, chosen by the seed (default: 1000)\n"
    "  --distinct        with --verify: leave out the copies of an earlier deal (the same 52\n"
    "                    cards in the same hands), as the other tools' --distinct does\n"
    "  --strict          with --verify: refuse a file that any part is passed over in (a PBN\n"
    "                    game without a deal, a torn last record); else it is said in a line\n"
    "  --help            this text\n"
    "  --version         the program's version and that of DDS\n"
    "\n"
    "Started by mpirun or srun, the processes share the deals (each solving on its own\n"
    "machine's cores) and rank 0 writes the library, the same bytes as one process makes.\n"
    "\n"
    "Ctrl-C (or a lost process of an MPI run) ends a run after the deals already solved;\n"
    "the files then hold whole records only, and the message gives the command that\n"
    "continues the run.\n"
    "\n"
    "Exit status: 0 success (with --verify: every solved count agrees), 1 failure,\n"
    "interruption or a difference found, 2 bad arguments.\n";

std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+./=:,@") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Duration(double seconds) {
  const auto total = static_cast<long long>(seconds + 0.5);
  char text[48];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

std::string Count(int64_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

int Fail(const std::string& message) {
  std::cerr << "kestro-makelib: " << message << "\n";
  return 1;
}

std::string ContinueCommand(const char* program, const Arguments& a) {
  if (a.form == "pbn") return "the same command with --force (a PBN library is made in one run)";
  std::string line = ShellWord(program) + " --deals " + std::to_string(*a.deals) + " --seed " + std::to_string(a.seed);
  if (a.first != 1) line += " --first " + std::to_string(a.first);
  line += " --folder " + ShellWord(a.folder) + " --form " + a.form;
  if (a.threads > 0) line += " --threads " + std::to_string(a.threads);
  return line + " --append";
}

ProgressBar::ProgressBar(int64_t total, const char* unit) : total_(total), unit_(unit), live_(isatty(2) == 1) {}

void ProgressBar::Show(int64_t done) {
  if (!live_) return;
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const double fraction = total_ > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total_)) : 1;
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(fraction * kWidth);
  const std::string left = rate > 0 ? Duration(static_cast<double>(total_ - done) / rate) + " left" : "";
  std::fprintf(stderr, "\r[%s%s] %lld / %lld %s  %.1f %s/s  %s   ", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), static_cast<long long>(done),
               static_cast<long long>(total_), unit_, rate, unit_, left.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (shown_) std::fprintf(stderr, "\r%*s\r", 100, "");
  shown_ = false;
}

}  // namespace kestro::makelib
