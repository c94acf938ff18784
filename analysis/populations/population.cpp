/*
 * Builds a population from the texts of a condition and a contract rule, then derives its caption,
 * its folder name and its folder on disk. MakePopulation yields either a population or an error
 * with its place, and the other functions only read the result. ConditionText feeds the caption,
 * the hash in the folder name and the text stored in the population's file.
 */
#include "analysis/populations/population.h"

#include <xxhash.h>

#include <system_error>

#include "base/number_text.h"
#include "files/atomic_file.h"
#include "library/deal.h"
#include "tally/result_files.h"

namespace kestro {

namespace {

// The condition's text on one line: line ends and runs of blanks become one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (blank) {
      // A blank is added only after a non-blank, so leading blanks vanish and a space, line end
      // and tab in a row leave one. The loop below drops what a trailing run leaves.
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string Population::ConditionText() const { return condition ? condition->Text() : std::string(); }

std::variant<Population, language::SourceError> MakePopulation(std::string_view condition,
                                                               std::string_view conditionSource,
                                                               std::string_view rule) {
  Population population;
  // An empty rule means "parts". The rule is checked before the condition, so when both are wrong
  // the rule's error is the one returned.
  const std::optional<ContractRule> parsed = ParseContractRule(rule.empty() ? "parts" : rule);
  if (!parsed) {
    language::SourceError error;
    error.file = "--contract";
    error.line = 1;
    error.column = 1;
    error.message = "unknown contract rule '" + std::string(rule) + "': give " + ContractRuleList();
    error.sourceLine = std::string(rule);
    return error;
  }
  population.rule = *parsed;
  bool blank = true;
  for (char c : condition)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') blank = false;
  // A condition of blanks alone is left unset, not compiled, so the population can still be the
  // default one.
  if (blank) return population;
  auto compiled = language::CompileExpression(condition, conditionSource);
  if (auto* error = std::get_if<language::SourceError>(&compiled)) return *error;
  population.condition = std::get<language::Expression>(std::move(compiled));
  return population;
}

std::string PopulationCaption(const Population& population, int64_t hands) {
  const std::string condition = population.condition ? OneLine(population.ConditionText()) : "every pair";
  return "Population: " + condition + "; contract rule " + ContractRuleName(population.rule) + "; " +
         ThousandsText(hands) + (hands == 1 ? " hand" : " hands");
}

std::string PopulationFolderName(const Population& population) {
  std::string name = ContractRuleName(population.rule);
  if (population.condition) {
    const std::string text = population.ConditionText();
    // The text is hashed as it stands, not joined by OneLine: conditions that differ only in line
    // breaks share their caption wording but are hashed as different texts.
    name += "-where-" + HashText(XXH3_64bits(text.data(), text.size()));
  }
  return name;
}

Status PreparePopulationFolder(const std::filesystem::path& programFolder, const Population& population,
                               int64_t hands, std::filesystem::path& folder) {
  folder = programFolder / kDataFolder / PopulationFolderName(population);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::Error("Cannot create the folder " + folder.string() + ": " + error.message());
  std::string text = PopulationCaption(population, hands) + "\n";
  if (population.condition) text += "Condition:\n" + population.ConditionText() + "\n";
  return WriteFileAtomically(folder / kPopulationFileName, text);
}

}  // namespace kestro
