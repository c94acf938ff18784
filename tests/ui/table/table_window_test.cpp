// The table window: its grid, which cells a tally update changes, and its states through
// scans, Show Table, Hide Table, the close box and the re-show offer.
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "scan/run_files.h"
#include "tally/result_files.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::test::ReadyWindow;
using kestro::ui::MainWindow;
using kestro::ui::TableState;
using kestro::ui::TableWindow;

namespace {

int Count(MainWindow& window, int row, int points) {
  return window.run().tally.Hands(kestro::ui::TableRowKind(row), kestro::ui::TableRowTricks(row), points);
}

// Every touched cell shows its count; an untouched one is empty and its count 0.
bool CellsMatchCounts(MainWindow& window, TableWindow* table) {
  for (int row = 1; row <= 5; ++row)
    for (int points = 20; points <= 31; ++points) {
      const QString cell = table->Cell(row, points);
      if ((cell.isEmpty() ? 0 : cell.toInt()) != Count(window, row, points)) return false;
    }
  return true;
}

int SumOfCells(TableWindow* table) {
  int sum = 0;
  for (int row = 1; row <= 5; ++row)
    for (int points = 20; points <= 31; ++points) sum += table->Cell(row, points).toInt();
  return sum;
}

// Runs the steps one per scan checkpoint (each a pass of the event loop).
class CheckpointSteps {
 public:
  explicit CheckpointSteps(QObject* context) {
    QObject::connect(&timer_, &QTimer::timeout, context, [this] {
      if (next_ < steps_.size()) steps_[next_++]();
    });
    timer_.start(0);
  }
  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  size_t done() const { return next_; }

 private:
  QTimer timer_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

}  // namespace

class TableWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void gridFromTheMeasuredA();
  void windowLaysOutItsGrid();
  void updateTableChangesOnlyShownCells();
  void reshowOfferDuringScan();
  void showTablePressAtTheClosingCheckpointReadsNoFile();
  void statesAfterAScan();
  void stoppedScanTableDoesNotCoverTheNext();
  void showTableAfterAnEmptyStartReadsTheFile();
  void optionChangeLeavesTheWindow();
  void commentsAndCaptions();
};

void TableWindowTest::gridFromTheMeasuredA() {
  const kestro::ui::TableGrid grid = kestro::ui::ComputeTableGrid(9, 18);
  QCOMPARE(grid.cw, 47);
  QCOMPARE(grid.y0, 124);
  QCOMPARE((std::vector<int>(grid.rowTop.begin() + 1, grid.rowTop.end())), (std::vector<int>{97, 79, 52, 34, 16}));
  // Measured sizes are rounded half to even first.
  const kestro::ui::TableGrid rounded = kestro::ui::ComputeTableGrid(8.5, 17.5);
  QCOMPARE(rounded.w, 8);
  QCOMPARE(rounded.h, 18);
  QCOMPARE(kestro::ui::lblNo(1, 20), 14);
  QCOMPARE(kestro::ui::lblNo(5, 31), 77);
}

void TableWindowTest::windowLaysOutItsGrid() {
  kestro::ui::UiState ui;
  ui.background = QColor(230, 230, 230);
  const std::array<QString, 5> rows = {"NT  8 tricks", "NT  9 tricks", "Suit  9 tricks", "Suit 10 tricks",
                                       "Suit 11 tricks"};
  TableWindow table(ui, QStringLiteral("Table(none)Kestro"), rows);
  const kestro::ui::TableGrid& grid = table.grid();
  QVERIFY(grid.w > 0 && grid.h > 0);
  QCOMPARE(table.windowTitle(), QStringLiteral("Table(none)Kestro"));
  for (int i = 1; i <= 12; ++i) {
    QLabel* label = table.label(i);
    QCOMPARE(label->text(), QString::number(19 + i));
    QCOMPARE(label->geometry(), QRect(15 * grid.w + (i - 1) * grid.cw, grid.y0, grid.cw, 30));
  }
  for (int row = 1; row <= 5; ++row) {
    QCOMPARE(table.label(13 * row)->text(), rows[row - 1]);
    QCOMPARE(table.label(13 * row)->geometry(), QRect(grid.w / 2, grid.rowTop[row], 15 * grid.w, 30));
    for (int points = 20; points <= 31; ++points) {
      QLabel* cell = table.label(kestro::ui::lblNo(row, points));
      QCOMPARE(cell->text(), QString());
      QCOMPARE(cell->x(), table.label(points - 19)->x());
      QCOMPARE(cell->y(), grid.rowTop[row]);
      QVERIFY(cell->alignment() & Qt::AlignRight);
      QVERIFY(!cell->autoFillBackground());
    }
  }
  // Whatever the font, the last column lies inside the window, left of the buttons' right end.
  QVERIFY(table.label(12)->geometry().right() < table.hideButton()->geometry().right());
  QVERIFY(table.hideButton()->geometry().right() < table.width());
  QCOMPARE(table.label(0)->text(), QStringLiteral("Points"));
  QCOMPARE(table.label(0)->geometry(), QRect(grid.w / 2, grid.y0 + 2, 15 * grid.w, 30));
  QCOMPARE(table.hideButton()->text(), QStringLiteral("Hide Table"));
  QCOMPARE(table.commentButton()->text(), QStringLiteral("Comments on Table"));
}

