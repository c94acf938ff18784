// Wilson score intervals for a success rate, and the effective number of hands of a
// weighted tally, (sum of weights)^2 / (sum of squared weights), which the interval
// takes as its number of trials when hands count at different weights.
#pragma once

namespace kestro {

// The normal quantile of a two-sided 95% interval.
constexpr double kZ95 = 1.959963984540054;

struct Interval {
  double low = 0.0;
  double high = 1.0;
};

// The Wilson score interval of a rate observed on `hands` trials (a real number: the
// effective number of a weighted tally). No trials give the whole range 0..1. The rate
// is taken as given (limited to 0..1), so a weighted rate keeps its own value.
Interval WilsonInterval(double rate, double hands, double z = kZ95);

// (sum w)^2 / (sum w^2); 0 when there is no weight. With every weight 1 this is the
// number of hands.
double EffectiveHands(double sumOfWeights, double sumOfSquaredWeights);

}  // namespace kestro
