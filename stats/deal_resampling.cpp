#include "stats/deal_resampling.h"

#include <algorithm>
#include <cmath>

#include "base/hash.h"

namespace kestro {
namespace {

// The Poisson(1) distribution function at 0..7, in units of 2^-16: a 16-bit uniform
// below kCumulative[k] and at or above kCumulative[k-1] draws k; the rest draw 8.
constexpr uint32_t kCumulative[8] = {24109, 48219, 60273, 64292, 65296, 65497, 65531, 65535};

}  // namespace

int DealGroup(uint64_t seed, int64_t dealNumber) {
  return static_cast<int>(SplitMix(seed ^ SplitMix(static_cast<uint64_t>(dealNumber))) % kDealGroups);
}

int GroupWeight(uint64_t seed, int group, int replicate) {
  const uint64_t bits = SplitMix(SplitMix(seed + 0x5851F42D4C957F2Dull) ^
                                 (static_cast<uint64_t>(group) << 32 | static_cast<uint32_t>(replicate)));
  const uint32_t uniform = static_cast<uint32_t>(bits >> 48);
  int k = 0;
  while (k < 8 && uniform >= kCumulative[k]) ++k;
  return k;
}

size_t NearestRank(double q, size_t n) {
  const double rank = std::ceil(q * static_cast<double>(n));
  return static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(n))) - 1;
}

}  // namespace kestro
