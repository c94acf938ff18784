// The condition (--where) and the user's counts (--count NAME=EXPR) of kestro-decide,
// compiled to the callables the decision pass takes.
#pragma once

#include <string>

#include "analysis/decision_pass.h"

namespace kestro {

// False with the message set when the text does not compile.
inline bool CompileCondition(const std::string& text, const std::string& sourceName, DecisionPopulation& population,
                             std::string& error) {
  (void)text;
  (void)population;
  error = sourceName + ": conditions need the condition language, which this build does not have yet";
  return false;
}

inline bool CompileUserCount(const std::string& name, const std::string& text, DecisionCount& count, std::string& error) {
  (void)text;
  (void)count;
  error = "--count " + name + ": counts of your own need the condition language, which this build does not have yet";
  return false;
}

}  // namespace kestro
