// What one pass collects for one count: for each contract kind, the hands by deal fold,
// tricks and value of the count (unweighted, for the measures and the hand numbers), and
// for an option combination also the weighted tally exactly as a scan with those options
// builds it, with the sums of weights and squared weights of each points column.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/count_id.h"
#include "tally/tally.h"

namespace kestro {

// Values of a count are fixed-point: a bin is 1/scale of a point, bin 0 holds the value
// firstValue / scale. Options and HCP have scale 1 and bins 0..40.
struct CountScale {
  int scale = 1;
  int firstValue = 0;
  int bins = kPointColumns;

  double Value(int bin) const { return static_cast<double>(firstValue + bin) / scale; }
};

// Folds of the cross-validation: 0 the odd-numbered deals, 1 the even-numbered ones
// (replayed from the cache, which does not say which deal a hand came from, the
// odd-numbered and even-numbered records).
constexpr int kFolds = 2;

// Hands of one count and one contract kind.
struct KindCounts {
  CountScale scale;
  std::vector<int64_t> hands;  // [fold][tricks][bin]

  void Reset(const CountScale& newScale) {
    scale = newScale;
    hands.assign(static_cast<size_t>(kFolds) * kTrickRows * scale.bins, 0);
  }
  int64_t& At(int fold, int tricks, int bin) { return hands[(static_cast<size_t>(fold) * kTrickRows + tricks) * scale.bins + bin]; }
  int64_t At(int fold, int tricks, int bin) const {
    return hands[(static_cast<size_t>(fold) * kTrickRows + tricks) * scale.bins + bin];
  }
  // Hands of the bin over both folds and every number of tricks.
  int64_t BinHands(int bin) const;
  int64_t TotalHands() const;
};

// Everything collected for one count. Kinds are indexed [kind + 1]: 0 notrump, 1 suit.
struct CountTally {
  CountId id;
  std::array<KindCounts, 2> kinds;

  // Option combinations only: the tally a scan with these options writes (weightedCount
  // summed in the scan's order; handCount as the tally file reads back, the weighted
  // counts rounded half to even), and per points column the sum of the hands' weights
  // and of their squares, for the effective number of hands.
  bool weighted = false;
  TrickTally tally{};
  double sumOfWeights[2][kPointColumns]{};
  double sumOfSquaredWeights[2][kPointColumns]{};

  KindCounts& Kind(int kind) { return kinds[kind + 1]; }
  const KindCounts& Kind(int kind) const { return kinds[kind + 1]; }
};

}  // namespace kestro
