/*
 * Wraps compiled expressions as the callables the decision pass takes and gathers their run-time
 * faults. Reading threads may share one ExpressionFaults, which keeps the first fault and raises
 * the stop flag.
 */
#include "analysis/decisions/hand_expression.h"

#include <cmath>
#include <limits>

namespace kestro {

std::string ExpressionFaults::First() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return first_;
}

void ExpressionFaults::Record(const language::Expression& expression, const language::EvaluationFault& fault,
                              int pair) {
  // The exchange lets a single thread through. any_ turns true before first_ is written, so
  // First() can still be empty for a moment after Any() holds.
  if (any_.exchange(true)) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    first_ = expression.FaultError(fault, pair == 0 ? "a West-East pair" : "a North-South pair").Format();
  }
  if (stop_) stop_->store(true);
}

namespace {

double Evaluate(const language::Expression& expression, ExpressionFaults* faults, const Deal& deal, int pair,
                const PairPlay& play) {
  const language::DealContext context{&deal, pair, play.declarer, play.dummy};
  language::EvaluationFault fault;
  const double value = expression.Evaluate(context, fault);
  if (fault) {
    if (faults) faults->Record(expression, fault, pair);
    return std::numeric_limits<double>::quiet_NaN();
  }
  return value;
}

}  // namespace

HandCondition ConditionOf(const language::Expression& expression, ExpressionFaults* faults) {
  // The expression is captured by value, but faults only as a pointer, so it must outlive the
  // callable.
  return [expression, faults](const Deal& deal, int pair, const PairPlay& play) {
    const double value = Evaluate(expression, faults, deal, pair, play);
    // NaN compares unequal to 0, so without the first test a faulting hand would meet the
    // condition.
    return !std::isnan(value) && value != 0;
  };
}

HandValue ValueOf(const language::Expression& expression, ExpressionFaults* faults) {
  return [expression, faults](const Deal& deal, int pair, const PairPlay& play) {
    return Evaluate(expression, faults, deal, pair, play);
  };
}

DecisionPopulation DecisionPopulationOf(const Population& population, ExpressionFaults* faults) {
  DecisionPopulation decision;
  decision.rule = population.rule;
  // Without a condition the callable stays empty, which lets in every hand the rule enters.
  if (population.condition) {
    decision.condition = ConditionOf(*population.condition, faults);
    decision.conditionText = population.ConditionText();
  }
  return decision;
}

}  // namespace kestro
