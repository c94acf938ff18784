/*
 * Fits the chance of success as a logistic curve in the value of a count, and finds the value
 * where that chance is one half, with an interval. OutcomeGroupsOf turns tallied hands into
 * groups, FitLogistic runs Newton's method on them with x centred, and FiftyPercentPointOf uses
 * the fitted line and its covariances. A fit that fails is returned with converged unset, and
 * FiftyPercentPointOf checks that before using the numbers.
 */
#include "stats/logistic.h"

#include <algorithm>
#include <cmath>

namespace kestro {
namespace {

// Log-likelihood of the groups under a + b (x - centre).
double LogLikelihood(const std::vector<OutcomeGroup>& groups, double centre, double a, double b) {
  double sum = 0.0;
  for (const OutcomeGroup& g : groups) {
    const double eta = a + b * (g.x - centre);
    // log p = -log(1 + e^-eta), log(1 - p) = -log(1 + e^eta), both without overflow.
    const double logP = -(eta > 0 ? std::log1p(std::exp(-eta)) : -eta + std::log1p(std::exp(eta)));
    // At eta = 800 this gives -800, where e^800 would overflow to infinity.
    const double logQ = -(eta > 0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta)));
    sum += g.successes * logP + (g.hands - g.successes) * logQ;
  }
  return sum;
}

}  // namespace

LogisticFit FitLogistic(const std::vector<OutcomeGroup>& groups) {
  LogisticFit fit;
  double hands = 0.0, successes = 0.0, weightedX = 0.0;
  for (const OutcomeGroup& g : groups) {
    hands += g.hands;
    successes += g.successes;
    weightedX += g.hands * g.x;
  }
  // With no successes or only successes the likelihood has no finite maximum, and the starting
  // logarithm below would be infinite.
  if (hands <= 0.0 || successes <= 0.0 || successes >= hands) return fit;
  // Centring x keeps the two parameters nearly independent, so Newton converges fast.
  const double centre = weightedX / hands;
  // Starts from the flat curve at the overall rate: 30 successes in 40 hands give a = log(3),
  // about 1.10.
  double a = std::log(successes / (hands - successes)), b = 0.0;
  double likelihood = LogLikelihood(groups, centre, a, b);
  double iaa = 0, iab = 0, ibb = 0;
  for (int iteration = 0; iteration < 100; ++iteration) {
    // ga and gb are the gradient of the log-likelihood; iaa, iab and ibb are the information
    // matrix that scales the step.
    double ga = 0, gb = 0;
    iaa = iab = ibb = 0;
    for (const OutcomeGroup& g : groups) {
      const double d = g.x - centre;
      const double p = 1.0 / (1.0 + std::exp(-(a + b * d)));
      const double residual = g.successes - g.hands * p;
      const double w = g.hands * p * (1.0 - p);
      ga += residual;
      gb += residual * d;
      iaa += w;
      iab += w * d;
      ibb += w * d * d;
    }
    const double determinant = iaa * ibb - iab * iab;
    // The determinant vanishes when all the hands share one x, since no slope can then be told.
    // The negated test also catches NaN.
    if (!(determinant > 0.0)) return fit;
    const double stepA = (ibb * ga - iab * gb) / determinant;
    const double stepB = (iaa * gb - iab * ga) / determinant;
    double scale = 1.0, next = 0.0;
    // A full Newton step can overshoot, so it is halved until the likelihood no longer falls. The
    // small tolerance keeps rounding noise near the optimum from rejecting a good step.
    for (int halving = 0; halving < 40; ++halving, scale /= 2) {
      next = LogLikelihood(groups, centre, a + scale * stepA, b + scale * stepB);
      if (next >= likelihood - 1e-12 * std::fabs(likelihood)) break;
    }
    a += scale * stepA;
    b += scale * stepB;
    const bool done = std::fabs(scale * stepA) < 1e-10 && std::fabs(scale * stepB) < 1e-10 * (1.0 + std::fabs(b));
    likelihood = next;
    // When x separates successes from failures completely, the slope grows without limit; this
    // stops the search and leaves the fit unconverged.
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(b) > 1e6) return fit;
    if (done) {
      fit.converged = true;
      break;
    }
  }
  if (!fit.converged) return fit;
  // Information at the optimum, recomputed there.
  iaa = iab = ibb = 0;
  // The sums left by the loop belong to the parameters before the last step.
  for (const OutcomeGroup& g : groups) {
    const double d = g.x - centre;
    const double p = 1.0 / (1.0 + std::exp(-(a + b * d)));
    const double w = g.hands * p * (1.0 - p);
    iaa += w;
    iab += w * d;
    ibb += w * d * d;
  }
  const double determinant = iaa * ibb - iab * iab;
  if (!(determinant > 0.0)) {
    fit.converged = false;
    return fit;
  }
  // Centred parameters (a, b) to the uncentred intercept a - b * centre.
  const double vaa = ibb / determinant, vbb = iaa / determinant, vab = -iab / determinant;
  // The slope is unaffected by centring. With a = 0.5, b = 0.2 and centre 20 the intercept is 0.5
  // - 4 = -3.5, and the variances below follow from the same linear change.
  fit.slope = b;
  fit.intercept = a - b * centre;
  fit.varianceSlope = vbb;
  fit.varianceIntercept = vaa - 2 * centre * vab + centre * centre * vbb;
  fit.covariance = vab - centre * vbb;
  return fit;
}

FiftyPercentPoint FiftyPercentPointOf(const LogisticFit& fit, double z) {
  FiftyPercentPoint point;
  // Without a rising curve there is no value above which success becomes likelier than not, so the
  // point is returned as constructed.
  if (!fit.converged || !(fit.slope > 0.0)) return point;
  const double a = fit.intercept, b = fit.slope;
  // The curve is at one half where intercept + slope * x = 0: intercept -5 and slope 0.25 give 20.
  point.value = -a / b;
  // Gradient of -a / b: (-1 / b, a / b^2).
  const double da = -1.0 / b, db = a / (b * b);
  const double variance =
      da * da * fit.varianceIntercept + 2 * da * db * fit.covariance + db * db * fit.varianceSlope;
  // Rounding can push a tiny variance below zero, which the root would turn into NaN. z sets the
  // width, about 1.96 for a 95% interval.
  const double half = z * std::sqrt(std::max(variance, 0.0));
  point.low = point.value - half;
  point.high = point.value + half;
  point.known = true;
  return point;
}

// Pools both folds, as the fit uses all the hands. Bins without hands are left out, and the groups
// come in ascending order of value.
std::vector<OutcomeGroup> OutcomeGroupsOf(const KindCounts& counts, int target) {
  std::vector<OutcomeGroup> groups;
  for (int bin = 0; bin < counts.scale.bins; ++bin) {
    double hands = 0, successes = 0;
    for (int fold = 0; fold < kFolds; ++fold)
      for (int t = 0; t < kTrickRows; ++t) {
        const double n = static_cast<double>(counts.At(fold, t, bin));
        hands += n;
        if (t >= target) successes += n;
      }
    if (hands > 0) groups.push_back(OutcomeGroup{counts.scale.Value(bin), hands, successes});
  }
  return groups;
}

}  // namespace kestro
