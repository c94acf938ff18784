#include "analysis/decisions/imp_scale.h"

#include <algorithm>
#include <iterator>

namespace kestro {
namespace {

// The largest difference of each step; a difference above the last is 24 IMPs.
constexpr int kStepTops[] = {10,  40,   80,   120,  160,  210,  260,  310,  360,  420,  490,  590,
                             740, 890,  1090, 1290, 1490, 1740, 1990, 2240, 2490, 2990, 3490, 3990};

}  // namespace

int Imps(int pointDifference) {
  const int size = pointDifference < 0 ? -pointDifference : pointDifference;
  const int imps = static_cast<int>(std::lower_bound(std::begin(kStepTops), std::end(kStepTops), size) -
                                    std::begin(kStepTops));
  return pointDifference < 0 ? -imps : imps;
}

}  // namespace kestro
