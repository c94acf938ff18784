/*
 * Detects repeated deals by their cards alone; trick results do not count. Three packers turn card
 * holders, a binary record or a decoded deal into one 104-bit layout, two bits a card, so keys
 * from different sources compare equal. Add looks a key up in an open-addressed hash table,
 * storing it if new.
 */
#include "library/deal_copies.h"

namespace kestro {
namespace {

// The four 26-bit suit fields (ace in the lowest two bits) joined into 104 bits.
DealKey KeyOfSuitFields(const uint64_t (&fields)[kSuits]) {
  DealKey key;
  // Fields 0 and 1 take 52 bits, leaving room for 12 bits of field 2; its other 14 start the high
  // word.
  key.low = fields[0] | fields[1] << 26 | (fields[2] & 0xFFF) << 52;
  key.high = fields[2] >> 12 | fields[3] << 14;
  return key;
}

uint64_t Mix(const DealKey& key) {
  uint64_t x = key.low ^ (key.high * 0x9E3779B97F4A7C15u);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  return x;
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

bool DealCopies::Add(const DealKey& key) {
  // Staying at most half full guarantees a free slot to end the probe: with 512 keys in 1024
  // slots, the next Add doubles the table.
  if (static_cast<size_t>(distinct_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t at = Mix(key) & mask;; at = (at + 1) & mask) {
    DealKey& slot = slots_[at];
    if (slot == key) {
      ++copies_;
      return true;
    }
    // A default key marks a free slot, so it cannot itself be stored.
    if (slot == DealKey{}) {
      slot = key;
      ++distinct_;
      return false;
    }
  }
}

void DealCopies::Grow() {
  std::vector<DealKey> old;
  old.swap(slots_);
  // The size must stay a power of two for the mask to work.
  slots_.assign(old.empty() ? size_t{1024} : old.size() * 2, DealKey{});
  const size_t mask = slots_.size() - 1;
  for (const DealKey& key : old) {
    if (key == DealKey{}) continue;
    size_t at = Mix(key) & mask;
    while (!(slots_[at] == DealKey{})) at = (at + 1) & mask;
    slots_[at] = key;
  }
}

void DealCopies::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  distinct_ = 0;
  copies_ = 0;
}

}  // namespace kestro
