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
#include "ui/help/comment_window.h"
#include "ui/help/comments.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_texts.h"
#include "ui/main/scan_tables.h"

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::test::ReadyWindow;
using kestro::test::ScanSteps;
using namespace kestro::test;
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
  QCOMPARE(kestro::ui::CellLabelIndex(1, 20), 14);
  QCOMPARE(kestro::ui::CellLabelIndex(5, 31), 77);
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
      QLabel* cell = table.label(kestro::ui::CellLabelIndex(row, points));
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
  // A scan marks the tally's cells it changed among those the table watches; the table
  // writes the ones it shows.
  kestro::ui::UiState ui;
  kestro::ui::ScanTables tables(ui, kestro::ui::TableRowCaptions());
  tables.Open(QStringLiteral("Table(none)Kestro"), QPoint());
  QCOMPARE(tables.state(), TableState::kShown);
  QPointer<TableWindow> table = tables.last();
  const kestro::CellWatch watch(kestro::ui::WatchedTableCells());
  struct Case {
    int kind, tricks, points;
    int row;  // 0: no cell
  };
  const Case cases[] = {{-1, 8, 20, 1}, {0, 11, 31, 5}, {-1, 9, 25, 2}, {0, 9, 22, 3}, {0, 10, 30, 4},
                        {-1, 8, 19, 0}, {-1, 8, 32, 0}, {0, 8, 25, 0},  {-1, 10, 25, 0}, {0, 12, 25, 0}};
  kestro::TrickTally tally{};
  tally.Clear();
  uint64_t changed = 0;
  int value = 1;
  for (const Case& c : cases) {
    tally.Hands(c.kind, c.tricks, c.points) = value++;
    changed |= watch.Bit(c.kind, c.tricks, c.points);
    QCOMPARE(watch.Bit(c.kind, c.tricks, c.points) != 0, c.row != 0);
  }
  tables.ShowChangedCells(changed, tally);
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
  QCOMPARE(tables.state(), TableState::kClosed);
  tally.Hands(-1, 8, 21) = 99;
  tables.ShowChangedCells(watch.Bit(-1, 8, 21), tally);
  QVERIFY(table == nullptr || table->Cell(1, 21).isEmpty());
}

