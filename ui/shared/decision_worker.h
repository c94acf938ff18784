// A decision pass on a thread of its own, for the windows built on it ("When to bid",
// "Ask a question"): started with a population and its counts, polled for progress by
// the window, cancelled when the window closes or asks for another pass. The report,
// when asked for, is made on the same thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "analysis/decisions/hand_expression.h"

namespace kestro::ui {

class DecisionWorker {
 public:
  DecisionWorker() = default;
  ~DecisionWorker();
  DecisionWorker(const DecisionWorker&) = delete;
  DecisionWorker& operator=(const DecisionWorker&) = delete;

  // Stops a pass still running, then starts this one.
  void ScanDeals(const AnalysisSource& source, DecisionPopulation population, std::vector<DecisionCount> counts,
                 int threads, bool makeReport = true);
  void Cancel();
  bool Running() const { return thread_ != nullptr && !ended_.load(std::memory_order_acquire); }
  // Whether a started pass has ended; then joins its thread, and the results below hold.
  bool Ended();
  int64_t Done() const { return done_.load(std::memory_order_relaxed); }
  int64_t Total() const { return total_.load(std::memory_order_relaxed); }

  const Status& status() const { return status_; }
  const DecisionPassResult& result() const { return result_; }
  const DecisionReport& report() const { return report_; }
  // The first run-time fault of the condition or the count, as the language prints it.
  std::string Fault() const { return faults_ ? faults_->First() : std::string(); }
  // The faults' recorder that the callables of the next Start must report to.
  ExpressionFaults* Faults();

 private:
  std::unique_ptr<std::thread> thread_;
  std::atomic<bool> stop_{false}, ended_{false};
  std::atomic<int64_t> done_{0}, total_{0};
  std::unique_ptr<ExpressionFaults> faults_;
  Status status_ = Status::Ok();
  DecisionPopulation population_;
  DecisionPassResult result_;
  DecisionReport report_;
};

}  // namespace kestro::ui
