/*
 * Runs a decision pass, and the report if wanted, on one worker thread. A caller whose callables
 * record faults calls Faults() first, builds them with that recorder, then calls ScanDeals() and
 * polls Ended(). The results are the thread's to write until it is joined.
 */
#include "ui/shared/decision_worker.h"

namespace kestro::ui {

DecisionWorker::~DecisionWorker() { Cancel(); }

void DecisionWorker::Cancel() {
  stop_.store(true);
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
}

ExpressionFaults* DecisionWorker::Faults() {
  // A pass still running reports to the recorder it was given: wait for it first.
  Cancel();
  faults_ = std::make_unique<ExpressionFaults>(&stop_);
  return faults_.get();
}

void DecisionWorker::ScanDeals(const AnalysisSource& source, DecisionPopulation population,
                               std::vector<DecisionCount> counts, int threads, bool makeReport) {
  Cancel();
  // Keeps a recorder already handed out by Faults(), since the callables in this population and
  // these counts may report to it.
  if (!faults_) faults_ = std::make_unique<ExpressionFaults>(&stop_);
  stop_.store(false);
  ended_.store(false);
  done_.store(0);
  total_.store(0);
  // The thread reads this member by reference; replacing it is sound only because Cancel() has
  // joined the previous thread.
  population_ = std::move(population);
  thread_ = std::make_unique<std::thread>([this, source, counts = std::move(counts), threads, makeReport] {
    DecisionControl control;
    control.threads = threads;
    control.stop = &stop_;
    control.progress = [this](int64_t done, int64_t total) {
      total_.store(total, std::memory_order_relaxed);
      done_.store(done, std::memory_order_relaxed);
    };
    DecisionPassResult result;
    Status status = RunDecisionPass(source, population_, counts, control, result);
    DecisionReport report;
    // A failed or stopped pass leaves the report in its default state, so check status() and the
    // result's stopped flag before using it.
    if (makeReport && status && !result.stopped) {
      DecisionReportChoice choice;
      choice.threads = threads;
      report = MakeDecisionReport(result, population_, choice);
    }
    result_ = std::move(result);
    report_ = std::move(report);
    status_ = std::move(status);
    ended_.store(true, std::memory_order_release);
  });
}

bool DecisionWorker::Ended() {
  if (!thread_ || !ended_.load(std::memory_order_acquire)) return false;
  thread_->join();
  thread_.reset();
  return true;
}

}  // namespace kestro::ui
