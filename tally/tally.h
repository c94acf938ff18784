// The product of a scan: hands counted by contract kind, tricks and points, whole and
// weighted, plus the West-East combined-HCP frequencies.
#pragma once

#include <array>
#include <cstdint>

namespace kestro {

constexpr int kNotrumpContract = -1, kSuitContract = 0;
constexpr int kPointColumns = 41, kTrickRows = 14;
constexpr int kMaxPoints = kPointColumns - 1;

// The counts are 32-bit floats, which hold every whole number up to 2^24 and no more.
// A deal adds at most one hand of each pair to any one cell, but real deals spread their
// hands over hundreds of cells (the fullest cell of Ginsberg's library gets a hand from
// 5.4% of its deals), so a scan of far more than 2^23 deals stays below 2^24 in every
// cell; the
// end of every scan checks that (CountsAreExact) and writes no result when a count has
// reached it. kMaxScanDeals bounds a scan to four times Pavlicek's 10,485,760 deals and
// more; a library scan writes at most four cache records per deal, which bounds the
// cache that a scan replays.
constexpr float kExactCountLimit = 16'777'216.0f;
constexpr int64_t kMaxScanDeals = 33'554'432;
constexpr int64_t kMaxCacheRecords = 4 * kMaxScanDeals;  // 134,217,728 records, 536,870,912 bytes

// The theoretical frequency T(p) of each combined HCP p = 0..40.
using HcpDistribution = std::array<float, kPointColumns>;
// Counts of West-East hands by combined HCP.
using HcpFrequency = std::array<int32_t, kPointColumns>;

struct TrickTally {
  // [kind + 1][tricks][points]
  int32_t handCount[2][kTrickRows][kPointColumns];
  float weightedCount[2][kTrickRows][kPointColumns];

  void Clear();
  int32_t& Hands(int kind, int tricks, int points) { return handCount[kind + 1][tricks][points]; }
  int32_t Hands(int kind, int tricks, int points) const { return handCount[kind + 1][tricks][points]; }
  float& Weighted(int kind, int tricks, int points) { return weightedCount[kind + 1][tricks][points]; }
  float Weighted(int kind, int tricks, int points) const { return weightedCount[kind + 1][tricks][points]; }
};

// False when a weighted count has reached kExactCountLimit, where adding to it may no
// longer change it: the tally may then be wrong and must not be stored.
bool CountsAreExact(const TrickTally& tally);

// Round half to even, as every real value of the program becomes a whole number.
// Adding and taking away 2^52 leaves the nearest whole number, ties to even, in the
// default rounding of every double operation; larger magnitudes are whole already.
// (nearbyint does the same, but through a library call on the per-hand path.)
inline int32_t RoundHalfEven(double value) {
  constexpr double kTwoTo52 = 4503599627370496.0;
  const double magnitude = value < 0 ? -value : value;
  if (!(magnitude < kTwoTo52)) return static_cast<int32_t>(value);
  const double rounded = (magnitude + kTwoTo52) - kTwoTo52;
  return static_cast<int32_t>(value < 0 ? -rounded : rounded);
}

// The weights T(column) / T(hcp) of every pair of columns, divided in double precision
// once instead of for every hand.
struct HcpWeights {
  double weight[kPointColumns][kPointColumns];  // [hcp][column]

  explicit HcpWeights(const HcpDistribution& theory);
};

// The two ways a hand enters its cell: whole (no correction) and at a weight.
inline void AddWholeHandToCell(float& weighted, int32_t& hands) {
  weighted += 1.0f;
  hands += 1;
}
inline void AddWeightedHandToCell(float& weighted, int32_t& hands, double weight) {
  weighted = static_cast<float>(static_cast<double>(weighted) + weight);
  hands = RoundHalfEven(weighted);
}

// The column a hand with a correction enters.
inline int CorrectedColumn(int hcp, int correction) {
  const int column = hcp + correction;
  return column < 0 ? 0 : column > kMaxPoints ? kMaxPoints : column;
}

// Enters one hand. A non-zero correction moves it to column hcp + correction (limited
// to 0..40) with weight T(column) / T(hcp). Returns the column it entered. Inline: a
// scan enters every hand through it.
inline int EnterWeightedHand(TrickTally& tally, const HcpWeights& weights, int correction, int kind, int tricks,
                             int hcp) {
  if (correction == 0) {
    AddWholeHandToCell(tally.Weighted(kind, tricks, hcp), tally.Hands(kind, tricks, hcp));
    return hcp;
  }
  const int column = CorrectedColumn(hcp, correction);
  AddWeightedHandToCell(tally.Weighted(kind, tricks, column), tally.Hands(kind, tricks, column),
                        weights.weight[hcp][column]);
  return column;
}
int EnterWeightedHand(TrickTally& tally, const HcpDistribution& theory, int correction, int kind, int tricks,
                      int hcp);

}  // namespace kestro
