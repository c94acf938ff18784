// What one pass collects for one count: for each contract kind, the hands by deal fold,
// tricks and value of the count (unweighted, for the measures and the hand numbers), and
// for an option combination also the weighted tally exactly as a scan with those options
// builds it, with the sums of weights and squared weights of each points column.
#pragma once

#include <array>

#include "analysis/counts/count_id.h"
#include "stats/grouped_hands.h"
#include "tally/tally.h"

namespace kestro {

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
