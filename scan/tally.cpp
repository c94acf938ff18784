#include "scan/tally.h"

#include <cmath>
#include <cstring>

namespace kestro {

void TrickTally::Clear() {
  std::memset(HandCount, 0, sizeof HandCount);
  std::memset(WeightedCount, 0, sizeof WeightedCount);
}

bool CountsAreExact(const TrickTally& tally) {
  for (const auto& kind : tally.WeightedCount)
    for (const auto& row : kind)
      for (float count : row)
        if (!(count < kExactCountLimit)) return false;
  return true;
}

int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

int UpdateWithProbability(TrickTally& tally, const HcpDistribution& theory, int correction, int kind, int tricks,
                          int hcp) {
  if (correction == 0) {
    tally.Weighted(kind, tricks, hcp) += 1.0f;
    tally.Hands(kind, tricks, hcp) += 1;
    return hcp;
  }
  int column = hcp + correction;
  if (column < 0) column = 0;
  if (column > 40) column = 40;
  const double weight = static_cast<double>(theory[column]) / static_cast<double>(theory[hcp]);
  float& weighted = tally.Weighted(kind, tricks, column);
  weighted = static_cast<float>(static_cast<double>(weighted) + weight);
  tally.Hands(kind, tricks, column) = RoundHalfEven(weighted);
  return column;
}

}  // namespace kestro
