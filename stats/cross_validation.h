// Two-fold cross-validation of a count on grouped hands (KindCounts: hands by fold,
// tricks and value). Each fold learns from its hands and is scored on the other fold's;
// the two scores are averaged.
//
// - Trick prediction: the learnt prediction at a value is the mean tricks of the
//   learning fold's hands with that value (the fold's overall mean where it has none);
//   the score is the root-mean-square error of the other fold's tricks.
// - Success at a target: the learnt probability at a value is (successes + 1) /
//   (hands + 2), add-one smoothing, so a value never seen is 1/2; the scores are the
//   mean log-loss (natural logarithm) and the mean Brier score of the other fold.
//
// A direction whose scored fold has no hands, or whose learning fold has none, is left
// out; with neither direction left the scores are NaN.
#pragma once

#include "stats/grouped_hands.h"

namespace kestro {

double CrossValidatedRmse(const KindCounts& counts);

struct ProbabilityScores {
  double logLoss;
  double brier;
};
ProbabilityScores CrossValidatedScores(const KindCounts& counts, int target);

}  // namespace kestro
