#include "ui/main/scan_hooks.h"

#include <QCoreApplication>
#include <algorithm>

#include "ui/main/control_style.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/table/table_captions.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainScanHooks::MainScanHooks(MainWindow& window, ScanDisplay& display, int eventIntervalMilliseconds)
    : window_(window), display_(display), eventIntervalMilliseconds_(eventIntervalMilliseconds) {}

void MainScanHooks::EnableButtons() {
  // The scan has ended: what it showed last goes into the labels, and the table it
  // kept above the other windows goes back among them.
  FlushScanDisplay();
  LeaveTopmostBand();
  display_.sinceEvents.invalidate();
  for (int i = 1; i <= 7; ++i) {
    window_.opt(i)->setEnabled(true);
    window_.off(i)->setEnabled(true);
  }
  window_.Language()->setEnabled(true);
  window_.LibraryName()->setEnabled(true);
}

void MainScanHooks::EnableDisableButtons() { window_.EnableDisableButtons(); }

void MainScanHooks::DisableButtons() {
  // The selected choice of each group stays enabled, so the panel shows the options in force.
  for (int i = 1; i <= 7; ++i) {
    window_.opt(i)->setEnabled(window_.opt(i)->isChecked());
    window_.off(i)->setEnabled(window_.off(i)->isChecked());
  }
  window_.cmdTable()->setEnabled(false);
  window_.cmdGrph()->setEnabled(false);
  window_.Language()->setEnabled(false);
  window_.LibraryName()->setEnabled(false);
}

QString MainScanHooks::TableCaption() const {
  return QStringLiteral("Table") + FromUtf8(window_.run().optionNames.resultKey);
}

void MainScanHooks::LoadTab() {
  // A scan starts: its first checkpoint hands control to the event loop.
  display_.sinceEvents.invalidate();
  display_.pendingCells = 0;
  const QString caption = TableCaption();
  if (display_.tableState != TableState::kClosed) {
    if (auto* found = qobject_cast<TableWindow*>(FindWindowByCaption(caption))) {
      // Reused as it is: its cells keep their texts until the scan overwrites them.
      display_.lastTable = found;
      RestoreWindow(found);
      MakeTopmost(found);
      display_.topmostTable = found;
      display_.tableState = TableState::kShown;
      return;
    }
  }
  // The new window is built where the older ones stand; none of them may cover it.
  LeaveTopmostBand();
  auto* table = new TableWindow(window_.ui(), caption, window_.messages().tableRows);
  // Half-way down the form; the menu bar above the controls does not count, so the
  // table covers the same controls as on a form without it.
  const QRect outer = window_.frameGeometry();
  const int bar = window_.menu() != nullptr ? window_.menu()->height() : 0;
  table->move(outer.left(), outer.top() + bar + (outer.height() - bar) / 2);
  QObject::connect(table, &TableWindow::closing, &window_, [this](TableWindow* closed) { OnTableClosing(closed); });
  QObject::connect(table, &TableWindow::commentRequested, &window_, [this] {
    window_.ui().CommentTopic = 1;
    if (window_.ui().ShowComment) window_.ui().ShowComment();
  });
  display_.tables.erase(std::remove(display_.tables.begin(), display_.tables.end(), nullptr), display_.tables.end());
  RenameOlderTables(display_.tables, caption);
  display_.tables.push_back(table);
  display_.lastTable = table;
  table->show();
  display_.tableState = TableState::kShown;
}

void MainScanHooks::LeaveTopmostBand() {
  if (display_.topmostTable != nullptr) ClearTopmost(display_.topmostTable);
  display_.topmostTable = nullptr;
}

void MainScanHooks::OnTableClosing(TableWindow* window) {
  if (window_.ui().CloseComment) window_.ui().CloseComment();
  // Only the window built last is updated; closing an older one leaves the live table alone.
  if (window == display_.lastTable) display_.tableState = TableState::kClosed;
}

void MainScanHooks::UpdateTable(int kind, int tricks, int points) {
  if (display_.tableState != TableState::kShown || points < kFirstTablePoints || points > kLastTablePoints) return;
  const int row = TableRow(kind, tricks);
  if (row == 0) return;
  display_.pendingCells |= uint64_t{1} << ((row - 1) * 12 + (points - kFirstTablePoints));
}

void MainScanHooks::FlushScanDisplay() {
  if (display_.dealNumberPending) {
    window_.lblDealCount()->setText(display_.pendingDealNumber);
    display_.dealNumberPending = false;
  }
  uint64_t cells = display_.pendingCells;
  display_.pendingCells = 0;
  if (display_.lastTable == nullptr) return;
  display_.lastTable->SetCounts(window_.run().tally);
  while (cells != 0) {
    const int bit = __builtin_ctzll(cells);
    cells &= cells - 1;
    const int row = bit / 12 + 1, points = bit % 12 + kFirstTablePoints;
    display_.lastTable->SetCell(row, points,
                                QString::number(window_.run().tally.Hands(TableRowKind(row), TableRowTricks(row), points)));
  }
}

void MainScanHooks::ShowWholeTable() {
  if (display_.lastTable == nullptr) return;
  display_.lastTable->SetCounts(window_.run().tally);
  for (int row = 1; row <= kTableRows; ++row)
    for (int points = kFirstTablePoints; points <= kLastTablePoints; ++points)
      display_.lastTable->SetCell(row, points,
                                  QString::number(window_.run().tally.Hands(TableRowKind(row), TableRowTricks(row), points)));
}

void MainScanHooks::EnableReShowTable() {
  if (!window_.run().scanRunning) return;
  display_.tableState = TableState::kReshowOffered;
  window_.cmdTable()->setEnabled(true);
  SetBold(window_.cmdTable(), true);
  SetButtonColour(window_.cmdTable(), kReadyHighlight);
}

void MainScanHooks::ShowDealNumber(const std::string& text) {
  display_.pendingDealNumber = FromUtf8(text);
  display_.dealNumberPending = true;
}

// The checkpoints come every few microseconds; repainting and polling the window system
// at each would cost more than the scan itself. The labels are written and the events
// processed at the first checkpoint of a scan and then once per interval, so what the
// user sees and the response to a click are the same as at every checkpoint.
void MainScanHooks::ProcessEvents() {
  if (display_.sinceEvents.isValid() && display_.sinceEvents.elapsed() < eventIntervalMilliseconds_) return;
  FlushScanDisplay();
  QCoreApplication::processEvents();
  display_.sinceEvents.start();
}

void MainScanHooks::SetStartCaption(const std::string& caption) { window_.cmdStart()->setText(FromUtf8(caption)); }

void MainScanHooks::ReportScanFailure(const std::string& message) { window_.ShowMessage(FromUtf8(message)); }

}  // namespace kestro::ui
