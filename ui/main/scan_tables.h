// The table windows of a run: the one a scan fills (built anew, or an open one of the
// same caption reused), the one Show Table builds from a tally file, and the older ones
// that stay on the screen with their last contents. Which one the main window updates,
// and whether at all, is the TableState.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "tally/tally.h"
#include "ui/shared/ui_state.h"
#include "ui/table/table_window.h"

namespace kestro::ui {

class ScanTables : public QObject {
  Q_OBJECT

 public:
  ScanTables(const UiState& ui, const std::array<QString, kTableRows>& rowCaptions);
  // Every table built goes with the run.
  ~ScanTables() override;

  TableState state() const { return state_; }
  void SetState(TableState state) { state_ = state; }
  // The table window built last (null once it is closed).
  TableWindow* last() const { return last_; }

  // The table of a scan or of Show Table. While the state is not Closed an open table
  // of the caption is reused as it is (its cells keep their texts until they are
  // written again), restored and put above the other windows until the scan ends;
  // otherwise a new one is built with its top-left corner at topLeft, the older ones of
  // the caption renamed. The state becomes Shown.
  void Open(const QString& caption, const QPoint& topLeft);
  // Every cell of the table built last from the counts.
  void ShowCounts(const TrickTally& tally);
  // The cells that changed (bits of WatchedTableCells) of the table built last, while
  // it is Shown; the counts behind the tooltips in any case.
  void ShowChangedCells(uint64_t cells, const TrickTally& tally);
  // Takes the table that a scan put above every window out of the topmost band.
  void LeaveTopmostBand();

 signals:
  // "Comments on Table" in a table window.
  void commentRequested();
  // A table window is closing (its close box or Hide Table): the comment window goes.
  void tableClosing();
  // A word for the message line.
  void told(const QString& message);

 private:
  void OnClosing(TableWindow* window);
  void SetCell(int row, int points, const TrickTally& tally);

  const UiState& ui_;
  std::array<QString, kTableRows> rowCaptions_;
  TableState state_ = TableState::kClosed;
  QPointer<TableWindow> last_;
  QPointer<TableWindow> topmost_;             // the table reused by a running scan
  std::vector<QPointer<TableWindow>> tables_;  // every table built, deleted in the end
};

}  // namespace kestro::ui
