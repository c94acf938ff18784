// Copies of a deal within a library: deals that put the same 52 cards in the same
// hands, whatever their tricks or their place. A PBN results file gives a board once
// per table it was played at, so a library made of such files holds the same deal many
// times; this finds them, so a reader can say how many there are and keep the first
// of each.
#pragma once

#include <cstdint>

#include "base/flat_hash_map.h"
#include "library/deal.h"
#include "library/record_writer.h"

namespace kestro {

// The 52 holders, two bits a card (card c = 13 * suit + rank in bits 2c, 2c + 1):
// bits 0-63 in low, 64-103 in high. Two deals are copies exactly when their keys are
// equal. No whole deal has the key 0 (that would give every card to West).
struct DealKey {
  uint64_t low = 0, high = 0;
  bool operator==(const DealKey&) const = default;
};

struct DealKeyHash {
  uint64_t operator()(const DealKey& key) const { return MixPair(key.high, key.low); }
};

DealKey KeyOfCards(const CardHolders& cards);
// Of a binary record (the six unused bits of each suit's last byte play no part).
DealKey KeyOfBinaryRecord(const uint8_t* record);
// Of a decoded deal, from its holdings' rank masks.
DealKey KeyOfDeal(const Deal& deal);

// The deals seen so far, in a table that grows with the number of different deals
// (16 bytes each, at most half full).
class DealCopies {
 public:
  // Whether the deal is a copy of one added before; the first of each is kept.
  bool Add(const DealKey& key) {
    if (seen_.Insert(key)) return false;
    ++copies_;
    return true;
  }
  void Clear() {
    seen_.Clear();
    copies_ = 0;
  }

  int64_t distinctDeals() const { return static_cast<int64_t>(seen_.size()); }
  int64_t copies() const { return copies_; }

 private:
  FlatHashSet<DealKey, DealKeyHash> seen_{1024};
  int64_t copies_ = 0;
};

}  // namespace kestro
