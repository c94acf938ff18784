#include "analysis/hand_panel.h"

#include <algorithm>
#include <bit>

namespace kestro {

DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys) {
  DealClasses result;
  result.classOf.assign(keys.size(), 0);
  // An open-addressing table of the classes met so far, each slot holding its class's
  // first deal + 1 (0: empty); classes are numbered in the order of their first deal.
  const size_t size = std::bit_ceil(std::max<size_t>(16, keys.size() * 2));
  std::vector<uint32_t> slots(size, 0);
  const size_t mask = size - 1;
  for (size_t deal = 0; deal < keys.size(); ++deal) {
    const CanonicalKey& key = keys[deal];
    uint64_t hash = key.high * 0x9E3779B97F4A7C15ull ^ (key.low + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    hash ^= hash >> 29;
    size_t slot = hash & mask;
    while (slots[slot] != 0 && !(keys[slots[slot] - 1] == key)) slot = (slot + 1) & mask;
    if (slots[slot] == 0) {
      slots[slot] = static_cast<uint32_t>(deal + 1);
      result.classOf[deal] = result.classes++;
    } else {
      result.classOf[deal] = result.classOf[slots[slot] - 1];
      ++result.copies;
    }
  }
  return result;
}

}  // namespace kestro
