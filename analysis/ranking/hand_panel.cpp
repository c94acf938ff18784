#include "analysis/ranking/hand_panel.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "base/hash.h"
#include "base/workers.h"

namespace kestro {
namespace {

uint64_t KeyHash(const CanonicalKey& key) { return MixPair(key.high, key.low); }

// The classes whose keys fall in one part of the hash range: an open-addressing table of
// each class's first deal (+ 1, 0 empty) and of the last deal seen of it.
class ClassTable {
 public:
  explicit ClassTable(size_t expected) { Resize(std::bit_ceil(std::max<size_t>(64, expected * 2))); }

  // The deal's class: its first deal, and links the deal after the class's last one.
  void Add(const std::vector<CanonicalKey>& keys, uint32_t deal, uint32_t hash, DealClasses& out) {
    size_t slot = hash & mask_;
    while (first_[slot] != 0 && !(keys[first_[slot] - 1] == keys[deal])) slot = (slot + 1) & mask_;
    if (first_[slot] == 0) {
      first_[slot] = deal + 1;
      last_[slot] = deal;
      out.first[deal] = deal;
      if (++used_ * 10 > first_.size() * 7) Grow(keys);
      return;
    }
    out.first[deal] = first_[slot] - 1;
    out.next[last_[slot]] = deal;
    last_[slot] = deal;
  }

 private:
  void Resize(size_t size) {
    first_.assign(size, 0);
    last_.assign(size, 0);
    mask_ = size - 1;
  }
  void Grow(const std::vector<CanonicalKey>& keys) {
    std::vector<uint32_t> first = std::move(first_), last = std::move(last_);
    Resize(first.size() * 2);
    for (size_t i = 0; i < first.size(); ++i) {
      if (first[i] == 0) continue;
      size_t slot = static_cast<uint32_t>(KeyHash(keys[first[i] - 1])) & mask_;
      while (first_[slot] != 0) slot = (slot + 1) & mask_;
      first_[slot] = first[i];
      last_[slot] = last[i];
    }
  }
  std::vector<uint32_t> first_, last_;
  size_t mask_ = 0, used_ = 0;
};

}  // namespace

DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys, WorkerPool& pool) {
  DealClasses result;
  const size_t deals = keys.size();
  result.first.assign(deals, 0);
  result.next.assign(deals, DealClasses::kNoDeal);
  const int parts = pool.Workers();
  const auto rangeStart = [&](int w) { return deals * static_cast<size_t>(w) / static_cast<size_t>(parts); };
  // First each worker sorts the deals of its range by the part of the hash range their
  // key falls in; then each part's deals are taken in the order of the deals, so every
  // class is met and linked by one part alone.
  struct Entry {
    uint32_t deal;
    uint32_t hash;  // the low bits, which place the key in a part's table
  };
  std::vector<std::vector<std::vector<Entry>>> sorted(static_cast<size_t>(parts));
  pool.Run([&](int w) {
    auto& mine = sorted[static_cast<size_t>(w)];
    mine.resize(static_cast<size_t>(parts));
    const size_t share = (rangeStart(w + 1) - rangeStart(w)) / static_cast<size_t>(parts);
    for (auto& list : mine) list.reserve(share + share / 8 + 16);
    for (size_t deal = rangeStart(w); deal < rangeStart(w + 1); ++deal) {
      const uint64_t hash = KeyHash(keys[deal]);
      mine[(hash >> 40) % static_cast<uint64_t>(parts)].push_back(
          {static_cast<uint32_t>(deal), static_cast<uint32_t>(hash)});
    }
  });
  std::atomic<int64_t> copies{0};
  pool.Run([&](int part) {
    size_t count = 0;
    for (const auto& lists : sorted) count += lists[static_cast<size_t>(part)].size();
    ClassTable table(count);
    int64_t mine = 0;
    for (const auto& lists : sorted)
      for (const Entry& entry : lists[static_cast<size_t>(part)]) {
        table.Add(keys, entry.deal, entry.hash, result);
        mine += result.first[entry.deal] != entry.deal;
      }
    copies += mine;
  });
  result.copies = copies;
  result.classes = static_cast<int64_t>(deals) - result.copies;
  return result;
}

DealClasses ClassesOfDeals(const std::vector<CanonicalKey>& keys, int threads) {
  WorkerPool pool(threads);
  return ClassesOfDeals(keys, pool);
}

}  // namespace kestro
