// The main window's scan on a thread of its own. The scan's checkpoints leave what the
// window shows of it (the deal reached, the table's cells changed and the counts so
// far) in a report that the window takes when it polls; a second press of Start, or
// End, stops it at its next checkpoint. While it runs the scan owns the run's state:
// the window reads the counts only from the reports, and the rest once the scan has
// ended and been joined.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro::ui {

// What a running scan has told since the window last looked.
struct ScanProgressReport {
  // The deal to show, -1 when there is none new.
  int64_t deal = -1;
  // The watched cells (RunState::watchedCells) changed since the last report taken.
  uint64_t changedCells = 0;
  // The counts at the last checkpoint reported.
  TrickTally tally{};
};

class ScanWorker : public QObject, private ScanHooks {
  Q_OBJECT

 public:
  // Called on the scan's thread at every checkpoint, once its report is there for the
  // window to take and before a stop is looked for; stop is set when the scan is asked
  // to stop. Tests hold the scan there to act at a known deal.
  using CheckpointGate = std::function<void(int64_t deal, const std::atomic<bool>& stop)>;

  // Starts ScanDeals(run, 1, lastDeal) at once.
  ScanWorker(RunState& run, int64_t lastDeal, CheckpointGate gate = {});
  // Stops the scan and waits for its thread.
  ~ScanWorker() override;
  ScanWorker(const ScanWorker&) = delete;
  ScanWorker& operator=(const ScanWorker&) = delete;

  // The scan ends at its next checkpoint, writing no result file.
  void Stop() { stop_.store(true); }
  // Whether the scan has ended (finished, stopped or failed); then Join gives its outcome.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // What the scan reported since the last call, false when nothing. The next
  // checkpoint after a call reports again.
  bool TakeReport(ScanProgressReport& report);
  // Waits for the thread; the outcome of the scan, and the message of a failed one.
  ScanOutcome Join(std::string& failure);

 signals:
  // The scan has ended; emitted on the scan's thread, so a window hears of it at once
  // rather than at its next look.
  void ended();

 private:
  bool Checkpoint(const ScanReport& report) override;
  void DealsDone(const ScanReport& report) override;
  void ReportScanFailure(const std::string& message) override;
  void Publish(const ScanReport& report);

  RunState& run_;
  CheckpointGate gate_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  // Set by TakeReport: the window wants the next checkpoint's report.
  std::atomic<bool> wanted_{true};
  uint64_t unreportedCells_ = 0;  // the scan's thread only

  std::mutex mutex_;  // guards report_ and fresh_
  ScanProgressReport report_;
  bool fresh_ = false;

  ScanOutcome outcome_ = ScanOutcome::kNoScan;
  std::string failure_;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace kestro::ui
