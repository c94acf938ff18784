/*
 * Packs the holder of each of the 52 cards into a 104-bit key, from card holders, a binary record
 * or a decoded deal. All three routes build the same four 26-bit suit fields and share one packing
 * step, so their keys can be compared with each other.
 */
#include "library/deal_copies.h"

namespace kestro {
namespace {

// The four 26-bit suit fields (ace in the lowest two bits) joined into 104 bits.
DealKey KeyOfSuitFields(const uint64_t (&fields)[kSuits]) {
  DealKey key;
  // Suit 0 takes bits 0-25, suit 1 bits 26-51 and the low 12 bits of suit 2 bits 52-63; its other
  // 14 bits open high. A field wider than 26 bits would spill into the next suit.
  key.low = fields[0] | fields[1] << 26 | (fields[2] & 0xFFF) << 52;
  key.high = fields[2] >> 12 | fields[3] << 14;
  return key;
}

}  // namespace

DealKey KeyOfCards(const CardHolders& cards) {
  uint64_t fields[kSuits] = {0, 0, 0, 0};
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) fields[suit] |= uint64_t{cards[CardIndex(suit, rank)] & 3u} << (2 * rank);
  return KeyOfSuitFields(fields);
}

DealKey KeyOfBinaryRecord(const uint8_t* record) {
  uint64_t fields[kSuits];
  for (int suit = 0; suit < kSuits; ++suit) {
    const uint8_t* bytes = record + 4 * suit;
    fields[suit] = uint64_t{bytes[3]} | uint64_t{bytes[2]} << 8 | uint64_t{bytes[1]} << 16 | uint64_t{bytes[0] & 3u} << 24;
  }
  return KeyOfSuitFields(fields);
}

DealKey KeyOfDeal(const Deal& deal) {
  uint64_t fields[kSuits] = {0, 0, 0, 0};
  for (int seat = 0; seat < kSeats; ++seat)
    for (int suit = 0; suit < kSuits; ++suit) {
      const unsigned ranks = deal.hands[seat][suit].ranks;
      for (int rank = 0; rank < 13; ++rank)
        if (ranks & (1u << rank)) fields[suit] |= uint64_t(seat) << (2 * rank);
    }
  return KeyOfSuitFields(fields);
}

}  // namespace kestro
