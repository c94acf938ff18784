// --where EXPR, --where-file FILE, --contract RULE and --count NAME=EXPR (repeatable),
// which the tools that tally pairs take alike: which hands enter, and counts of the
// user's own, in dealer's language. The condition is given once, by either option.
#pragma once

#include <string>
#include <vector>

#include "analysis/populations/population.h"
#include "analysis/counts/user_count.h"
#include "tools/common/command_line.h"

namespace kestro::tools {

struct PopulationArguments {
  std::string where;      // --where EXPR
  std::string whereFile;  // --where-file FILE, read when compiled
  std::string contract = "parts";
  std::vector<std::string> counts;  // NAME=EXPR, in order
  bool whereGiven = false;          // --where given (an empty condition is refused)
  // Any of the options given: the run is not the program's own population.
  bool Given() const { return whereGiven || !whereFile.empty() || contract != "parts" || !counts.empty(); }
  // The condition's text, read from the file when --where-file names one; false with
  // error set when the file cannot be read. source names where it came from.
  bool ConditionText(std::string& text, std::string& source, std::string& error) const;
};

// --where and --where-file, one group: a second condition is refused.
void AddConditionOptions(CommandLine& line, PopulationArguments& population, std::string whereHelp,
                         std::string whereFileHelp);
// --contract RULE
void AddContractOption(CommandLine& line, PopulationArguments& population, std::string help);
// --count NAME=EXPR, repeatable: counts of the user's own.
void AddUserCountOption(CommandLine& line, PopulationArguments& population, std::string help);

// The population and the user's counts of the arguments. On failure `error` holds the
// message: a language error as "file:line:column: what is wrong", the line and a caret.
bool CompilePopulationArguments(const PopulationArguments& arguments, Population& population,
                                std::vector<UserCount>& counts, std::string& error);

}  // namespace kestro::tools
