// The condition (--where, --where-file) and the user's counts (--count NAME=EXPR) of
// kestro-decide, compiled from dealer's input language to the callables the decision
// pass takes. A compile error is printed as the language prints it: the place, the line
// and a caret under the column.
#pragma once

#include <string>
#include <variant>

#include "analysis/decisions/hand_expression.h"
#include "language/expression.h"

namespace kestro {

// False with the message set when the text does not compile. The population is made as
// the comparison's is (analysis/populations/population.h), then handed to the pass as callables.
inline bool CompileCondition(const std::string& text, const std::string& sourceName, DecisionPopulation& population,
                             ExpressionFaults& faults, std::string& error) {
  auto made = MakePopulation(text, sourceName, ContractRuleName(population.rule));
  if (auto* failure = std::get_if<language::SourceError>(&made)) {
    error = failure->Format();
    return false;
  }
  population = DecisionPopulationOf(std::get<Population>(made), &faults);
  return true;
}

inline bool CompileUserCount(const std::string& name, const std::string& text, ExpressionFaults& faults,
                             DecisionCount& count, std::string& error) {
  auto compiled = language::CompileExpression(text, "--count " + name);
  if (auto* failure = std::get_if<language::SourceError>(&compiled)) {
    error = failure->Format();
    return false;
  }
  count = DecisionCount::User(name, ValueOf(std::get<language::Expression>(compiled), &faults));
  return true;
}

}  // namespace kestro
