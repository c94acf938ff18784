/*
 * Tests the grouping of deals with equal keys into linked classes, and the worker pool that runs
 * steps in parallel. The expected links are built by one plain pass over the keys and compared
 * with ClassesOfDeals on several thread counts, so the result may not depend on how the work is
 * divided. The pool test checks that Run finishes every worker's part before it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "analysis/ranking/hand_panel.h"
#include "base/workers.h"

namespace {

using kestro::CanonicalKey;
using kestro::DealClasses;

// 3,000 deals of 1,000 keys, each key one to five times, in a shuffled order.
std::vector<CanonicalKey> KeysWithCopies() {
  std::mt19937_64 random(5);
  std::vector<CanonicalKey> keys;
  for (uint64_t k = 0; k < 1000; ++k) {
    const CanonicalKey key{random(), random()};
    // The test compares before it decrements, so the body runs exactly copies times, and the
    // unsigned wrap at the end does no harm.
    for (uint64_t copies = 1 + k % 5; copies-- > 0;) keys.push_back(key);
  }
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

TEST(DealClasses, EveryDealLinksToTheNextOfItsClassOnAnyNumberOfWorkers) {
  const std::vector<CanonicalKey> keys = KeysWithCopies();
  // Worked out plainly: the first deal of each key, and each deal's next with that key.
  std::map<CanonicalKey, uint32_t> first, last;
  // The last deal of each class keeps kNoDeal.
  std::vector<uint32_t> expectedFirst(keys.size()), expectedNext(keys.size(), DealClasses::kNoDeal);
  for (uint32_t d = 0; d < keys.size(); ++d) {
    // For a key already present, emplace changes nothing and returns the first deal. A key at
    // deals 4, 9 and 20 gets first 4 for all three, and next 9, 20 and kNoDeal.
    const auto [it, fresh] = first.emplace(keys[d], d);
    expectedFirst[d] = it->second;
    if (!fresh) expectedNext[last[keys[d]]] = d;
    // This must follow the link above, which still needs the previous deal of the key.
    last[keys[d]] = d;
  }
  for (int threads : {1, 3, 8}) {
    const DealClasses classes = kestro::ClassesOfDeals(keys, threads);
    EXPECT_EQ(classes.first, expectedFirst) << threads;
    EXPECT_EQ(classes.next, expectedNext) << threads;
    EXPECT_EQ(classes.classes, static_cast<int64_t>(first.size()));
    EXPECT_EQ(classes.copies, static_cast<int64_t>(keys.size() - first.size()));
  }
  EXPECT_EQ(kestro::ClassesOfDeals({}, 4).classes, 0);
}

TEST(WorkerPool, EveryWorkerRunsEveryStepTheCallerAsWorkerZero) {
  kestro::WorkerPool pool(5);
  ASSERT_EQ(pool.Workers(), 5);
  std::vector<std::atomic<int>> runs(5);
  std::atomic<bool> callerIsZero{true};
  const std::thread::id caller = std::this_thread::get_id();
  for (int step = 0; step < 2000; ++step)
    pool.Run([&](int worker) {
      runs[static_cast<size_t>(worker)]++;
      // The flag is only ever set to false, so the order in which workers write it does not
      // matter.
      if ((worker == 0) != (std::this_thread::get_id() == caller)) callerIsZero = false;
    });
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 2000);
  EXPECT_TRUE(callerIsZero);
  // A step sees what the step before it wrote.
  std::vector<int> cells(5, 0);
  for (int step = 1; step <= 100; ++step) {
    // The cells are plain ints: each worker writes only its own, and the caller reads them after
    // Run returns.
    pool.Run([&](int worker) { cells[static_cast<size_t>(worker)] = step; });
    for (int cell : cells) ASSERT_EQ(cell, step);
  }
  kestro::WorkerPool alone(1);
  int ran = 0;
  alone.Run([&](int worker) { ran += worker + 1; });
  EXPECT_EQ(ran, 1);
}

}  // namespace
