// Conditions and counts written in dealer's input language, as the decision pass takes
// them: callables on (deal, pair, contract) that evaluate a compiled expression with the
// pair turned to sit North-South and `declarer`/`dummy` the contract's seats. A
// condition holds when its value is not zero. A run-time fault (a division by zero) is
// recorded with its place, the first one kept, and the pass asked to stop: a figure
// over hands that an expression could not judge would be a figure over another
// population than the one asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "analysis/decisions/decision_pass.h"
#include "analysis/populations/population.h"
#include "language/expression.h"

namespace kestro {

class ExpressionFaults {
 public:
  // stop (may be null) is set at the first fault.
  explicit ExpressionFaults(std::atomic<bool>* stop = nullptr) : stop_(stop) {}
  bool Any() const { return any_.load(std::memory_order_relaxed); }
  // The first fault as the tools print it.
  std::string First() const;
  void Record(const language::Expression& expression, const language::EvaluationFault& fault, int pair);

 private:
  std::atomic<bool>* stop_;
  std::atomic<bool> any_{false};
  mutable std::mutex mutex_;
  std::string first_;
};

// faults may be null: a faulting hand is then left out quietly.
HandCondition ConditionOf(const language::Expression& expression, ExpressionFaults* faults);
// A faulting hand is left out of the count (its value is NaN).
HandValue ValueOf(const language::Expression& expression, ExpressionFaults* faults);

// The decision pass's form of a population of the core (analysis/populations/population.h): its
// rule, its condition as a callable, the condition's text.
DecisionPopulation DecisionPopulationOf(const Population& population, ExpressionFaults* faults);

}  // namespace kestro
