// The canonical form of a deal: one key for every deal that is the same deal up to the
// symmetries that keep all of its double-dummy results, so copies of a deal can be
// found and kept together (in one fold of a cross-validation, in one cluster of an
// interval).
//
// The symmetries counted:
//   - turning the table: seat s becomes seat s + r (mod 4) for r = 0..3. Every player
//     keeps the same left and right opponents, so each declarer's tricks move with the
//     hand; r odd swaps the two partnerships, which still hold the same two pair hands.
//   - renaming the suits: any of the 24 permutations. Notrump tricks do not change and
//     each suit's tricks move with the suit.
// Not counted: exchanging only two partners (West with East and not North with South),
// which changes who leads to whom, and so the double-dummy results.
//
// The key is exact (no hash): per suit 26 bits, two for each rank naming the seat that
// holds it; the four suit words sorted, minimised over the four turns of the table.
#pragma once

#include <cstdint>

#include "library/deal.h"

namespace kestro {

struct CanonicalKey {
  uint64_t high = 0, low = 0;  // the four sorted suit words, 104 bits
  bool operator==(const CanonicalKey&) const = default;
  auto operator<=>(const CanonicalKey&) const = default;
};

CanonicalKey CanonicalDealKey(const Deal& deal);

// The fold (0 or 1) of a deal in a two-fold cross-validation: a fixed mix of its key, so
// copies of a deal always share their fold and the folds split the library about evenly.
int FoldOfKey(const CanonicalKey& key);

}  // namespace kestro