void TableWindowTest::updateTableChangesOnlyShownCells() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  window->scanHooks().LoadTab();
  QCOMPARE(window->tableState(), TableState::kShown);
  TableWindow* table = window->tableWindow();
  struct Case {
    int kind, tricks, points;
    int row;  // 0: no cell
  };
  const Case cases[] = {{-1, 8, 20, 1}, {0, 11, 31, 5}, {-1, 9, 25, 2}, {0, 9, 22, 3}, {0, 10, 30, 4},
                        {-1, 8, 19, 0}, {-1, 8, 32, 0}, {0, 8, 25, 0},  {-1, 10, 25, 0}, {0, 12, 25, 0}};
  int value = 1;
  for (const Case& c : cases) {
    window->run().tally.Hands(c.kind, c.tricks, c.points) = value++;
    window->scanHooks().UpdateTable(c.kind, c.tricks, c.points);
  }
  window->scanHooks().ProcessEvents();
  int filled = 0;
  for (int row = 1; row <= 5; ++row)
    for (int points = 20; points <= 31; ++points) filled += !table->Cell(row, points).isEmpty();
  QCOMPARE(filled, 5);
  QCOMPARE(table->Cell(1, 20), QStringLiteral("1"));
  QCOMPARE(table->Cell(5, 31), QStringLiteral("2"));
  QCOMPARE(table->Cell(2, 25), QStringLiteral("3"));
  QCOMPARE(table->Cell(3, 22), QStringLiteral("4"));
  QCOMPARE(table->Cell(4, 30), QStringLiteral("5"));
  // Not shown: nothing changes.
  table->hideButton()->click();
  QCOMPARE(window->tableState(), TableState::kClosed);
  window->scanHooks().UpdateTable(-1, 8, 21);
  window->scanHooks().ProcessEvents();
}

void TableWindowTest::reshowOfferDuringScan() {
  ProgramFolder folder;
  folder.WriteSampleDeals(3000);
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  QPointer<TableWindow> first, second;
  int countsAtReshow = -1;
  CheckpointSteps steps(window.get());
  steps.Add([&] {
    first = window->tableWindow();
    QVERIFY(first != nullptr);
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(!window->cmdTable()->isEnabled());
    first->hideButton()->click();
    QCOMPARE(window->tableState(), TableState::kClosed);
  });
  steps.Add([&] {
    // The offer came at the end of the previous checkpoint.
    QCOMPARE(window->tableState(), TableState::kReshowOffered);
    QVERIFY(first == nullptr || !first->isVisible());
    QVERIFY(window->cmdTable()->isEnabled());
    QVERIFY(window->cmdTable()->font().bold());
    QCOMPARE(window->cmdTable()->palette().color(QPalette::Button), QColor(240, 250, 255));
    QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
    second = window->tableWindow();
    QVERIFY(second != nullptr && second != first && second->isVisible());
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(CellsMatchCounts(*window, second));
    countsAtReshow = SumOfCells(second);
  });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(steps.done(), size_t{2});
  QVERIFY(countsAtReshow > 0);
  // The re-shown table kept growing to the end of the scan.
  QVERIFY(second != nullptr && second->isVisible());
  QVERIFY(CellsMatchCounts(*window, second));
  QVERIFY(SumOfCells(second) > countsAtReshow);
}

