// The result graphs: the success-probability graph of the current options (one new
// window per opening) and the single HCP frequency graph window.
#pragma once

#include <functional>

#include "scan/run_state.h"
#include "ui/ui_state.h"

namespace kestro::ui {

class GraphWindows {
 public:
  GraphWindows(UiState& ui, RunState& run);
  ~GraphWindows();
  GraphWindows(const GraphWindows&) = delete;
  GraphWindows& operator=(const GraphWindows&) = delete;

  // View Graph: a new window "Graph" + OptionCode drawn from the tally file of the
  // current options (an open one of that caption is brought forward first).
  void OpenProbabilityGraph();
  // Additional Graph: "[Frequency vs HCP]", only raised when it is open.
  void OpenHcpFrequencyGraph();
  // Closed whenever the main window recomputes its buttons.
  void CloseHcpFrequencyGraph();

  // Called when an opening finds its file gone, so the main window re-evaluates its buttons.
  std::function<void()> onResultFileMissing;

 private:
  UiState& ui_;
  RunState& run_;
};

}  // namespace kestro::ui
