// Logistic regression of success on a count, P(success | x) = 1 / (1 + exp(-(a + b x))),
// fitted by maximum likelihood (Newton-Raphson with step halving) on grouped hands, and
// the count at which success reaches 50%, x50 = -a / b, with a 95% interval by the delta
// method from the inverse of the observed information matrix.
#pragma once

#include <vector>

#include "stats/grouped_hands.h"
#include "stats/wilson.h"

namespace kestro {

struct OutcomeGroup {
  double x;          // the count's value
  double hands;      // trials
  double successes;  // hands that reached the target
};

struct LogisticFit {
  bool converged = false;
  double intercept = 0.0;  // a
  double slope = 0.0;      // b
  // The inverse information: variances of a and b and their covariance.
  double varianceIntercept = 0.0, varianceSlope = 0.0, covariance = 0.0;
};
LogisticFit FitLogistic(const std::vector<OutcomeGroup>& groups);

struct FiftyPercentPoint {
  bool known = false;  // the fit converged with a positive slope
  double value = 0.0, low = 0.0, high = 0.0;
};
FiftyPercentPoint FiftyPercentPointOf(const LogisticFit& fit, double z = kZ95);

// The groups of one kind's hands at a target, one per value that holds hands.
std::vector<OutcomeGroup> OutcomeGroupsOf(const KindCounts& counts, int target);

}  // namespace kestro