void TableWindowTest::showTablePressAtTheClosingCheckpointReadsNoFile() {
  ProgramFolder folder;
  folder.WriteSampleDeals(3000);
  // A stale result file of the same options with counts no scan of 3000 deals reaches.
  QDir().mkpath(folder.file("DataFiles"));
  kestro::TrickTally stale{};
  stale.Clear();
  for (int points = 20; points <= 31; ++points) stale.Hands(-1, 8, points) = stale.Weighted(-1, 8, points) = 999999;
  kestro::HcpFrequency frequency{};
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), "(none)Kestro", 3000, stale, frequency, 0).ok());

  auto window = ReadyWindow(folder);
  QVERIFY(window);
  CheckpointSteps steps(window.get());
  steps.Add([&] { window->tableWindow()->close(); });  // the close box
  steps.Add([&] {
    QCOMPARE(window->tableState(), TableState::kReshowOffered);
    QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
    QCOMPARE(window->tableState(), TableState::kShown);
    // Closed again and Show Table (still enabled) pressed before the offer is renewed.
    window->tableWindow()->hideButton()->click();
    QCOMPARE(window->tableState(), TableState::kClosed);
    QVERIFY(window->cmdTable()->isEnabled());
    QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(window->tableWindow() != nullptr);
    QVERIFY(CellsMatchCounts(*window, window->tableWindow()));
    QVERIFY(window->run().tally.Hands(-1, 8, 25) < 999999);
  });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(steps.done(), size_t{2});

  // The counts written are those of a scan that nothing disturbed.
  ProgramFolder reference;
  reference.WriteSampleDeals(3000);
  auto state = std::make_unique<kestro::RunState>();
  state->folder = reference.fsPath();
  QVERIFY(kestro::PrepareRunFiles(*state).ok());
  kestro::test::NullHooks hooks;
  QCOMPARE(kestro::ScanDeals(*state, hooks, 1, 3000), ScanOutcome::kFinished);
  kestro::TrickTally written{};
  QVERIFY(kestro::ReadTallyFile(folder.fsPath(), "(none)Kestro", written).ok());
  QCOMPARE(std::memcmp(written.handCount, state->tally.handCount, sizeof written.handCount), 0);
}

void TableWindowTest::statesAfterAScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QPointer<TableWindow> scanned = window->tableWindow();
  QVERIFY(scanned != nullptr && scanned->isVisible());
  QCOMPARE(window->tableState(), TableState::kClosed);
  const kestro::TrickTally counts = window->run().tally;

  // Closed with the window open: it is restored, no file is read, nothing is built.
  window->run().tally.Clear();
  scanned->showMinimized();
  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
  QCOMPARE(window->tableWindow(), scanned.data());
  QVERIFY(!(scanned->windowState() & Qt::WindowMinimized));
  QCOMPARE(window->tableState(), TableState::kClosed);
  QCOMPARE(window->run().tally.Hands(-1, 8, 25), 0);

  // Closed and gone: a new window from the tally file.
  scanned->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(scanned == nullptr);
  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
  QPointer<TableWindow> fromFile = window->tableWindow();
  QVERIFY(fromFile != nullptr && fromFile->isVisible());
  QCOMPARE(window->tableState(), TableState::kShown);
  QCOMPARE(std::memcmp(window->run().tally.handCount, counts.handCount, sizeof counts.handCount), 0);
  QVERIFY(CellsMatchCounts(*window, fromFile));
  QVERIFY(SumOfCells(fromFile) > 0);

  // Shown: restored.
  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
  QCOMPARE(window->tableWindow(), fromFile.data());
  QCOMPARE(window->tableState(), TableState::kShown);

  // A scan started while Shown reuses the window and keeps it in the topmost band while
  // it runs; the band is left when the scan ends.
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // Finished -> Start
  bool topmostDuringScan = false;
  QTimer::singleShot(0, window.get(),
                     [&] { topmostDuringScan = fromFile->windowFlags() & Qt::WindowStaysOnTopHint; });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(window->tableWindow(), fromFile.data());
  QVERIFY(topmostDuringScan);
  QVERIFY(!(fromFile->windowFlags() & Qt::WindowStaysOnTopHint));
  QVERIFY(fromFile->isVisible());
  QVERIFY(CellsMatchCounts(*window, fromFile));
}

// Finished, Show Table, a scan that reuses the table and is stopped, then a full scan:
// the table of the stopped scan must not stay above the new one.
void TableWindowTest::stoppedScanTableDoesNotCoverTheNext() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  QPointer<TableWindow> reused;
  kestro::test::StopAScanThatReusesTheTableThenScanAll(*window, reused);
  if (QTest::currentTestFailed()) return;

  TableWindow* newest = window->tableWindow();
  QVERIFY(newest != reused && newest->isVisible());
  QVERIFY(CellsMatchCounts(*window, newest));
  QVERIFY(reused != nullptr && reused->isVisible());
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<TableWindow*>(top) != nullptr)
      QVERIFY2(!(top->windowFlags() & Qt::WindowStaysOnTopHint), qPrintable(top->windowTitle()));
}

