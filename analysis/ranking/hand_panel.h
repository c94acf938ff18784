// Every hand of a comparison pass, kept when a ranking on the same hands is wanted, in
// the order of the deals with a deal's hands together: its cache word (from which every
// option combination's value follows), the deal it came from, and its value of each
// selected named count and of each count of the user's (after the named ones); and the
// canonical key of every deal read, which says which deals are copies of one another.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/ranking/deal_canonical.h"
#include "base/workers.h"

namespace kestro {

struct HandPanel {
  bool kept = false;
  std::vector<uint32_t> words;           // [hand]: the cache word
  std::vector<uint32_t> deals;           // [hand]: index into dealKeys
  std::vector<NamedCount> named;         // the named counts of namedValues, in slot order
  int valuesPerHand = 0;                      // values a hand: the named counts, then the user's
  std::vector<int16_t> namedValues;      // [hand][slot]
  std::vector<CanonicalKey> dealKeys;         // [deal]: deals in the order read
  // The distinct words of the hands, when the pass knows them (else empty: the ranking
  // finds them itself).
  std::vector<uint32_t> distinctWords;

  size_t Hands() const { return words.size(); }
  int NamedSlot(NamedCount count) const {
    for (size_t s = 0; s < named.size(); ++s)
      if (named[s] == count) return static_cast<int>(s);
    return -1;
  }
};

// The deals grouped into classes of copies, as links in the order of the deals: each
// deal's class is named by its first deal, and each deal leads to the next deal of its
// class (kNoDeal after the last). Found by the pool's workers, each taking the keys of
// one part of the hash range; the result does not depend on their number.
struct DealClasses {
  static constexpr uint32_t kNoDeal = UINT32_MAX;
  std::vector<uint32_t> first;  // [deal]: the first deal of its class
  std::vector<uint32_t> next;   // [deal]: the next deal of its class
  int64_t classes = 0;
  int64_t copies = 0;  // deals that are copies of an earlier one
};
DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys, WorkerPool& pool);
DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys, int threads = 1);

}  // namespace kestro
