/*
 * Sums the hands of a KindCounts, either one bin over its folds and trick rows or the whole flat
 * array.
 */
#include "stats/grouped_hands.h"

namespace kestro {

int64_t KindCounts::BinHands(int bin) const {
  int64_t total = 0;
  for (int fold = 0; fold < kFolds; ++fold)
    for (int tricks = 0; tricks < kTrickRows; ++tricks) total += At(fold, tricks, bin);
  return total;
}

int64_t KindCounts::TotalHands() const {
  int64_t total = 0;
  for (int64_t value : hands) total += value;
  return total;
}

}  // namespace kestro