// A Start that scans nothing (deal box 0) may leave "Working" on the button; Show Table
// must still read the file of the current options, not show the counts in memory.
void TableWindowTest::showTableAfterAnEmptyStartReadsTheFile() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  QDir().mkpath(folder.file("DataFiles"));
  kestro::TrickTally stored{};
  stored.Clear();
  stored.Hands(-1, 8, 25) = stored.Weighted(-1, 8, 25) = 4321;
  kestro::HcpFrequency frequency{};
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), "(D)Kestro", 40, stored, frequency, 0).ok());

  auto window = ReadyWindow(folder);
  QVERIFY(window);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // (none): its counts stay in memory
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  window->tableWindow()->close();
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QVERIFY(window->cmdTable()->isEnabled());
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // Finished -> Start
  window->tBox()->setText(QStringLiteral("0"));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QVERIFY(!window->run().scanRunning);

  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
  TableWindow* table = window->tableWindow();
  QVERIFY(table != nullptr);
  QCOMPARE(table->windowTitle(), QStringLiteral("Table(D)Kestro"));
  QCOMPARE(table->Cell(1, 25), QStringLiteral("4321"));
  QCOMPARE(table->Cell(2, 25), QStringLiteral("0"));
}

void TableWindowTest::optionChangeLeavesTheWindow() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // writes (D)Kestro.dat
  QCOMPARE(window->tableWindow()->windowTitle(), QStringLiteral("Table(D)Kestro"));
  window->tableWindow()->close();
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QTest::mouseClick(window->off(1), Qt::LeftButton);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // (none), table shown during the scan
  QPointer<TableWindow> none = window->tableWindow();
  QCOMPARE(none->windowTitle(), QStringLiteral("Table(none)Kestro"));
  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);  // Closed, found: restored
  QCOMPARE(window->tableState(), TableState::kClosed);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);  // Finished -> Start
  window->scanHooks().LoadTab();  // as a scan start would, while the window is open: Shown
  QCOMPARE(window->tableState(), TableState::kShown);
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QCOMPARE(window->tableState(), TableState::kClosed);
  const QString before = none->Cell(1, 25);
  QVERIFY(none->isVisible());
  // The new options have a file: a second window with their caption.
  QTest::mouseClick(window->cmdTable(), Qt::LeftButton);
  QPointer<TableWindow> withD = window->tableWindow();
  QVERIFY(withD != none);
  QCOMPARE(withD->windowTitle(), QStringLiteral("Table(D)Kestro"));
  QVERIFY(none->isVisible());
  QCOMPARE(none->Cell(1, 25), before);
  // Closing the older window leaves the live one alone.
  none->close();
  QCOMPARE(window->tableState(), TableState::kShown);
}

void TableWindowTest::commentsAndCaptions() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  int shown = 0, closed = 0;
  window->ui().ShowComment = [&] { ++shown; };
  window->ui().CloseComment = [&] { ++closed; };
  window->ui().CommentTopic = 3;
  QTest::mouseClick(window->Language(), Qt::LeftButton);
  window->scanHooks().LoadTab();
  TableWindow* table = window->tableWindow();
  QCOMPARE(table->hideButton()->text(), QStringLiteral("表を隠す"));
  QCOMPARE(table->commentButton()->text(), QStringLiteral("集計表の説明"));
  QCOMPARE(table->commentButton()->font().family(), window->ui().UiFonts[1]);
  QTest::mouseClick(table->commentButton(), Qt::LeftButton);
  QCOMPARE(window->ui().CommentTopic, 1);
  QCOMPARE(shown, 1);
  // A language change leaves the open window as it is.
  QTest::mouseClick(window->Language(), Qt::LeftButton);
  QCOMPARE(table->hideButton()->text(), QStringLiteral("表を隠す"));
  QTest::mouseClick(table->hideButton(), Qt::LeftButton);
  QCOMPARE(closed, 1);
  QCOMPARE(window->tableState(), TableState::kClosed);
  window->scanHooks().LoadTab();
  QCOMPARE(window->tableWindow()->hideButton()->text(), QStringLiteral("Hide Table"));
  QCOMPARE(window->tableWindow()->hideButton()->font().family(), QStringLiteral("Arial"));
}

QTEST_MAIN(TableWindowTest)
#include "table_window_test.moc"
