// How well one count predicts the tricks of one contract kind, by measures that do not
// depend on the count's scale, and the file that lists them:
//
//   count,kind,hands,r,rmse,logloss,brier,p50,p50_low,p50_high
//
// hands    hands counted (each once; the measures are not weighted)
// r        Pearson's correlation between the pair's count and its tricks
// rmse     cross-validated root-mean-square error of tricks predicted by the mean tricks
//          of each count value (learnt on one fold of deals, scored on the other)
// logloss, brier
//          cross-validated log-loss and Brier score of the success rate at the game
//          target (notrump 9, suit 10 tricks) learnt the same way, add-one smoothed
// p50, p50_low, p50_high
//          the count at which game succeeds half the time, from a logistic fit, with its
//          95% interval by the delta method
// An unknown value (no hands, no spread, a fit that does not converge) is left empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/counts/count_tally.h"
#include "base/status.h"

namespace kestro {

struct Measures {
  int64_t hands = 0;
  double r, rmse, logLoss, brier, p50, p50Low, p50High;  // NaN when unknown
};

// Pearson's r of value and tricks over the hands of both folds; NaN without spread.
double PearsonR(const KindCounts& counts);

Measures MeasureKind(const KindCounts& counts, int gameTarget);

struct MeasureRow {
  std::string count;
  int kind;
  Measures measures;
};
// Both kinds of every count, notrump first.
std::vector<MeasureRow> MeasureRowsOf(const std::vector<CountTally>& counts);

inline const char kMeasuresCsvHeader[] = "count,kind,hands,r,rmse,logloss,brier,p50,p50_low,p50_high";
std::string FormatMeasuresCsv(const std::vector<MeasureRow>& rows);
Status WriteMeasuresCsv(const std::filesystem::path& path, const std::vector<MeasureRow>& rows);

// The rows of one kind, best first: lowest cross-validated RMSE (unknown last), ties by
// name.
std::vector<MeasureRow> RankedByRmse(const std::vector<MeasureRow>& rows, int kind);

}  // namespace kestro
