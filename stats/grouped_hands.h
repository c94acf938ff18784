// Hands grouped by deal fold, tricks and value of a count: what the statistics of a count
// learn from and are scored on (cross-validation, the logistic fit, success rates). A
// count's values are fixed-point bins of a scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Folds of the cross-validation: each deal's fold follows from its canonical key
// (analysis/deal_canonical.h), so copies of a deal share one; replayed from the cache,
// which does not say which deal a hand came from, the odd-numbered and even-numbered
// records (a ranking on the same hands takes the deals from the library instead).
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

}  // namespace kestro
