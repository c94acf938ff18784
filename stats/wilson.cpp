#include "stats/wilson.h"

#include <algorithm>
#include <cmath>

namespace kestro {

Interval WilsonInterval(double rate, double hands, double z) {
  if (!(hands > 0.0)) return Interval{0.0, 1.0};
  const double p = std::clamp(rate, 0.0, 1.0);
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / hands;
  const double centre = (p + z2 / (2.0 * hands)) / denominator;
  const double half = z / denominator * std::sqrt(p * (1.0 - p) / hands + z2 / (4.0 * hands * hands));
  // Rounding can take an end a hair past 0 or 1 (or past the rate itself at 0 and 1).
  return Interval{std::clamp(std::min(centre - half, p), 0.0, 1.0), std::clamp(std::max(centre + half, p), 0.0, 1.0)};
}

double EffectiveHands(double sumOfWeights, double sumOfSquaredWeights) {
  if (!(sumOfSquaredWeights > 0.0)) return 0.0;
  return sumOfWeights * sumOfWeights / sumOfSquaredWeights;
}

}  // namespace kestro
