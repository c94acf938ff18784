#include "library/random_deal.h"

#include <utility>

namespace kestro {

CardHolders RandomDeal(uint64_t seed, uint64_t dealNumber) {
  SplitMix64 generator(Mix64(seed ^ Mix64(dealNumber)));
  // Shuffling the multiset of seats is the same as dealing a shuffled deck: card c goes
  // to the seat at position c.
  CardHolders cards;
  for (int card = 0; card < kCards; ++card) cards[card] = static_cast<uint8_t>(card / 13);
  for (int last = kCards - 1; last > 0; --last) {
    const auto other = static_cast<int>(generator.Below(static_cast<uint64_t>(last) + 1));
    std::swap(cards[last], cards[other]);
  }
  return cards;
}

}  // namespace kestro
