// The command line of kestro-decide: parsed and checked before anything touches a file,
// so a bad argument never starts a pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/counts/count_id.h"
#include "stats/deal_resampling.h"
#include "analysis/decisions/decision.h"
#include "evaluation/contract_rule.h"
#include "scan/scan_driver.h"
#include "tools/library_arguments.h"

namespace kestro {

// A user's count: --count NAME=EXPR.
struct UserCountArgument {
  std::string name;
  std::string expression;
};

struct DecideArguments {
  bool help = false;
  std::string folder = ".";
  CountSelection counts;                 // --count NAME (named counts, option codes, all, named, options)
  std::vector<UserCountArgument> userCounts;  // --count NAME=EXPR
  std::vector<std::string> countOrder;   // every --count as given, for the output order
  ContractRule rule = ContractRule::kParts;
  std::string where;                     // --where EXPR
  std::string whereFile;                 // --where-file FILE
  std::vector<Scoring> scorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
  std::vector<int> vulnerabilities = {0, 1};
  std::string csvPath, jsonPath;
  int threads = 1;
  std::optional<int64_t> deals;
  int replicates = kDefaultReplicates;
  uint64_t seed = kDefaultResamplingSeed;
  bool noCache = false;  // accepted as the other tools take it: this pass always reads the library
  std::vector<std::string> libraries;
  std::string error;
};

constexpr int kMaxDecideThreads = 64;

inline bool IsCountName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// argv[0] is the program name. --count and --library add up; other arguments given more
// than once take the last.
inline DecideArguments ParseDecideArguments(int argc, const char* const* argv) {
  DecideArguments result;
  const unsigned machine = std::thread::hardware_concurrency();
  result.threads = machine == 0 ? 1 : static_cast<int>(std::min(machine, 16u));
  std::vector<std::string> countTexts;
  std::string rule, scoring, vulnerability, threadsText, dealsText, replicatesText, seedText;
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
    if (TakeLibraryArgument(argc, argv, i, result)) {
      if (!result.error.empty()) return result;
      continue;
    }
    std::string scratch;
    std::string* target = nullptr;
    if (argument == "--folder") target = &result.folder;
    else if (argument == "--count") target = &scratch;
    else if (argument == "--contract") target = &rule;
    else if (argument == "--where") target = &result.where;
    else if (argument == "--where-file") target = &result.whereFile;
    else if (argument == "--scoring") target = &scoring;
    else if (argument == "--vulnerability") target = &vulnerability;
    else if (argument == "--csv") target = &result.csvPath;
    else if (argument == "--json") target = &result.jsonPath;
    else if (argument == "--threads") target = &threadsText;
    else if (argument == "--deals") target = &dealsText;
    else if (argument == "--replicates") target = &replicatesText;
    else if (argument == "--seed") target = &seedText;
    else return refuse("unknown argument '" + std::string(argument) + "'");
    if (i + 1 >= argc || argv[i + 1][0] == 0) return refuse(std::string(argument) + " needs a value");
    *target = argv[++i];
    if (target == &scratch) countTexts.push_back(scratch);
  }
  if (countTexts.empty()) countTexts.push_back("HCP");
  for (const std::string& text : countTexts) {
    const size_t equals = text.find('=');
    if (equals != std::string::npos) {
      UserCountArgument user{text.substr(0, equals), text.substr(equals + 1)};
      while (!user.name.empty() && user.name.back() == ' ') user.name.pop_back();
      while (!user.name.empty() && user.name.front() == ' ') user.name.erase(user.name.begin());
      if (!IsCountName(user.name))
        return refuse("--count " + text + ": a count's name is letters, digits, '_', '-' or '.' before the '='");
      if (user.expression.find_first_not_of(" \t") == std::string::npos)
        return refuse("--count " + text + ": the count has no expression after the '='");
      for (const UserCountArgument& other : result.userCounts)
        if (other.name == user.name) return refuse("--count " + user.name + " is given twice");
      result.userCounts.push_back(user);
      result.countOrder.push_back(user.name);
      continue;
    }
    std::string error;
    const std::optional<CountSelection> selection = ParseCountSelection(text, error);
    if (!selection) return refuse("--count: " + error);
    for (int c = 0; c < kCombinations; ++c) result.counts.combinations[c] |= selection->combinations[c];
    for (int n = 0; n < kNamedCounts; ++n) result.counts.named[n] |= selection->named[n];
  }
  if (!rule.empty()) {
    const std::optional<ContractRule> parsed = ParseContractRule(rule);
    if (!parsed)
      return refuse("--contract takes parts, notrump, fit, spades, hearts, diamonds or clubs, not '" + rule + "'");
    result.rule = *parsed;
  }
  if (!result.where.empty() && !result.whereFile.empty()) return refuse("give --where or --where-file, not both");
  if (!scoring.empty()) {
    result.scorings.clear();
    if (scoring != "all") {
      size_t start = 0;
      while (start <= scoring.size()) {
        const size_t comma = std::min(scoring.find(',', start), scoring.size());
        const std::string item = scoring.substr(start, comma - start);
        const std::optional<Scoring> parsed = ParseScoring(item.c_str());
        if (!parsed) return refuse("--scoring takes imps, mp, total (or a list of them, or all), not '" + item + "'");
        if (std::find(result.scorings.begin(), result.scorings.end(), *parsed) == result.scorings.end())
          result.scorings.push_back(*parsed);
        start = comma + 1;
      }
    } else {
      result.scorings = {Scoring::kImps, Scoring::kMatchpoints, Scoring::kTotal};
    }
  }
  if (!vulnerability.empty()) {
    if (vulnerability == "none") result.vulnerabilities = {0};
    else if (vulnerability == "vul") result.vulnerabilities = {1};
    else if (vulnerability == "all") result.vulnerabilities = {0, 1};
    else return refuse("--vulnerability takes none, vul or all, not '" + vulnerability + "'");
  }
  if (!threadsText.empty()) {
    const std::optional<int64_t> threads = ParseDealBox(threadsText);
    if (!threads || *threads < 1 || *threads > kMaxDecideThreads)
      return refuse("--threads takes a whole number from 1 to " + std::to_string(kMaxDecideThreads) + ", not '" +
                    threadsText + "'");
    result.threads = static_cast<int>(*threads);
  }
  if (!dealsText.empty()) {
    result.deals = ParseDealBox(dealsText);
    if (!result.deals) return refuse("--deals takes a whole number, not '" + dealsText + "'");
  }
  if (!replicatesText.empty()) {
    const std::optional<int64_t> replicates = ParseDealBox(replicatesText);
    if (!replicates || *replicates > kMaxReplicates)
      return refuse("--replicates takes a whole number from 0 to " + std::to_string(kMaxReplicates) + ", not '" +
                    replicatesText + "'");
    result.replicates = static_cast<int>(*replicates);
  }
  if (!seedText.empty()) {
    const std::optional<int64_t> seed = ParseDealBox(seedText);
    if (!seed) return refuse("--seed takes a whole number, not '" + seedText + "'");
    result.seed = static_cast<uint64_t>(*seed);
  }
  return result;
}

}  // namespace kestro
