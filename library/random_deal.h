// Uniformly random deals from a generator defined here, so that a seed gives the same
// deals with every compiler and standard library: deal number n of a seed depends on
// nothing else, which lets the parts of a large library be made separately.
#pragma once

#include <cstdint>

#include "base/hash.h"
#include "library/record_writer.h"

namespace kestro {

// SplitMix64: a 64-bit counter passed through its bit mixer (base/hash.h).
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t state) : state_(state) {}

  uint64_t Next() {
    state_ += kGoldenGamma;
    return Mix64(state_);
  }

  // Uniform on 0..bound-1 (bound at least 1). Draws below 2^64 mod bound are rejected,
  // so every value covers the same number of 64-bit draws and none is favoured.
  uint64_t Below(uint64_t bound) {
    const uint64_t threshold = (0 - bound) % bound;
    for (;;) {
      const uint64_t draw = Next();
      if (draw >= threshold) return draw % bound;
    }
  }

 private:
  uint64_t state_;
};

// Deal number dealNumber (the first deal is 1) of the deals made from seed: a
// Fisher-Yates shuffle of the 52 seats (13 of each) driven by a generator keyed by the
// seed and the deal number.
CardHolders RandomDeal(uint64_t seed, uint64_t dealNumber);

}  // namespace kestro
