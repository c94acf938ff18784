#include "tally/tally.h"

#include <cmath>
#include <cstring>

namespace kestro {

void TrickTally::Clear() {
  std::memset(handCount, 0, sizeof handCount);
  std::memset(weightedCount, 0, sizeof weightedCount);
}

bool CountsAreExact(const TrickTally& tally) {
  for (const auto& kind : tally.weightedCount)
    for (const auto& row : kind)
      for (float count : row)
        if (!(count < kExactCountLimit)) return false;
  return true;
}

int32_t RoundHalfEven(double value) {
  // Adding and taking away 2^52 leaves the nearest whole number, ties to even, in the
  // default rounding of every double operation; larger magnitudes are whole already.
  // (nearbyint does the same, but through a library call on the per-hand path.)
  constexpr double kTwoTo52 = 4503599627370496.0;
  const double magnitude = std::fabs(value);
  if (!(magnitude < kTwoTo52)) return static_cast<int32_t>(value);
  const double rounded = (magnitude + kTwoTo52) - kTwoTo52;
  return static_cast<int32_t>(value < 0 ? -rounded : rounded);
}

HcpWeights::HcpWeights(const HcpDistribution& theory) {
  for (int hcp = 0; hcp < kPointColumns; ++hcp)
    for (int column = 0; column < kPointColumns; ++column)
      weight[hcp][column] = static_cast<double>(theory[column]) / static_cast<double>(theory[hcp]);
}

namespace {

inline int Enter(TrickTally& tally, double weight, int column, int kind, int tricks) {
  float& weighted = tally.Weighted(kind, tricks, column);
  weighted = static_cast<float>(static_cast<double>(weighted) + weight);
  tally.Hands(kind, tricks, column) = RoundHalfEven(weighted);
  return column;
}

inline int CorrectedColumn(int hcp, int correction) {
  const int column = hcp + correction;
  return column < 0 ? 0 : column > kMaxPoints ? kMaxPoints : column;
}

}  // namespace

int EnterWeightedHand(TrickTally& tally, const HcpWeights& weights, int correction, int kind, int tricks,
                      int hcp) {
  if (correction == 0) {
    tally.Weighted(kind, tricks, hcp) += 1.0f;
    tally.Hands(kind, tricks, hcp) += 1;
    return hcp;
  }
  const int column = CorrectedColumn(hcp, correction);
  return Enter(tally, weights.weight[hcp][column], column, kind, tricks);
}

int EnterWeightedHand(TrickTally& tally, const HcpDistribution& theory, int correction, int kind, int tricks,
                      int hcp) {
  if (correction == 0) {
    tally.Weighted(kind, tricks, hcp) += 1.0f;
    tally.Hands(kind, tricks, hcp) += 1;
    return hcp;
  }
  const int column = CorrectedColumn(hcp, correction);
  return Enter(tally, static_cast<double>(theory[column]) / static_cast<double>(theory[hcp]), column, kind, tricks);
}

}  // namespace kestro
