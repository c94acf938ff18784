// The command line of kestro-makelib: parsed and checked before any file is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/deal_source.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro::makelib {

struct Arguments {
  bool verify = false;
  std::optional<int64_t> deals;
  uint64_t seed = 1;
  bool seedGiven = false;
  int64_t first = 1;
  bool firstGiven = false;
  std::string folder = ".";
  std::vector<std::string> libraries;  // --library, with --verify: read as one library
  LibraryReading reading;  // --distinct, --strict, with --verify
  std::string form;        // empty: the default of the mode
  bool force = false;
  bool append = false;
  int threads = 0;  // the DDS threads; 0 until the run decides them (ThreadsOfRun)
  bool threadsGiven = false;
  std::optional<int64_t> sample;  // empty with --verify: all
  std::string sampleText;         // --sample, as given
};

// Largest library a run makes or a record number reaches: far beyond any real need,
// small enough that every byte offset fits comfortably.
constexpr int64_t kMaxDeals = 1'000'000'000'000;

inline void Declare(tools::CommandLine& line, Arguments& a) {
  tools::AddDealsOption(line, &a.deals, 1, kMaxDeals, "make deals K to K+N-1 (the library's N records)");
  tools::AddSeedOption(line, &a.seed, &a.seedGiven,
                       "seed of the deals, or of the verified sample (default: 1); deal\n"
                       "number i depends only on the seed and i");
  line.Number("--first", "K",
              "number of the first deal (default: 1); parts made with\n"
              "--first 1 --deals N, --first N+1 --deals N, ... concatenate to\n"
              "the library made in one run",
              1, kMaxDeals, [&a](uint64_t value) {
                a.first = static_cast<int64_t>(value);
                a.firstGiven = true;
              });
  tools::AddFolderOption(line, &a.folder, "folder of the library (default: .); created when missing");
  line.Choice("--form", {"bin", "asc", "zrd", "pbn", "both"},
              "bin, asc, zrd (Library.zrd, Pavlicek's 23-byte records), pbn\n"
              "(Library.pbn, PBN hand records; made in one run, no --append) or\n"
              "both (bin and asc; default: bin); with --verify, the file\n"
              "Library.F (default: the form the program reads: Library.bin if present)",
              &a.form);
  tools::AddLibraryOption(line, &a.libraries,
                          "with --verify: a library file of any form (.bin, .asc, .zrd,\n"
                          ".pbn); given several times, the files are one library in that order");
  line.Flag("--force", "overwrite existing library files", &a.force);
  line.Flag("--append",
            "continue an interrupted library from its last whole record; give\n"
            "the same --deals, --seed, --first and --form as the first run",
            &a.append);
  tools::AddThreadsOption(line, &a.threads, &a.threadsGiven,
                          "DDS threads of this process, " + tools::ThreadsRangeText());
  line.Flag("--verify",
            "solve a sample of the library's deals again and report every trick\n"
            "count that differs",
            &a.verify);
  line.Text("--sample", "N|all", "how many deals --verify solves, chosen by the seed (default: 1000)", &a.sampleText);
  tools::AddDistinctOption(line, &a.reading,
                           "with --verify: leave out the copies of an earlier deal (the same 52\n"
                           "cards in the same hands), as the other tools' --distinct does");
  tools::AddStrictOption(line, &a.reading,
                         "with --verify: refuse a file that any part is passed over in (a PBN\n"
                         "game without a deal, a torn last record); else it is said in a line");
}

inline std::string Check(Arguments& a) {
  const bool sampleGiven = !a.sampleText.empty();
  if (sampleGiven && a.sampleText != "all") {
    const std::optional<uint64_t> n = tools::ParseWholeNumber(a.sampleText, 1, kMaxDeals);
    if (!n) return "--sample takes a whole number of at least 1 or all, not '" + a.sampleText + "'";
    a.sample = static_cast<int64_t>(*n);
  }
  if (a.verify == a.deals.has_value()) return "give either --deals N or --verify";
  const bool formGiven = !a.form.empty();
  if (a.verify) {
    if (a.firstGiven) return "--first makes part of a library; it does not go with --verify";
    if (a.force || a.append) return "--force and --append do not go with --verify";
    if (a.form == "both") return "--verify reads one form: --form bin, asc, zrd or pbn";
    if (!a.libraries.empty() && (a.folder != "." || formGiven))
      return "--library names the files to verify; it does not go with --folder or --form";
    if (!sampleGiven) a.sample = 1000;
  } else {
    if (sampleGiven) return "--sample goes with --verify";
    if (!a.libraries.empty()) return "--library goes with --verify";
    if (a.reading.distinct || a.reading.strict) return "--distinct and --strict read a library: they go with --verify";
    if (a.append && a.form == "pbn") return "--append continues fixed-length records; it does not go with --form pbn";
    if (a.force && a.append) return "--force and --append exclude each other";
    if (*a.deals > kMaxDeals - a.first + 1) return "--first plus --deals goes beyond the last deal number";
    if (!formGiven) a.form = "bin";
  }
  return std::string();
}

inline tools::ParsedArguments<Arguments> Parse(int argc, const char* const* argv) {
  return tools::ParseArguments<Arguments>("kestro-makelib", argc, argv, Declare, Check);
}

}  // namespace kestro::makelib
