// What a scan shows on the main window while it runs: the controls it locks and frees,
// the live table window it fills, the deal number it reports and the moments it hands
// control to the event loop. The scan driver calls these hooks; the state they keep
// lives in a plain struct that the main window owns.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_driver.h"
#include "ui/table/table_window.h"

namespace kestro::ui {

class MainWindow;

// The table windows of the run and what the scan marked since the labels were last
// written.
struct ScanDisplay {
  TableState tableState = TableState::kClosed;
  QPointer<TableWindow> lastTable;     // the table window built last (null once closed)
  QPointer<TableWindow> topmostTable;  // the table reused by a running scan
  std::vector<QPointer<TableWindow>> tables;  // every table built, closed in the end
  QString pendingDealNumber;
  bool dealNumberPending = false;
  uint64_t pendingCells = 0;  // bit (row - 1) * 12 + points - 20
  QElapsedTimer sinceEvents;
};

class MainScanHooks : public ScanHooks {
 public:
  // A scan hands control to the event loop at its checkpoints, but at most once in
  // eventIntervalMilliseconds; 0 means at every checkpoint.
  MainScanHooks(MainWindow& window, ScanDisplay& display, int eventIntervalMilliseconds);

  void LoadTab() override;
  void DisableButtons() override;
  void EnableButtons() override;
  void EnableDisableButtons() override;
  void UpdateTable(int kind, int tricks, int points) override;
  void EnableReShowTable() override;
  bool TableClosed() const override { return display_.tableState == TableState::kClosed; }
  void ShowDealNumber(const std::string& text) override;
  void ProcessEvents() override;
  void SetStartCaption(const std::string& caption) override;
  void ReportScanFailure(const std::string& message) override;

  // Every cell of the table built last from the current tally.
  void ShowWholeTable();
  // The caption of the table of the current options.
  QString TableCaption() const;

 private:
  void OnTableClosing(TableWindow* window);
  // Takes the table that a scan put above every window out of the topmost band.
  void LeaveTopmostBand();
  // Puts the progress and the table cells marked since the last time into their labels.
  void FlushScanDisplay();

  MainWindow& window_;
  ScanDisplay& display_;
  int eventIntervalMilliseconds_;
};

}  // namespace kestro::ui
