// Every hand of a comparison pass, kept in order when a ranking on the same hands is
// wanted: its cache word (from which every option combination's value follows), the
// deal it came from, and its value of each selected named count and of each count of
// the user's (after the named ones); and the canonical key
// of every deal read, which says which deals are copies of one another.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/count_id.h"
#include "analysis/deal_canonical.h"

namespace kestro {

struct HandPanel {
  bool kept = false;
  std::vector<uint32_t> words;           // [hand]: the cache word
  std::vector<uint32_t> deals;           // [hand]: index into dealKeys
  std::vector<NamedCount> named;         // the named counts of namedValues, in slot order
  int valuesPerHand = 0;                      // values a hand: the named counts, then the user's
  std::vector<int16_t> namedValues;      // [hand][slot]
  std::vector<CanonicalKey> dealKeys;         // [deal]: deals in the order read

  size_t Hands() const { return words.size(); }
  int NamedSlot(NamedCount count) const {
    for (size_t s = 0; s < named.size(); ++s)
      if (named[s] == count) return static_cast<int>(s);
    return -1;
  }
};

// The deals grouped into classes of copies: class of each deal (classes numbered in
// the order of their first deal), the number of classes, and the deals that are copies
// of an earlier one.
struct DealClasses {
  std::vector<uint32_t> classOf;  // [deal]
  uint32_t classes = 0;
  int64_t copies = 0;
};
DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys);

}  // namespace kestro
