#include "library/random_deal.h"

#include <utility>

namespace kestro {

int Predeal::Cards(int seat) const {
  int count = 0;
  for (const uint8_t holder : holders) count += holder == seat;
  return count;
}

bool Predeal::Empty() const {
  for (const uint8_t holder : holders)
    if (holder != kOpen) return false;
  return true;
}

CardHolders RandomDeal(uint64_t seed, uint64_t dealNumber, const Predeal& predeal) {
  SplitMix64 generator(Mix64(seed ^ Mix64(dealNumber)));
  // The open places, seat by seat, and the open cards in card order: shuffling the
  // multiset of places is the same as dealing the open cards from a shuffled pack.
  uint8_t places[kCards];
  uint8_t openCards[kCards];
  int open = 0;
  int left[kSeats] = {13, 13, 13, 13};
  CardHolders cards;
  for (int card = 0; card < kCards; ++card) {
    cards[card] = predeal.holders[card];
    if (cards[card] == Predeal::kOpen) openCards[open++] = static_cast<uint8_t>(card);
    else --left[cards[card]];
  }
  int place = 0;
  for (int seat = 0; seat < kSeats; ++seat)
    for (int k = 0; k < left[seat]; ++k) places[place++] = static_cast<uint8_t>(seat);
  for (int last = open - 1; last > 0; --last) {
    const auto other = static_cast<int>(generator.Below(static_cast<uint64_t>(last) + 1));
    std::swap(places[last], places[other]);
  }
  for (int k = 0; k < open; ++k) cards[openCards[k]] = places[k];
  return cards;
}

}  // namespace kestro
