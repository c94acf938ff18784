// The comparison's pass over the library on a thread of its own: every option
// combination and every named evaluation tallied at once. The window polls its progress
// and takes the result when it has ended, so nothing on the window's thread waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/comparison/comparison.h"
#include "analysis/ranking/same_hands_ranking.h"

namespace kestro::ui {

class ComparisonWorker {
 public:
  // Starts the pass at once.
  ComparisonWorker(const AnalysisSource& source, int threads);
  // The same over a population, with counts of the user's beside the program's.
  ComparisonWorker(const AnalysisSource& source, int threads, const Population& population,
                   const std::vector<UserCount>& userCounts);
  // Stops the pass and waits for its thread.
  ~ComparisonWorker();
  ComparisonWorker(const ComparisonWorker&) = delete;
  ComparisonWorker& operator=(const ComparisonWorker&) = delete;

  // The pass ends at its next buffer of hands.
  void Stop() { stop_.store(true); }
  // Deals read so far and in all; total is 0 until the pass knows it.
  int64_t Done() const { return done_.load(std::memory_order_relaxed); }
  int64_t Total() const { return total_.load(std::memory_order_relaxed); }
  // Whether the pass has ended (finished, failed or cancelled); then Join gives its
  // outcome.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // Waits for the thread; status and result become the pass's, ranking its counts
  // ranked on the same hands.
  void Join(Status& status, ComparisonResult& result, RankingReport& ranking);

 private:
  std::unique_ptr<std::thread> thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> done_{0}, total_{0};
  std::atomic<bool> ended_{false};
  Status status_ = Status::Ok();
  ComparisonResult result_;
  RankingReport ranking_;
};

}  // namespace kestro::ui
