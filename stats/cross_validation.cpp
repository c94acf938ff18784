/*
 * Scores how well one fold of hands predicts the other, for trick counts and for success at a
 * target. Each public function runs its fold scorer twice with the roles swapped and averages the
 * two results. A direction that cannot be scored comes back as NaN, which MeanOfKnown leaves out.
 */
#include "stats/cross_validation.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kestro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Mean squared error of fold `scored` against the means learnt on fold `learnt`, or NaN.
double FoldMse(const KindCounts& counts, int learnt, int scored) {
  const int bins = counts.scale.bins;
  double learntHands = 0.0, learntTricks = 0.0;
  std::vector<double> hands(bins, 0.0), tricks(bins, 0.0);
  for (int t = 0; t < kTrickRows; ++t)
    for (int bin = 0; bin < bins; ++bin) {
      const double n = static_cast<double>(counts.At(learnt, t, bin));
      hands[bin] += n;
      tricks[bin] += n * t;
    }
  for (int bin = 0; bin < bins; ++bin) {
    learntHands += hands[bin];
    learntTricks += tricks[bin];
  }
  if (learntHands == 0.0) return kNaN;
  const double overall = learntTricks / learntHands;
  double scoredHands = 0.0, squares = 0.0;
  for (int bin = 0; bin < bins; ++bin) {
    // A bin with 4 learnt hands and 34 tricks predicts 8.5, so a scored hand there with 9 tricks
    // adds 0.25. A bin without learnt hands falls back on the overall mean, which avoids dividing
    // by zero.
    const double mean = hands[bin] > 0.0 ? tricks[bin] / hands[bin] : overall;
    for (int t = 0; t < kTrickRows; ++t) {
      const double n = static_cast<double>(counts.At(scored, t, bin));
      scoredHands += n;
      squares += n * (t - mean) * (t - mean);
    }
  }
  if (scoredHands == 0.0) return kNaN;
  return squares / scoredHands;
}

// Both scores start as NaN, so returning them unset marks the direction as left out.
struct FoldScores {
  double logLoss = kNaN, brier = kNaN;
};

FoldScores FoldProbabilityScores(const KindCounts& counts, int target, int learnt, int scored) {
  const int bins = counts.scale.bins;
  double learntTotal = 0.0, scoredTotal = 0.0, logLoss = 0.0, brier = 0.0;
  for (int bin = 0; bin < bins; ++bin) {
    // For this bin, n and s are the learnt hands and successes, m and ms the scored ones.
    double n = 0.0, s = 0.0, m = 0.0, ms = 0.0;
    for (int t = 0; t < kTrickRows; ++t) {
      const double a = static_cast<double>(counts.At(learnt, t, bin));
      const double b = static_cast<double>(counts.At(scored, t, bin));
      n += a;
      m += b;
      if (t >= target) {
        s += a;
        ms += b;
      }
    }
    learntTotal += n;
    scoredTotal += m;
    // Nothing to score in this bin, but its learnt hands have already been counted in learntTotal.
    if (m == 0.0) continue;
    // With 3 successes in 4 learnt hands p is 4 / 6. One success and one failure scored there add
    // 0.405 + 1.099 to the log-loss and 0.111 + 0.444 to the Brier sum. Smoothing keeps p strictly
    // between 0 and 1, so both logarithms stay finite.
    const double p = (s + 1.0) / (n + 2.0);
    logLoss -= ms * std::log(p) + (m - ms) * std::log1p(-p);
    brier += ms * (1.0 - p) * (1.0 - p) + (m - ms) * p * p;
  }
  FoldScores scores;
  if (learntTotal == 0.0 || scoredTotal == 0.0) return scores;
  scores.logLoss = logLoss / scoredTotal;
  scores.brier = brier / scoredTotal;
  return scores;
}

// The mean of the values that are not NaN; NaN when both are.
double MeanOfKnown(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return (a + b) / 2.0;
}

}  // namespace

double CrossValidatedRmse(const KindCounts& counts) {
  // The root is taken in each direction before averaging: errors of 4 and 9 give (2 + 3) / 2 =
  // 2.5, not the root of 6.5. NaN passes through the root unchanged.
  const double first = FoldMse(counts, 0, 1), second = FoldMse(counts, 1, 0);
  return MeanOfKnown(std::sqrt(first), std::sqrt(second));
}

ProbabilityScores CrossValidatedScores(const KindCounts& counts, int target) {
  const FoldScores first = FoldProbabilityScores(counts, target, 0, 1);
  const FoldScores second = FoldProbabilityScores(counts, target, 1, 0);
  return ProbabilityScores{MeanOfKnown(first.logLoss, second.logLoss), MeanOfKnown(first.brier, second.brier)};
}

}  // namespace kestro
