// The simulation of the window "The hand you hold" on a thread of its own: started with
// the cards known, a condition and the deals wanted; it tallies the tricks of your side
// as the deals are solved, and the window polls it for a snapshot. Stop ends it after
// the deals solved so far, which stay: their tally and the deals themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulation/partnership_tricks.h"
#include "simulation/simulation.h"
#include "language/expression.h"

namespace kestro::ui {

struct HandRequest {
  Predeal predeal;
  std::optional<language::Expression> condition;  // none: every deal
  int seat = kSouth;  // your seat; your side's counts are solved
  int64_t deals = 1000;
  uint64_t seed = 1;
  int threads = 1;
};

// A produced deal with the counts solved.
struct HandDeal {
  CardHolders cards{};
  TrickTable tricks{};
};

class HandWorker {
 public:
  HandWorker() = default;
  ~HandWorker();
  HandWorker(const HandWorker&) = delete;
  HandWorker& operator=(const HandWorker&) = delete;

  // Stops a run still going, then starts this one.
  void Start(HandRequest request);
  // Asks the run to end after the deals solved so far and returns at once; Ended()
  // tells when it has.
  void RequestStop() { stop_.store(true); }
  // The same, waiting for the DDS searches under way.
  void Stop();
  bool Running() const { return thread_ != nullptr && !ended_.load(std::memory_order_acquire); }
  // Whether a started run has ended; then joins its thread.
  bool Ended();

  struct Snapshot {
    simulation::PartnershipTricks tricks;
    simulation::SimulationCounts counts;
    bool stopped = false, gaveUp = false, finished = false;
    std::string failure;
  };
  Snapshot Take() const;
  // The deals kept so far, in deal order, and the counts solved of each.
  std::vector<HandDeal> Deals() const;
  TrickRequest solved() const { return request_; }
  const HandRequest& request() const { return input_; }

 private:
  void Run();

  HandRequest input_;
  TrickRequest request_;
  std::unique_ptr<std::thread> thread_;
  std::atomic<bool> stop_{false}, ended_{false};
  mutable std::mutex mutex_;
  Snapshot snapshot_;
  std::vector<HandDeal> deals_;
};

}  // namespace kestro::ui
