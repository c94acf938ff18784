// One scan over the deal library (writing the evaluation cache) or over the cache,
// with checkpoints that hand control to the interface, and the Start button's states.
// The start-up steps that concern files are run_files.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "scan/run_state.h"

namespace kestro {

// What a scan needs from the windows. The main window implements it; tests use a
// recording fake and the command-line scan a progress bar.
class ScanHooks {
 public:
  virtual ~ScanHooks() = default;
  virtual void LoadTab() = 0;
  virtual void DisableButtons() = 0;
  virtual void EnableButtons() = 0;
  virtual void EnableDisableButtons() = 0;
  // One cell of the table changed (points 20..31 of a shown row); called at the
  // checkpoints for every cell marked since the last one.
  virtual void UpdateTable(int kind, int tricks, int points) = 0;
  virtual void EnableReShowTable() = 0;
  virtual bool TableClosed() const = 0;
  // The progress label.
  virtual void ShowDealNumber(const std::string& text) = 0;
  virtual void ProcessEvents() = 0;
  virtual void SetStartCaption(const std::string& caption) = 0;
  // A scan ended early because a file could not be read or written.
  virtual void ReportScanFailure(const std::string& message) = 0;
};

// Hooks of a scan without windows: nothing to show or lock. The message of a failed
// scan is kept for the caller.
class SilentScanHooks : public ScanHooks {
 public:
  void LoadTab() override {}
  void DisableButtons() override {}
  void EnableButtons() override {}
  void EnableDisableButtons() override {}
  void UpdateTable(int, int, int) override {}
  void EnableReShowTable() override {}
  bool TableClosed() const override { return false; }
  void ShowDealNumber(const std::string&) override {}
  void ProcessEvents() override {}
  void SetStartCaption(const std::string&) override {}
  void ReportScanFailure(const std::string& message) override { failure = message; }

  std::string failure;
};

inline const char kWorkingCaption[] = "Working";
inline const char kStoppedCaption[] = "Stopped";
inline const char kFinishedCaption[] = "Finished";

// The Start button's start text in a language: "Start" or "開 始".
std::string StartText(int languageIndex);

enum class ScanOutcome {
  kNoScan,          // a press that only changed the caption
  kRefusedDealBox,  // the deal box does not hold a whole number; nothing was touched
  kEmpty,           // the deal box asked for no deals: nothing was reset
  kFinished,
  kStopped,
  kFailed,
  kNothingToScan,   // the library holds none of the deals asked for: nothing was reset or written
};

// The deal box value: a whole number of at most 18 digits, blanks around it allowed.
std::optional<int64_t> ParseDealBox(std::string_view text);

// A press on the Start button, by its caption. The scan runs inside the press that
// starts it; a press during the scan reaches here again from ProcessEvents.
ScanOutcome PressStart(RunState& state, ScanHooks& hooks, std::string_view dealBoxText);

// Runs one scan of deals first..last (the cache scan replays every record instead).
ScanOutcome ScanDeals(RunState& state, ScanHooks& hooks, int64_t first, int64_t last);

}  // namespace kestro
