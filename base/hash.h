// The bit mixers that every hash table and every seeded draw of the programs is made
// with. The deals drawn for a seed, the resampling of deals and the folds of the
// cross-validation follow from them, so they are fixed: a change here changes results.
#pragma once

#include <cstdint>

namespace kestro {

// 2^64 divided by the golden ratio: SplitMix64's step, and the multiplier of Fibonacci
// hashing.
constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15u;

// SplitMix64's finaliser: 64 bits to 64 bits that look random, each input bit reaching
// every output bit.
constexpr uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// One step of SplitMix64 from x: a fixed pseudo-random number of x.
constexpr uint64_t SplitMix(uint64_t x) { return Mix64(x + kGoldenGamma); }

// A key of two words (a deal's 104 bits) to 64 bits, in one multiply more than a
// word's: the table of a deal's copies and the fold of a deal's canonical key.
constexpr uint64_t MixPair(uint64_t high, uint64_t low) {
  uint64_t x = low ^ (high * kGoldenGamma);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  return x;
}

}  // namespace kestro
