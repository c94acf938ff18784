/*
 * Opens, reuses and fills table windows, and tracks in state_ and last_ which one gets the counts.
 * Open sets both; ShowCounts and ShowChangedCells then write to last_, and OnClosing turns the
 * state to Closed when that window goes. The windows are held by QPointer, so one that has been
 * deleted reads as null. A reused table stays topmost until LeaveTopmostBand is called.
 */
#include "ui/main/scan_tables.h"

#include <algorithm>

#include "ui/shared/window_services.h"
#include "ui/table/table_captions.h"

namespace kestro::ui {

ScanTables::ScanTables(const UiState& ui, const std::array<QString, kTableRows>& rowCaptions)
    : ui_(ui), rowCaptions_(rowCaptions) {}

ScanTables::~ScanTables() {
  for (const QPointer<TableWindow>& table : tables_) {
    if (table == nullptr) continue;
    // The connections go first, so a signal sent while the table is deleted does not reach this
    // object during its own destruction.
    table->disconnect(this);
    delete table.data();
  }
}

void ScanTables::Open(const QString& caption, const QPoint& topLeft) {
  if (state_ != TableState::kClosed) {
    if (auto* found = qobject_cast<TableWindow*>(FindWindowByCaption(caption))) {
      last_ = found;
      RestoreWindow(found);
      MakeTopmost(found);
      topmost_ = found;
      state_ = TableState::kShown;
      return;
    }
  }
  // The new window is built where the older ones stand; none of them may cover it.
  LeaveTopmostBand();
  auto* table = new TableWindow(ui_, caption, rowCaptions_);
  table->move(topLeft);
  connect(table, &TableWindow::closing, this, &ScanTables::OnClosing);
  connect(table, &TableWindow::commentRequested, this, &ScanTables::commentRequested);
  connect(table, &TableWindow::told, this, &ScanTables::told);
  // Entries of deleted windows are dropped first, and the new table joins the list only after the
  // renaming, so it keeps the caption itself.
  tables_.erase(std::remove(tables_.begin(), tables_.end(), nullptr), tables_.end());
  RenameOlderTables(tables_, caption);
  tables_.push_back(table);
  last_ = table;
  table->show();
  state_ = TableState::kShown;
}

void ScanTables::LeaveTopmostBand() {
  if (topmost_ != nullptr) ClearTopmost(topmost_);
  topmost_ = nullptr;
}

void ScanTables::OnClosing(TableWindow* window) {
  emit tableClosing();
  // Only the window built last is updated; closing an older one leaves the live table alone.
  if (window == last_) state_ = TableState::kClosed;
}

// last_ must not be null here; both callers check it first.
void ScanTables::SetCell(int row, int points, const TrickTally& tally) {
  last_->SetCell(row, points, QString::number(tally.Hands(TableRowKind(row), TableRowTricks(row), points)));
}

void ScanTables::ShowCounts(const TrickTally& tally) {
  if (last_ == nullptr) return;
  last_->SetCounts(tally);
  for (int row = 1; row <= kTableRows; ++row)
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points) SetCell(row, points, tally);
}

void ScanTables::ShowChangedCells(uint64_t cells, const TrickTally& tally) {
  if (last_ == nullptr) return;
  last_->SetCounts(tally);
  if (state_ != TableState::kShown) return;
  // Takes the set bits from the lowest up, as cells & (cells - 1) clears the one just written:
  // 0b1010 gives bit 1, then bit 3.
  for (; cells != 0; cells &= cells - 1) {
    const TableCellAt cell = TableCellOfBit(__builtin_ctzll(cells));
    SetCell(cell.row, cell.points, tally);
  }
}

}  // namespace kestro::ui
