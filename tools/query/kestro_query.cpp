// kestro-query: runs a dealer input file over the deal library's deals in order, with
// the seats as they are (north is the library's north), and prints what dealer prints.
//
//   kestro-query FILE [--library FILE ...] [--folder DIR] [--threads N] [--seed S]

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <variant>

#include "kestro_version.h"
#include "language/query_file.h"
#include "language/query_pass.h"
#include "language/query_run.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "tools/query/query_arguments.h"
#include "tools/terminal_progress.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestro-query FILE [--library FILE ...] [--folder DIR] [--threads N] [--seed S]\n"
    "\n"
    "Runs the dealer input file FILE over the deals of the library, in order and with the\n"
    "seats as they are, and prints what dealer would print had it dealt those deals: the\n"
    "condition picks the deals, produce and generate limit the run, and the actions print\n"
    "(printall, print, printew, printpbn, printcompact, printoneline, printes) or sum up\n"
    "(average, frequency). tricks(seat, strain) gives the library's double-dummy tricks.\n"
    "predeal and dealer's -2 and -3 are refused: the library's deals are dealt already.\n"
    "\n"
    "  --folder DIR      program folder holding Library.bin or Library.asc (default: .)\n"
    "  --library FILE    read FILE instead of DIR's library: any of the forms .bin, .asc, .zrd\n"
    "                    and .pbn (with its tricks); given several times, the files are one\n"
    "                    library in that order (--no-cache is taken as the other tools take\n"
    "                    it, and changes nothing: kestro-query always reads the library)\n"
    "  --threads N       threads that decode the deals and test the condition (default 1); the\n"
    "                    actions run on one. More help a costly condition on an idle machine\n"
    "  --seed S          the seed that the last lines and printpbn name, as dealer -s S names\n"
    "                    its own; the deals are the library's whatever it is\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "Exit status: 0 success, 1 failure (a file that cannot be read, a fault such as a division\n"
    "by zero, with its place and the deal), 2 bad arguments or a file that does not compile.\n";

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

int BadArguments(const std::string& message) {
  std::cerr << "kestro-query: " << message << " (see kestro-query --help)\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "kestro-query: " << message << "\n";
  return 1;
}

bool Flush(std::string& out) {
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return false;
  out.clear();
  return true;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  if (kestro::AnswerVersion(argc, argv, "kestro-query")) return 0;
  const kestro::query::Arguments arguments = kestro::query::Parse(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);

  std::ifstream in(arguments.file, std::ios::binary);
  if (!in) return Failed("cannot read " + arguments.file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto compiled = kestro::language::CompileQueryFile(text, arguments.file.string());
  if (auto* error = std::get_if<kestro::language::SourceError>(&compiled)) {
    std::cerr << error->Format() << "\n";
    return 2;
  }
  const kestro::language::QueryFile& query = std::get<kestro::language::QueryFile>(compiled);

  std::vector<std::filesystem::path> files = arguments.libraries;
  if (files.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(arguments.folder, error))
      return Failed("the folder " + arguments.folder + " does not exist");
    const kestro::LibraryChoice choice = kestro::ChooseLibraryAtStartup(arguments.folder);
    if (!choice.found)
      return Failed("Library File \"" + choice.libraryPath + "\" is not found in " + arguments.folder);
    files.push_back(std::filesystem::path(arguments.folder) / choice.libraryPath);
  }
  kestro::DealLibrary library;
  library.files = files;

  kestro::TerminalProgress progress;
  kestro::language::QueryRunSettings settings;
  settings.fileName = arguments.file.filename().string();
  settings.date = Today();
  settings.seedGiven = arguments.seedGiven;
  settings.seed = arguments.seed;
  kestro::language::QueryRun run(query, settings);

  kestro::language::QueryPassOptions options;
  options.threads = arguments.threads > 0 ? arguments.threads : 1;
  options.stop = &interrupted;
  options.progress = [&progress](uint64_t done, uint64_t total) { progress.ShowShare(done, total, "the library"); };
  options.flush = Flush;
  std::string out;
  const kestro::language::QueryPassResult result = kestro::language::RunQueryPass(library, run, options, out);
  using Outcome = kestro::language::QueryPassResult::Outcome;
  if (result.outcome == Outcome::kReadFailed || result.outcome == Outcome::kFault ||
      result.outcome == Outcome::kWriteFailed) {
    progress.EndLine();
    Flush(out);
    std::fflush(stdout);
    if (result.outcome == Outcome::kFault) {
      std::cerr << result.message << "\n";
      return 1;
    }
    return Failed(result.outcome == Outcome::kWriteFailed ? "cannot write the output" : result.message);
  }
  const int64_t dealsRead = result.dealsRead;
  progress.EndLine();
  std::string error;
  if (!run.Finish(out, progress.Seconds(), error)) {
    Flush(out);
    return Failed(error);
  }
  if (!Flush(out) || std::fflush(stdout) != 0) return Failed("cannot write the output");
  if (interrupted.load())
    return Failed("interrupted after " + std::to_string(dealsRead) + " deals: the figures above are of those deals");
  return 0;
}
