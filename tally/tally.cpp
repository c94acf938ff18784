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

}  // namespace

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
