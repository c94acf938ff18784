#include "analysis/hand_panel.h"

#include <algorithm>
#include <numeric>

namespace kestro {

DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys) {
  DealClasses result;
  result.classOf.assign(keys.size(), 0);
  std::vector<uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  // Each run of equal keys is one class, named by its first deal for now.
  std::vector<uint32_t> first(keys.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const bool same = i > 0 && keys[order[i]] == keys[order[i - 1]];
    first[order[i]] = same ? first[order[i - 1]] : order[i];
    if (same) ++result.copies;
  }
  std::vector<uint32_t> number(keys.size(), UINT32_MAX);
  for (size_t deal = 0; deal < keys.size(); ++deal) {
    uint32_t& n = number[first[deal]];
    if (n == UINT32_MAX) n = result.classes++;
    result.classOf[deal] = n;
  }
  return result;
}

}  // namespace kestro