void TableWindowTest::reshowOfferDuringScan() {
  ProgramFolder folder;
  folder.WriteSampleDeals(3000);
  auto options = TestOptions(folder);
  ScanSteps steps(options);
  auto window = ReadyWindow(options);
  QVERIFY(window);
  QPointer<TableWindow> first, second;
  int countsAtReshow = -1;
  steps.Add([&] {
    first = window->tableWindow();
    QVERIFY(first != nullptr);
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(!TableButton(*window)->isEnabled());
    first->hideButton()->click();
    QCOMPARE(window->tableState(), TableState::kClosed);
  });
  steps.Add([&] {
    // The offer came as soon as the window saw the table closed.
    QCOMPARE(window->tableState(), TableState::kReshowOffered);
    QVERIFY(first == nullptr || !first->isVisible());
    QVERIFY(TableButton(*window)->isEnabled());
    QVERIFY(TableButton(*window)->font().bold());
    QCOMPARE(TableButton(*window)->palette().color(QPalette::Button), QColor(240, 250, 255));
    QTest::mouseClick(TableButton(*window), Qt::LeftButton);
    second = window->tableWindow();
    QVERIFY(second != nullptr && second != first && second->isVisible());
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(CellsMatchCounts(*window, second));
    countsAtReshow = SumOfCells(second);
  });
  QVERIFY(steps.Scan(*window));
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
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), "(none)Kestro", 3000, stale, frequency, kestro::Language::kEnglish).ok());

  auto options = TestOptions(folder);
  ScanSteps steps(options);
  auto window = ReadyWindow(options);
  QVERIFY(window);
  steps.Add([&] { window->tableWindow()->close(); });  // the close box
  steps.Add([&] {
    QCOMPARE(window->tableState(), TableState::kReshowOffered);
    QTest::mouseClick(TableButton(*window), Qt::LeftButton);
    QCOMPARE(window->tableState(), TableState::kShown);
    // Closed again and Show Table (still enabled) pressed before the offer is renewed.
    window->tableWindow()->hideButton()->click();
    QCOMPARE(window->tableState(), TableState::kClosed);
    QVERIFY(TableButton(*window)->isEnabled());
    QTest::mouseClick(TableButton(*window), Qt::LeftButton);
    QCOMPARE(window->tableState(), TableState::kShown);
    QVERIFY(window->tableWindow() != nullptr);
    QVERIFY(CellsMatchCounts(*window, window->tableWindow()));
    QVERIFY(window->run().tally.Hands(-1, 8, 25) < 999999);
  });
  QVERIFY(steps.Scan(*window));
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
  auto options = TestOptions(folder);
  ScanSteps steps(options);
  auto window = ReadyWindow(options);
  QVERIFY(window);
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QPointer<TableWindow> scanned = window->tableWindow();
  QVERIFY(scanned != nullptr && scanned->isVisible());
  QCOMPARE(window->tableState(), TableState::kClosed);
  const kestro::TrickTally counts = window->run().tally;

  // Closed with the window open: it is restored, no file is read, nothing is built.
  window->run().tally.Clear();
  scanned->showMinimized();
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  QCOMPARE(window->tableWindow(), scanned.data());
  QVERIFY(!(scanned->windowState() & Qt::WindowMinimized));
  QCOMPARE(window->tableState(), TableState::kClosed);
  QCOMPARE(window->run().tally.Hands(-1, 8, 25), 0);

  // Closed and gone: a new window from the tally file.
  scanned->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(scanned == nullptr);
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  QPointer<TableWindow> fromFile = window->tableWindow();
  QVERIFY(fromFile != nullptr && fromFile->isVisible());
  QCOMPARE(window->tableState(), TableState::kShown);
  QCOMPARE(std::memcmp(window->run().tally.handCount, counts.handCount, sizeof counts.handCount), 0);
  QVERIFY(CellsMatchCounts(*window, fromFile));
  QVERIFY(SumOfCells(fromFile) > 0);

  // Shown: restored.
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  QCOMPARE(window->tableWindow(), fromFile.data());
  QCOMPARE(window->tableState(), TableState::kShown);

  // A scan started while Shown reuses the window and keeps it in the topmost band while
  // it runs; the band is left when the scan ends.
  kestro::test::Press(*window);  // Finished -> Start
  bool topmostDuringScan = false;
  steps.Add([&] { topmostDuringScan = fromFile->windowFlags() & Qt::WindowStaysOnTopHint; });
  QVERIFY(steps.Scan(*window));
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
  auto options = TestOptions(folder);
  ScanSteps steps(options);
  auto window = ReadyWindow(options);
  QVERIFY(window);
  QPointer<TableWindow> reused;
  kestro::test::StopAScanThatReusesTheTableThenScanAll(*window, steps, reused);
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
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), "(D)Kestro", 40, stored, frequency, kestro::Language::kEnglish).ok());

  auto window = ReadyWindow(folder);
  QVERIFY(window);
  kestro::test::Press(*window);  // (none): its counts stay in memory
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  window->tableWindow()->close();
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  QVERIFY(TableButton(*window)->isEnabled());
  kestro::test::Press(*window);  // Finished -> Start
  DealBox(*window)->setText(QStringLiteral("0"));
  kestro::test::Press(*window);
  QVERIFY(!window->Scanning());

  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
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
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  kestro::test::Press(*window);  // writes (D)Kestro.dat
  QCOMPARE(window->tableWindow()->windowTitle(), QStringLiteral("Table(D)Kestro"));
  window->tableWindow()->close();
  kestro::test::Press(*window);
  QTest::mouseClick(OptionOff(*window, 1), Qt::LeftButton);
  kestro::test::Press(*window);  // (none), table shown during the scan
  QPointer<TableWindow> none = window->tableWindow();
  QCOMPARE(none->windowTitle(), QStringLiteral("Table(none)Kestro"));
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);  // Closed, found: restored
  QCOMPARE(window->tableState(), TableState::kClosed);
  QCOMPARE(window->tableWindow(), none.data());
  // Closed and gone, Show Table builds one from the file: Shown.
  none->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  none = window->tableWindow();
  QCOMPARE(none->windowTitle(), QStringLiteral("Table(none)Kestro"));
  QCOMPARE(window->tableState(), TableState::kShown);
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  QCOMPARE(window->tableState(), TableState::kClosed);
  const QString before = none->Cell(1, 25);
  QVERIFY(none->isVisible());
  // The new options have a file: a second window with their caption.
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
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
  window->ui().commentTopic = kestro::ui::CommentTopic::kHcpGraph;
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  kestro::test::Press(*window);  // the scan's table, in Japanese
  TableWindow* table = window->tableWindow();
  QCOMPARE(table->hideButton()->text(), QStringLiteral("表を隠す"));
  QCOMPARE(table->commentButton()->text(), QStringLiteral("集計表の説明"));
  QCOMPARE(table->commentButton()->font().family(), window->ui().fonts.japanese);
  QTest::mouseClick(table->commentButton(), Qt::LeftButton);
  QCOMPARE(window->ui().commentTopic, kestro::ui::CommentTopic::kTable);
  QVERIFY(window->comments().commentWindow() != nullptr);
  QCOMPARE(window->comments().commentWindow()->topic(), kestro::ui::CommentTopic::kTable);
  // A language change leaves the open window as it is.
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(table->hideButton()->text(), QStringLiteral("表を隠す"));
  // Hide Table closes the comment window with the table.
  QTest::mouseClick(table->hideButton(), Qt::LeftButton);
  QVERIFY(window->comments().commentWindow() == nullptr);
  QCOMPARE(window->tableState(), TableState::kClosed);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);  // a new table, in English
  QCOMPARE(window->tableWindow()->hideButton()->text(), QStringLiteral("Hide Table"));
  QCOMPARE(window->tableWindow()->hideButton()->font().family(), QStringLiteral("Arial"));
}

QTEST_MAIN(TableWindowTest)
#include "table_window_test.moc"
