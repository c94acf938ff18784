// Which hands a pass tallies: the contract each pair plays (the contract rule, see
// evaluation/contract_rule.h) and, if given, a condition of dealer's language that a
// pair must meet, evaluated with the deal turned so that the pair sits North-South and
// `declarer` / `dummy` the seats of the contract being tallied. The comparison and the
// scans take a population; the default one (the best-scoring rule, no condition) is
// the tallies' own, which the evaluation cache and the tally files of DataFiles hold.
// Any other needs the cards, so it reads the library, and its tally files live in a
// folder of their own under DataFiles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "evaluation/contract_rule.h"
#include "base/status.h"
#include "language/expression.h"

namespace kestro {

struct Population {
  ContractRule rule = ContractRule::kParts;
  std::optional<language::Expression> condition;

  bool IsDefault() const { return rule == ContractRule::kParts && !condition; }
  // The condition's text, or "" when every pair enters.
  std::string ConditionText() const;

  // Whether the pair meets the condition in the contract play (declarer and dummy are
  // library seats). A fault of the condition (a division by zero, ...) is returned in
  // `fault`; the pair does not enter then.
  bool Admits(const Deal& deal, int pair, int declarer, int dummy, language::EvaluationFault& fault) const {
    if (!condition) return true;
    const double value = condition->Evaluate(language::DealContext{&deal, pair, declarer, dummy}, fault);
    return !fault && value != 0 && value == value;
  }
};

// The population of a --where text (empty: no condition) and a --contract rule name.
// An error of the condition comes back with its place; an unknown rule with a message
// that lists the rules.
std::variant<Population, language::SourceError> MakePopulation(std::string_view condition,
                                                               std::string_view conditionSource,
                                                               std::string_view rule);

// The line that names a population in every output:
//   "Population: <condition or every pair>; contract rule <rule>; <hands> hands"
// The condition's lines are joined by blanks.
std::string PopulationCaption(const Population& population, int64_t hands);

// The folder under DataFiles that holds a population's tally files: the rule's name,
// and with a condition "-where-" and 16 hexadecimal digits of a hash of its text, for
// example "fit" or "notrump-where-3f09c2a1d4e5b687".
std::string PopulationFolderName(const Population& population);

// The file beside a population's tally files that keeps its condition and rule.
inline constexpr char kPopulationFileName[] = "Population.txt";

// DataFiles/<folder name> of the program folder, created when missing, with
// Population.txt written whole: the caption's first two parts, then the condition's
// text as given.
Status PreparePopulationFolder(const std::filesystem::path& programFolder, const Population& population,
                               int64_t hands, std::filesystem::path& folder);

}  // namespace kestro
