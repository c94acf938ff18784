#include "analysis/ranking/deal_canonical.h"

#include <algorithm>

#include "base/hash.h"

namespace kestro {
namespace {

constexpr uint32_t kLowBits = 0x1555555;  // the low bit of each of the 13 two-bit fields

// Adds r (mod 4) to every two-bit seat field of a suit word.
uint32_t TurnSeats(uint32_t word, int r) {
  if (r & 1) {
    const uint32_t low = word & kLowBits, high = (word >> 1) & kLowBits;
    word = ((high ^ low) << 1) | (low ^ kLowBits);  // +1: the low bit flips, carrying into the high one
  }
  if (r & 2) word ^= kLowBits << 1;  // +2: the high bit flips
  return word;
}

// Each of the 13 rank bits moved to the low bit of its two-bit field.
struct SpreadTable {
  uint32_t spread[1 << 13];
  SpreadTable() {
    for (uint32_t ranks = 0; ranks < (1u << 13); ++ranks) {
      uint32_t word = 0;
      for (int rank = 0; rank < 13; ++rank)
        if (ranks & (1u << rank)) word |= 1u << (2 * rank);
      spread[ranks] = word;
    }
  }
};
const SpreadTable kSpread;

}  // namespace

CanonicalKey CanonicalDealKey(const Deal& deal) {
  uint32_t suits[kSuits]{};
  for (int seat = 1; seat < kSeats; ++seat)  // West is seat 0: its fields stay 0
    for (int suit = 0; suit < kSuits; ++suit)
      suits[suit] |= kSpread.spread[deal.hands[seat][suit].ranks & 0x1FFF] * static_cast<uint32_t>(seat);
  CanonicalKey best;
  for (int r = 0; r < kSeats; ++r) {
    uint32_t turned[kSuits];
    for (int suit = 0; suit < kSuits; ++suit) turned[suit] = TurnSeats(suits[suit], r);
    std::sort(turned, turned + kSuits);
    CanonicalKey key;
    key.high = (static_cast<uint64_t>(turned[0]) << 26) | turned[1];
    key.low = (static_cast<uint64_t>(turned[2]) << 26) | turned[3];
    if (r == 0 || key < best) best = key;
  }
  return best;
}

int FoldOfKey(const CanonicalKey& key) { return static_cast<int>(MixPair(key.high, key.low) & 1); }

}  // namespace kestro
