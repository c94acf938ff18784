/*
 * Runs a simulation on one background thread and tallies the deals it produces. Start stores the
 * request and launches Run, which writes its results into the snapshot and the deal list under the
 * mutex; Take and Deals hand out copies under the same lock. One atomic flag carries the stop
 * request in, another the end of the run out, and Ended joins the thread once that second flag is
 * set.
 */
#include "ui/hand/hand_worker.h"

namespace kestro::ui {

HandWorker::~HandWorker() { Stop(); }

// The flag must be set before the join: Run looks at it between two calls of Next, so the join
// waits for the call under way.
void HandWorker::Stop() {
  stop_.store(true);
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
}

void HandWorker::Start(HandRequest request) {
  Stop();
  input_ = std::move(request);
  request_ = simulation::PartnershipRequest(input_.seat);
  {
    std::lock_guard lock(mutex_);
    snapshot_ = Snapshot{};
    // Partners sit two seats apart and so share a parity: seats 1 and 3 both give pair 1.
    snapshot_.tricks.pair = input_.seat % 2;
    deals_.clear();
  }
  stop_.store(false);
  ended_.store(false);
  thread_ = std::make_unique<std::thread>([this] { Run(); });
}

void HandWorker::Run() {
  simulation::SimulationPlan plan;
  plan.predeal = input_.predeal;
  plan.seed = input_.seed;
  // The plan points into input_, which stays put during the run because Start joins the old thread
  // before replacing the request.
  plan.condition = input_.condition ? &*input_.condition : nullptr;
  plan.conditionTricks = input_.condition ? input_.condition->TricksAsked() : TrickRequest{};
  plan.producedTricks = request_;
  plan.lastDeal = INT64_MAX / 2;
  plan.produceLimit = input_.deals;
  plan.giveUpAfter = 1'000'000;
  plan.threads = input_.threads;
  simulation::Simulation run(plan);
  simulation::Outcome outcome;
  Status status = Status::Ok();
  Deal deal;
  for (;;) {
    if (stop_.load()) {
      std::lock_guard lock(mutex_);
      snapshot_.stopped = true;
      break;
    }
    if (!run.Next(outcome, status)) {
      std::lock_guard lock(mutex_);
      snapshot_.failure = status.message();
      break;
    }
    if (outcome.kind == simulation::Outcome::Kind::kFault) {
      std::lock_guard lock(mutex_);
      snapshot_.failure = plan.condition->FaultError(outcome.fault, "deal " + std::to_string(outcome.number)).Format();
      break;
    }
    if (outcome.kind == simulation::Outcome::Kind::kEnd) {
      std::lock_guard lock(mutex_);
      snapshot_.gaveUp = run.gaveUp();
      snapshot_.finished = !snapshot_.gaveUp;
      break;
    }
    const simulation::SimulationCounts counts = run.counts();
    std::lock_guard lock(mutex_);
    snapshot_.counts = counts;
    // The counts are stored before this test, so a poll sees progress even while no deal fits.
    if (outcome.kind != simulation::Outcome::Kind::kProduced) continue;
    simulation::FillDeal(outcome.cards, outcome.tricks, deal);
    snapshot_.tricks.Add(deal);
    deals_.push_back({outcome.cards, outcome.tricks});
  }
  {
    std::lock_guard lock(mutex_);
    snapshot_.counts = run.counts();
  }
  ended_.store(true, std::memory_order_release);
}

bool HandWorker::Ended() {
  if (!thread_ || !ended_.load(std::memory_order_acquire)) return false;
  thread_->join();
  thread_.reset();
  return true;
}

HandWorker::Snapshot HandWorker::Take() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

std::vector<HandDeal> HandWorker::Deals() const {
  std::lock_guard lock(mutex_);
  return deals_;
}

}  // namespace kestro::ui
