#include "analysis/comparison/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/cross_validation.h"
#include "stats/logistic.h"
#include "analysis/comparison/success_rows.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "tally/success_table.h"

namespace kestro {
namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double PearsonR(const KindCounts& counts) {
  // Exact integer sums on the fixed-point values; r does not depend on the scale.
  __int128 n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int fold = 0; fold < kFolds; ++fold)
    for (int t = 0; t < kTrickRows; ++t)
      for (int bin = 0; bin < counts.scale.bins; ++bin) {
        const __int128 hands = counts.At(fold, t, bin);
        if (hands == 0) continue;
        const __int128 x = counts.scale.firstValue + bin;
        n += hands;
        sx += hands * x;
        sy += hands * t;
        sxx += hands * x * x;
        syy += hands * t * t;
        sxy += hands * x * t;
      }
  const __int128 covariance = n * sxy - sx * sy;
  const __int128 varianceX = n * sxx - sx * sx, varianceY = n * syy - sy * sy;
  if (varianceX <= 0 || varianceY <= 0) return kNaN;
  return static_cast<double>(static_cast<long double>(covariance) /
                             std::sqrt(static_cast<long double>(varianceX) * static_cast<long double>(varianceY)));
}

Measures MeasureKind(const KindCounts& counts, int gameTarget) {
  Measures m;
  m.hands = counts.TotalHands();
  m.r = PearsonR(counts);
  m.rmse = CrossValidatedRmse(counts);
  const ProbabilityScores scores = CrossValidatedScores(counts, gameTarget);
  m.logLoss = scores.logLoss;
  m.brier = scores.brier;
  const FiftyPercentPoint p50 = FiftyPercentPointOf(FitLogistic(OutcomeGroupsOf(counts, gameTarget)));
  m.p50 = p50.known ? p50.value : kNaN;
  m.p50Low = p50.known ? p50.low : kNaN;
  m.p50High = p50.known ? p50.high : kNaN;
  return m;
}

std::vector<MeasureRow> MeasureRowsOf(const std::vector<CountTally>& counts) {
  std::vector<MeasureRow> rows;
  for (const CountTally& count : counts)
    for (int kind : {kNotrumpContract, kSuitContract})
      rows.push_back(MeasureRow{count.id.Name(), kind, MeasureKind(count.Kind(kind), GameTarget(kind))});
  return rows;
}

namespace {
std::string Known(double value, int decimals) { return std::isnan(value) ? "" : FixedText(value, decimals); }
}  // namespace

std::string FormatMeasuresCsv(const std::vector<MeasureRow>& rows) {
  std::string text = kMeasuresCsvHeader;
  text += '\n';
  for (const MeasureRow& row : rows) {
    const Measures& m = row.measures;
    text += row.count + (row.kind == kNotrumpContract ? ",notrump," : ",suit,") + std::to_string(m.hands) + ',' +
            Known(m.r, 6) + ',' + Known(m.rmse, 6) + ',' + Known(m.logLoss, 6) + ',' + Known(m.brier, 6) + ',' +
            Known(m.p50, 4) + ',' + Known(m.p50Low, 4) + ',' + Known(m.p50High, 4) + '\n';
  }
  return text;
}

Status WriteMeasuresCsv(const std::filesystem::path& path, const std::vector<MeasureRow>& rows) {
  return WriteFileAtomically(path, FormatMeasuresCsv(rows));
}

std::vector<MeasureRow> RankedByRmse(const std::vector<MeasureRow>& rows, int kind) {
  std::vector<MeasureRow> ranked;
  for (const MeasureRow& row : rows)
    if (row.kind == kind) ranked.push_back(row);
  std::stable_sort(ranked.begin(), ranked.end(), [](const MeasureRow& a, const MeasureRow& b) {
    const bool aKnown = !std::isnan(a.measures.rmse), bKnown = !std::isnan(b.measures.rmse);
    if (aKnown != bKnown) return aKnown;
    if (aKnown && a.measures.rmse != b.measures.rmse) return a.measures.rmse < b.measures.rmse;
    return a.count < b.count;
  });
  return ranked;
}

}  // namespace kestro
