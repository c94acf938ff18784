// The flat hash tables: every key put in is found again with its value, through the
// table's growth, whatever the hash's quality; a key put in twice counts once; the walk
// meets each key once.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "base/flat_hash_map.h"

namespace kestro {
namespace {

// A hash that sends every key to one slot: probing alone must keep the table right.
struct OneSlotHash {
  uint64_t operator()(uint64_t) const { return 0; }
};

template <typename Hash>
void CheckCounts(uint64_t keys, uint64_t stride) {
  FlatHashMap<uint64_t, int64_t, Hash> counts;
  std::map<uint64_t, int64_t> expected;
  for (uint64_t i = 0; i < 3 * keys; ++i) {
    const uint64_t key = 1 + (i % keys) * stride;  // never 0, the empty key
    ++counts[key];
    ++expected[key];
  }
  ASSERT_EQ(counts.size(), expected.size());
  EXPECT_LE(counts.size() * 2, counts.capacity());
  for (const auto& [key, count] : expected) {
    ASSERT_NE(counts.Find(key), nullptr) << key;
    EXPECT_EQ(*counts.Find(key), count) << key;
  }
  EXPECT_EQ(counts.Find(stride * keys + 12345), nullptr);
  std::map<uint64_t, int64_t> walked;
  counts.ForEach([&](uint64_t key, int64_t count) { EXPECT_TRUE(walked.emplace(key, count).second) << key; });
  EXPECT_EQ(walked, expected);
}

TEST(FlatHashMap, KeysAndValuesSurviveGrowthWithAnyHash) {
  CheckCounts<FibonacciHash>(5000, 1);
  CheckCounts<SplitMixHash>(5000, 1 << 20);  // keys that differ in their high bits only
  CheckCounts<OneSlotHash>(300, 7);
}

TEST(FlatHashMap, ASetTakesEachKeyOnceAndStartsAgainWhenCleared) {
  FlatHashSet<uint64_t, SplitMixHash> seen(4);
  std::set<uint64_t> walked;
  for (uint64_t key = 1; key <= 100; ++key) EXPECT_TRUE(seen.Insert(key));
  for (uint64_t key = 1; key <= 100; ++key) EXPECT_FALSE(seen.Insert(key));
  EXPECT_TRUE(seen.Contains(100));
  EXPECT_FALSE(seen.Contains(101));
  seen.ForEach([&](uint64_t key) { walked.insert(key); });
  EXPECT_EQ(walked.size(), 100u);
  seen.Clear();
  EXPECT_EQ(seen.size(), 0u);
  EXPECT_FALSE(seen.Contains(1));
  EXPECT_TRUE(seen.Insert(1));
}

}  // namespace
}  // namespace kestro
