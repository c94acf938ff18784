// Uniformly random deals from a generator defined here, so that a seed gives the same
// deals with every compiler and standard library: deal number n of a seed depends on
// nothing else, which lets the parts of a large library be made separately, and lets
// any number of threads and processes deal the same deals. Some cards may be handed to
// seats first (dealer's predeal); the rest are then dealt uniformly among the deals
// that agree with them.
#pragma once

#include <array>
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

// Cards handed to seats before the others are dealt.
struct Predeal {
  static constexpr uint8_t kOpen = 0xFF;
  std::array<uint8_t, kCards> holders;  // the seat of each card, or kOpen

  Predeal() { holders.fill(kOpen); }
  int Cards(int seat) const;
  bool Empty() const;
  bool operator==(const Predeal&) const = default;
};

// Deal number dealNumber (the first deal is 1) of the deals made from seed: a
// Fisher-Yates shuffle of the places left open (13 a seat, less its predealt cards),
// driven by a generator keyed by the seed and the deal number; the open cards, in card
// order, go to the shuffled places. Every deal that agrees with the predeal is as
// likely as any other. Without a predeal the places are the 52 seats, 13 of each, and
// card c goes to the seat at place c. The predeal must leave no seat more than 13 cards.
CardHolders RandomDeal(uint64_t seed, uint64_t dealNumber, const Predeal& predeal = Predeal());

}  // namespace kestro
