#include "tools/common/population_options.h"

#include <fstream>
#include <sstream>
#include <variant>

namespace kestro::tools {

bool PopulationArguments::ConditionText(std::string& text, std::string& source, std::string& error) const {
  text = where;
  source = "--where";
  if (whereFile.empty()) return true;
  std::ifstream file(whereFile, std::ios::binary);
  if (!file) {
    error = "--where-file: cannot read " + whereFile;
    return false;
  }
  std::ostringstream read;
  read << file.rdbuf();
  text = read.str();
  source = whereFile;
  return true;
}

void AddConditionOptions(CommandLine& line, PopulationArguments& population, std::string whereHelp,
                         std::string whereFileHelp) {
  Option& where = line.Text("--where", "EXPR", std::move(whereHelp), &population.where, ValueKind::kExpression);
  where.group = "condition";
  where.take = [&population](std::string_view value) {
    population.where = std::string(value);
    population.whereGiven = true;
    return std::string();
  };
  line.Text("--where-file", "FILE", std::move(whereFileHelp), &population.whereFile, ValueKind::kInputFile).group =
      "condition";
}

void AddContractOption(CommandLine& line, PopulationArguments& population, std::string help) {
  line.Text("--contract", "RULE", std::move(help), &population.contract);
}

void AddUserCountOption(CommandLine& line, PopulationArguments& population, std::string help) {
  line.Texts("--count", "NAME=EXPR", std::move(help), &population.counts, ValueKind::kExpression);
}

bool CompilePopulationArguments(const PopulationArguments& arguments, Population& population,
                                std::vector<UserCount>& counts, std::string& error) {
  std::string where, source;
  if (!arguments.ConditionText(where, source, error)) return false;
  auto made = MakePopulation(where, source, arguments.contract);
  if (auto* failure = std::get_if<language::SourceError>(&made)) {
    error = failure->file == "--contract" ? failure->message : failure->Format();
    return false;
  }
  population = std::get<Population>(std::move(made));
  counts.clear();
  for (const std::string& definition : arguments.counts) {
    auto parsed = ParseUserCount(definition, "--count");
    if (auto* failure = std::get_if<language::SourceError>(&parsed)) {
      error = failure->Format();
      return false;
    }
    UserCount& count = std::get<UserCount>(parsed);
    for (const UserCount& earlier : counts)
      if (earlier.name == count.name) {
        error = "--count: a count named '" + count.name + "' is given twice";
        return false;
      }
    counts.push_back(std::move(count));
  }
  if (counts.size() > static_cast<size_t>(kMaxUserCounts)) {
    error = "--count: at most " + std::to_string(kMaxUserCounts) + " counts of your own";
    return false;
  }
  return true;
}

}  // namespace kestro::tools
