// One scan over the deal library (writing the evaluation cache) or over the cache, with
// checkpoints at which it reports how far it has come and may be stopped. The start-up
// steps that concern files are run_files.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "scan/run_state.h"

namespace kestro {

// How far a scan has come and what changed, as a scan tells it at its checkpoints and
// when its deals are done.
struct ScanReport {
  // At a checkpoint of a library scan the deal about to be evaluated; at one of a cache
  // scan the deal that the records replayed come to, estimated. When the deals are done,
  // the last deal evaluated (a library scan) or the deals asked for (a cache scan that
  // replayed every record, whatever was asked); -1 when nothing more is to be shown (a
  // cache scan stopped or ended by a failure).
  int64_t deal = 0;
  // The deal the scan ends at: the last one asked for that the library holds, or the
  // library's last for a cache scan.
  int64_t lastDeal = 0;
  // The watched cells (RunState::watchedCells) that changed since the last report.
  uint64_t changedCells = 0;
  // The counts so far.
  const TrickTally* tally = nullptr;
};

// What a scan tells the one who runs it: the main window, which shows it; kestro-scan,
// which draws a progress bar; tests, which record it. Every call comes on the thread that
// runs the scan.
class ScanHooks {
 public:
  virtual ~ScanHooks() = default;
  // The counts have been reset and the deals are about to be counted.
  virtual void ScanStarted() {}
  // Every 10 deals of a library scan and every 40 records of a cache scan. False stops
  // the scan here: the deal reached is not counted and no result file is written.
  virtual bool Checkpoint(const ScanReport& report) {
    static_cast<void>(report);
    return true;
  }
  // Once, when the deals are done (all of them, or stopped, or ended by a failure),
  // before the result files are written.
  virtual void DealsDone(const ScanReport& report) { static_cast<void>(report); }
  // The scan ended early because a file could not be read or written.
  virtual void ReportScanFailure(const std::string& message) { static_cast<void>(message); }
};

// Hooks of a scan that nobody watches: the message of a failed scan is kept for the
// caller.
class SilentScanHooks : public ScanHooks {
 public:
  void ReportScanFailure(const std::string& message) override { failure = message; }

  std::string failure;
};

enum class ScanOutcome {
  kNoScan,          // no scan was asked for
  kRefusedDealBox,  // the number of deals asked for is not a whole number; nothing was touched
  kEmpty,           // no deals were asked for: nothing was reset
  kFinished,
  kStopped,
  kFailed,
  kNothingToScan,   // the library holds none of the deals asked for: nothing was reset or written
};

// The number in the main window's deal box: a whole number of at most 18 digits,
// blanks around it allowed.
std::optional<int64_t> ParseDealBox(std::string_view text);

// Why a scan of deals first..last cannot begin (kEmpty when last is below first,
// kNothingToScan when a library scan would find none of them), or nothing when it can.
// Nothing is touched.
std::optional<ScanOutcome> ScanRefusal(const RunState& state, int64_t first, int64_t last);

// Runs one scan of deals first..last (the cache scan replays every record instead).
ScanOutcome ScanDeals(RunState& state, ScanHooks& hooks, int64_t first, int64_t last);

}  // namespace kestro
