#include "evaluation/imp_scale.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kestro {
namespace {

// The largest difference of each step; a difference above the last is 24 IMPs.
constexpr int kStepTops[] = {10,  40,   80,   120,  160,  210,  260,  310,  360,  420,  490,  590,
                             740, 890,  1090, 1290, 1490, 1740, 1990, 2240, 2490, 2990, 3490, 3990};

}  // namespace

int Imps(int pointDifference) {
  // In 64 bits, so that the size of the most negative difference is a number too.
  const int64_t size = pointDifference < 0 ? -int64_t{pointDifference} : int64_t{pointDifference};
  const int imps = static_cast<int>(std::lower_bound(std::begin(kStepTops), std::end(kStepTops), size) -
                                    std::begin(kStepTops));
  return pointDifference < 0 ? -imps : imps;
}

}  // namespace kestro
