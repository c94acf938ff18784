#include "analysis/deal_resampling.h"

namespace kestro {
namespace {

uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The Poisson(1) distribution function at 0..7, in units of 2^-16: a 16-bit uniform
// below kCumulative[k] and at or above kCumulative[k-1] draws k; the rest draw 8.
constexpr uint32_t kCumulative[8] = {24109, 48219, 60273, 64292, 65296, 65497, 65531, 65535};

uint8_t Poisson(uint32_t uniform16) {
  uint8_t k = 0;
  while (k < 8 && uniform16 >= kCumulative[k]) ++k;
  return k;
}

}  // namespace

void DealWeights(uint64_t seed, int64_t dealNumber, int count, uint8_t* weights) {
  const uint64_t base = SplitMix(seed ^ SplitMix(static_cast<uint64_t>(dealNumber)));
  for (int r = 0; r < count; r += 4) {
    const uint64_t bits = SplitMix(base + static_cast<uint64_t>(r));
    for (int k = 0; k < 4 && r + k < count; ++k) weights[r + k] = Poisson(static_cast<uint32_t>(bits >> (16 * k)) & 0xFFFF);
  }
}

}  // namespace kestro
