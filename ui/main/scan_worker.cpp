/*
 * Runs a scan on its own thread and passes its progress to the thread that polls for it.
 * Checkpoint and DealsDone gather the changed cells, and Publish copies them with the counts into
 * report_ under the mutex; TakeReport collects that and asks for the next. The outcome and the
 * failure text are not locked, so Join reads them only after the thread has ended.
 */
#include "ui/main/scan_worker.h"

namespace kestro::ui {

ScanWorker::ScanWorker(RunState& run, int64_t lastDeal, CheckpointGate gate)
    : run_(run), gate_(std::move(gate)), thread_([this, lastDeal] {
        outcome_ = ScanDeals(run_, *this, 1, lastDeal);
        ended_.store(true, std::memory_order_release);
        emit ended();
      }) {}

ScanWorker::~ScanWorker() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

ScanOutcome ScanWorker::Join(std::string& failure) {
  if (thread_.joinable()) thread_.join();
  failure = failure_;
  return outcome_;
}

bool ScanWorker::TakeReport(ScanProgressReport& report) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Set even when nothing is fresh, so that the next checkpoint publishes.
  wanted_.store(true, std::memory_order_relaxed);
  if (!fresh_) return false;
  report = report_;
  report_.deal = -1;
  report_.changedCells = 0;
  fresh_ = false;
  return true;
}

void ScanWorker::Publish(const ScanReport& report) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (report.deal >= 0) report_.deal = report.deal;
  // Merged rather than assigned, so the cells of a report not yet taken are kept.
  report_.changedCells |= unreportedCells_;
  report_.tally = *report.tally;
  fresh_ = true;
  unreportedCells_ = 0;
}

// The checkpoints come every few microseconds; the counts are copied only when the
// window has taken the last report (it polls every few milliseconds), the changed cells
// gather meanwhile.
bool ScanWorker::Checkpoint(const ScanReport& report) {
  unreportedCells_ |= report.changedCells;
  // The load comes first to spare the costlier exchange while no report is wanted; with a gate
  // every checkpoint publishes.
  if (gate_ || (wanted_.load(std::memory_order_relaxed) && wanted_.exchange(false))) Publish(report);
  if (gate_) gate_(report.deal, stop_);
  return !stop_.load(std::memory_order_relaxed);
}

void ScanWorker::DealsDone(const ScanReport& report) {
  unreportedCells_ |= report.changedCells;
  Publish(report);
}

void ScanWorker::ReportScanFailure(const std::string& message) { failure_ = message; }

}  // namespace kestro::ui
