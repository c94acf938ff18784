// The sweep over the classes of copies that sums, class by class, each line's centred
// losses (line_scores.h) and their differences to the reference's and the leader's: the
// clustered variances of the paired differences and of the 50% point are sums over the
// classes of squares and products of those sums. Internal to the ranking.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/ranking/line_scores.h"

namespace kestro::ranking {

// The sums of one line over the classes: of the squares of its class sums' differences
// to the reference's and to the leader's ([measure]), and the 50% point's score products.
// The differences are taken class by class, so no sum is a difference of large ones.
struct LineSums {
  double toReference[3] = {0, 0, 0}, toLeader[3] = {0, 0, 0};
  double aa = 0, ab = 0, bb = 0;
  void Add(const LineSums& o) {
    for (int m = 0; m < 3; ++m) {
      toReference[m] += o.toReference[m];
      toLeader[m] += o.toLeader[m];
    }
    aa += o.aa;
    ab += o.ab;
    bb += o.bb;
  }
};

// The lines of the sweep: word lines first, then value lines.
struct SweepLine {
  const LineTable* table;
  const LineScore* score;
  const LineSource* source;
};

// The sweep goes line by line over a chunk of classes, so that a line's cells (and a
// word line's cell of each word) stay in the cache while the chunk's hands stream past;
// a line first finds where each hand's entry is, then sums them by class, the classes
// of one hand and of two without a loop of their own. Word lines come first in lines,
// the first wordLines of them.
std::vector<LineSums> Sweep(const std::vector<SweepLine>& lines, size_t wordLines, size_t reference, size_t leader,
                            const HandPanel& panel, const Prepared& prepared, const Scored& scored, WorkerPool& pool);

}  // namespace kestro::ranking
