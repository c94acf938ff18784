// The ranking of counts on the same hands, with paired intervals.
//
// Populations: a filter decides which hands a count is scored on, so counts are ranked
// only against counts scored on the same hands. Option U (the pattern limit) is such a
// filter: its lines form the population "U" (the hands whose declarer passes the
// pattern test), the other option lines the population "all"; the named counts are
// scored in both. Within a population and contract kind, lines that give the same value
// on every hand are one line with all of their names ("(L) = (DL)").
//
// Measures of a line, on its population's hands, two-fold cross-validated with the fold
// of each hand that of its deal's canonical key (copies of a deal share a fold):
//   rmse           root-mean-square error of tricks predicted by an isotonic (monotone,
//                  non-decreasing) regression of tricks on the count learnt on the other
//                  fold, pooled over both folds;
//   rmsePerValue   the same with the mean tricks of each value as the learner;
//   logLoss, brier of the success at the game target, predicted by an isotonic
//                  regression of success on the count, each pooled block (s + 1) / (n + 2);
//   r              Pearson's r of count and tricks;
//   p50            the count where game makes half the time (logistic fit), its 95%
//                  interval by the delta method on a variance clustered by deal.
// Paired differences against the reference and against the leader (the line of lowest
// rmse): line minus other on the same hands, with a 95% normal interval whose variance
// is clustered by deal: both pairs of a deal and every copy of it are one cluster. A
// line whose interval for the RMSE difference to the leader holds 0 cannot be told from
// the leader. Baselines: predicting the mean tricks (rmse = their spread) and the base
// success rate, both in-sample.
#pragma once

#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/ranking/hand_panel.h"

namespace kestro {

struct RankingOptions {
  CountId against = CountId::Named(NamedCount::kHcp);  // the reference of the paired deltas
  bool distinct = false;  // score each deal once: copies of an earlier deal are left out
  int threads = 1;
};

struct PairedDelta {
  double value, low, high;  // NaN when unknown
  bool HoldsZero() const { return !(low > 0.0) && !(high < 0.0); }
};

enum PairedMeasure { kDeltaRmse, kDeltaLogLoss, kDeltaBrier, kPairedMeasures };

struct RankedLine {
  std::vector<CountId> ids;  // every name of the line; ids[0] the one it is listed by
  int64_t hands = 0;
  double r, rmse, rmsePerValue, logLoss, brier, p50, p50Low, p50High;  // NaN when unknown
  PairedDelta reference[kPairedMeasures];
  PairedDelta leader[kPairedMeasures];
  bool isLeader = false;
  bool likeLeader = false;  // the leader itself, or its RMSE difference's interval holds 0

  std::string Name() const;    // "(L) = (DL)"
  std::string SameAs() const;  // the other names, separated by blanks
};

struct Ranking {
  std::string population;  // "all" or "U"
  int kind = 0;
  int64_t hands = 0;
  int64_t clusters = 0;  // deals, copies of a deal counted as one
  std::string reference;  // the name of the reference line
  double baseRmse, baseLogLoss, baseBrier;
  std::vector<RankedLine> lines;  // best first by rmse
};

struct RankingReport {
  int64_t deals = 0;
  int64_t copies = 0;  // deals that are copies of an earlier one
  bool distinct = false;
  std::vector<Ranking> rankings;  // notrump then suit, each population in turn
};

// What the population is, for a reader: "all hands" or "hands passing the pattern limit (U)".
std::string PopulationText(const std::string& population);

// The rankings of the kept hands of a pass, for the counts of the selection (the
// reference is scored even when not selected). The panel is taken, and its parts are let
// go as soon as they are read: pass it with std::move when it is not needed after.
RankingReport RankOnSameHands(HandPanel panel, const CountSelection& selection, const RankingOptions& options);

}  // namespace kestro
