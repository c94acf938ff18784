// The command line of kestro-compare: parsed and checked before anything touches a
// file, so a bad argument never starts a pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/counts/count_id.h"
#include "scan/scan_driver.h"
#include "tools/library_arguments.h"
#include "tools/population_arguments.h"

namespace kestro {

struct CompareArguments {
  bool help = false;  // --help or -h: print the usage and do nothing else
  std::string folder = ".";
  CountSelection counts;         // --counts, default all
  std::string csvPath;           // --csv FILE: success rows
  std::string measuresPath;      // --measures FILE
  std::string jsonPath;          // --json FILE
  bool writeTallies = false;     // --write-tallies
  int threads = 1;               // --threads N, default the machine's threads (at most 16)
  std::optional<int64_t> deals;  // --deals N: library deals 1..N
  bool noCache = false;          // --no-cache: read the library even when a cache is accepted
  bool wait = false;             // --wait: wait for another program using the folder to end
  std::vector<std::string> libraries;  // --library FILE, repeatable: read as one library, in order
  CountId against = CountId::Named(NamedCount::kHcp);  // --against COUNT: the reference of the deltas
  PopulationArguments population;  // --where, --where-file, --contract, --count (into counts.user)
  Population where;                // the population they give
  LibraryReading libraryReading;       // --distinct, --strict (with --library)
  std::string error;             // not empty: the arguments are refused with this message
  // Set when error is a language error, printed as it stands (place, line, caret).
  bool languageError = false;
};

constexpr int kMaxCompareThreads = 64;

// argv[0] is the program name. An argument may be given more than once; the last wins
// (every --library counts, in order).
inline CompareArguments ParseCompareArguments(int argc, const char* const* argv) {
  CompareArguments result;
  const unsigned machine = std::thread::hardware_concurrency();
  result.threads = machine == 0 ? 1 : static_cast<int>(std::min(machine, 16u));
  std::string countsText = "all", threadsText, dealsText, againstText;
  const auto refuse = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      result.help = true;
      return result;
    }
    if (argument == "--write-tallies") {
      result.writeTallies = true;
      continue;
    }
    if (TakeLibraryArgument(argc, argv, i, result) || TakePopulationArgument(argc, argv, i, result)) {
      if (!result.error.empty()) return result;
      continue;
    }
    std::string* target = nullptr;
    if (argument == "--folder") target = &result.folder;
    else if (argument == "--counts") target = &countsText;
    else if (argument == "--csv") target = &result.csvPath;
    else if (argument == "--measures") target = &result.measuresPath;
    else if (argument == "--json") target = &result.jsonPath;
    else if (argument == "--threads") target = &threadsText;
    else if (argument == "--deals") target = &dealsText;
    else if (argument == "--against") target = &againstText;
    else return refuse("unknown argument '" + std::string(argument) + "'");
    if (i + 1 >= argc) return refuse(std::string(argument) + " needs a value");
    *target = argv[++i];
    if (target->empty() && target != &countsText) return refuse(std::string(argument) + " needs a value");
  }
  if (const std::string alone = LibraryReadingWithoutFiles(result); !alone.empty()) return refuse(alone);
  std::string countsError;
  const std::optional<CountSelection> counts = ParseCountSelection(countsText, countsError);
  if (!counts) return refuse("--counts: " + countsError);
  result.counts = *counts;
  if (!CompilePopulationArguments(result.population, result.where, result.counts.user, result.error)) {
    result.languageError = result.error.find('\n') != std::string::npos;
    return result;
  }
  if (!result.counts.AnyCombination() && !result.counts.AnyNamed() && result.counts.user.empty())
    return refuse("--counts names no count");
  if (!againstText.empty()) {
    std::string againstError;
    const std::optional<CountSelection> against = ParseCountSelection(againstText, againstError);
    const std::vector<CountId> ids = against ? against->Counts() : std::vector<CountId>{};
    if (ids.size() != 1) return refuse("--against takes one count, not '" + againstText + "'");
    result.against = ids.front();
    if (result.against.named && result.against.evaluation != NamedCount::kHcp &&
        !result.counts.named[static_cast<size_t>(result.against.evaluation)])
      return refuse("--against " + againstText + ": the count is not among --counts");
  }
  if (!threadsText.empty()) {
    const std::optional<int64_t> threads = ParseDealBox(threadsText);
    if (!threads || *threads < 1 || *threads > kMaxCompareThreads)
      return refuse("--threads takes a whole number from 1 to " + std::to_string(kMaxCompareThreads) + ", not '" +
                    threadsText + "'");
    result.threads = static_cast<int>(*threads);
  }
  if (!dealsText.empty()) {
    result.deals = ParseDealBox(dealsText);
    if (!result.deals) return refuse("--deals takes a whole number, not '" + dealsText + "'");
  }
  if (result.writeTallies && !result.counts.AnyCombination() && result.counts.user.empty())
    return refuse("--write-tallies needs option combinations or counts of your own among the counts");
  return result;
}

}  // namespace kestro
