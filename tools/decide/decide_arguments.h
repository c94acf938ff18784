// The command line of kestro-decide: parsed and checked before anything touches a file,
// so a bad argument never starts a pass. The condition and the user's counts compile
// here: one that does not compile is refused with its place, its line and a caret.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/user_count.h"
#include "analysis/decisions/decision.h"
#include "analysis/populations/population.h"
#include "language/expression.h"
#include "stats/deal_resampling.h"
#include "tools/common/population_options.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro {

struct DecideArguments {
  std::string folder = ".";
  std::vector<std::string> countTexts;        // every --count as given
  CountSelection counts;                      // --count NAME (named counts, option codes, all, named, options)
  std::vector<UserCount> userCounts;          // --count NAME=EXPR, compiled
  tools::PopulationArguments population;      // --contract, --where, --where-file
  Population where;                           // the population they give
  std::string scoring, vulnerability;         // as given
  std::vector<Scoring> scorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
  std::vector<int> vulnerabilities = {0, 1};
  std::string csvPath, jsonPath;
  int threads = DefaultThreads();
  std::optional<int64_t> deals;
  int replicates = kDefaultReplicates;
  uint64_t seed = kDefaultResamplingSeed;
  std::vector<std::string> libraries;
  LibraryReading libraryReading;  // --distinct, --strict
};

inline void DeclareDecideOptions(tools::CommandLine& line, DecideArguments& a) {
  using tools::ValueKind;
  line.Texts("--count", "NAME",
             "a count: HCP (default), Fifths, BUM-RAP, Controls, Zar, LTC, NLTC,\n"
             "Kaplan-Rubens, Kaplan-Rubens2, an option code such as (DL), all, named,\noptions; "
             "or NAME=EXPR, a count of your own in dealer's input language.\n"
             "Repeatable; everything comes from one pass",
             &a.countTexts, ValueKind::kWord);
  tools::AddContractOption(line, a.population,
                           "parts (default: notrump when it scores at least as well as the best\n"
                           "suit double dummy, and that suit), notrump, fit (the longest\n"
                           "combined suit), major-or-notrump (a major fit of eight cards or\n"
                           "more, else notrump), spades, hearts, diamonds, clubs");
  tools::AddConditionOptions(line, a.population,
                             "only the pairs meeting the condition, in dealer's input language,\n"
                             "the pair turned to sit North-South",
                             "the condition read from a file");
  line.Text("--scoring", "WHICH", "imps, mp, total, a comma-separated list, or all (default)", &a.scoring);
  line.Choice("--vulnerability", {"none", "vul", "all"}, "none, vul or all (default)", &a.vulnerability);
  line.Text("--csv", "FILE", "one row per count, decision, vulnerability, scoring and points value", &a.csvPath,
            ValueKind::kOutputFile);
  line.Text("--json", "FILE", "the same rows and the answers", &a.jsonPath, ValueKind::kOutputFile);
  tools::AddFolderOption(line, &a.folder);
  tools::AddLibraryOption(line, &a.libraries, "read FILE instead (.bin, .asc, .zrd, .pbn); repeatable, in order");
  tools::AddDistinctOption(line, &a.libraryReading, tools::kDistinctHelp);
  tools::AddStrictOption(line, &a.libraryReading, tools::kStrictHelp);
  tools::AddThreadsOption(line, &a.threads, nullptr, "threads to use, " + tools::ThreadsRangeText());
  tools::AddDealsOption(line, &a.deals, 1, tools::kMostDeals,
                        "library deals 1..N (default: all; a number above the library's size\nreads the whole library)");
  line.Number("--replicates", "N",
              "deal-resampled replicates behind the intervals (default " + std::to_string(kDefaultReplicates) +
                  "; 0: none)",
              0, kMaxReplicates, [&a](uint64_t value) { a.replicates = static_cast<int>(value); });
  tools::AddSeedOption(line, &a.seed, nullptr,
                       "the seed of the resampling (default " + std::to_string(kDefaultResamplingSeed) + ")");
}

// The checks across options; the counts named, the condition and the user's counts
// compiled.
inline std::string CheckDecideArguments(DecideArguments& a) {
  std::vector<std::string> texts = a.countTexts;
  if (texts.empty()) texts.push_back("HCP");
  for (const std::string& text : texts) {
    const size_t equals = text.find('=');
    if (equals != std::string::npos) {
      // The one reading of a count of one's own, as every tool reads it: a name that is
      // not one of the program's own counts, and an expression that compiles.
      // Its faults name it: "--count odd:1:16: division by zero".
      std::string name = text.substr(0, equals);
      name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
      name.erase(std::min(name.find_last_not_of(' ') + 1, name.size()));
      auto parsed = ParseUserCount(text, name.empty() ? "--count" : "--count " + name);
      if (auto* failure = std::get_if<language::SourceError>(&parsed)) return failure->Format();
      UserCount& user = std::get<UserCount>(parsed);
      for (const UserCount& other : a.userCounts)
        if (other.name == user.name) return "--count: a count named '" + user.name + "' is given twice";
      a.userCounts.push_back(std::move(user));
      continue;
    }
    const Result<CountSelection> selection = ParseCountSelection(text);
    if (!selection) return "--count: " + selection.message();
    for (int c = 0; c < kCombinations; ++c) a.counts.combinations[c] |= selection->combinations[c];
    for (int n = 0; n < kNamedCounts; ++n) a.counts.named[n] |= selection->named[n];
  }
  if (!a.scoring.empty())
    if (std::string refused = tools::ParseScoringList(a.scoring, a.scorings); !refused.empty()) return refused;
  if (a.vulnerability == "none") a.vulnerabilities = {0};
  else if (a.vulnerability == "vul") a.vulnerabilities = {1};
  // The condition and the counts of the user's compile before anything is read.
  std::vector<UserCount> noUserCounts;
  std::string error;
  if (!tools::CompilePopulationArguments(a.population, a.where, noUserCounts, error)) return error;
  return std::string();
}

inline tools::ParsedArguments<DecideArguments> ParseDecideArguments(int argc, const char* const* argv) {
  return tools::ParseArguments<DecideArguments>("kestro-decide", argc, argv, DeclareDecideOptions,
                                                CheckDecideArguments);
}

}  // namespace kestro
