// --where EXPR, --where-file FILE, --contract RULE and --count NAME=EXPR (repeatable),
// which the tools that tally pairs take alike: which hands enter, and counts of the
// user's own, in dealer's language.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/populations/population.h"
#include "analysis/counts/user_count.h"

namespace kestro {

struct PopulationArguments {
  std::string where;             // the condition's text
  std::string whereSource;       // "--where" or the file's name
  std::string whereFile;         // --where-file FILE, read when compiled
  std::string contract = "parts";
  std::vector<std::string> counts;  // NAME=EXPR, in order
  // Any of the options given: the run is not the program's own population.
  bool Given() const { return !whereSource.empty() || !whereFile.empty() || contract != "parts" || !counts.empty(); }
};

// Whether argv[i] is one of them; i then stands on its last word. A missing value sets
// result.error.
template <typename Arguments>
bool TakePopulationArgument(int argc, const char* const* argv, int& i, Arguments& result) {
  const std::string_view argument = argv[i];
  if (argument != "--where" && argument != "--where-file" && argument != "--contract" && argument != "--count")
    return false;
  if (i + 1 >= argc || argv[i + 1][0] == 0) {
    result.error = std::string(argument) + " needs a value";
    return true;
  }
  const std::string value = argv[++i];
  PopulationArguments& population = result.population;
  if (argument == "--where") {
    population.where = value;
    population.whereSource = "--where";
    population.whereFile.clear();
  } else if (argument == "--where-file") {
    population.whereFile = value;
    population.whereSource.clear();
  } else if (argument == "--contract") {
    population.contract = value;
  } else {
    population.counts.push_back(value);
  }
  return true;
}

// The population and the user's counts of the arguments. On failure `error` holds the
// message: a language error as "file:line:column: what is wrong", the line and a caret.
inline bool CompilePopulationArguments(const PopulationArguments& arguments, Population& population,
                                       std::vector<UserCount>& counts, std::string& error) {
  std::string where = arguments.where, source = arguments.whereSource;
  if (!arguments.whereFile.empty()) {
    std::ifstream file(arguments.whereFile, std::ios::binary);
    if (!file) {
      error = "--where-file: cannot read " + arguments.whereFile;
      return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    where = text.str();
    source = arguments.whereFile;
  }
  auto made = MakePopulation(where, source.empty() ? "--where" : source, arguments.contract);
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

}  // namespace kestro
