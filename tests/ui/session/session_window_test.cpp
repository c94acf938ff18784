// The session window: the boards of a session, the hand diagram, the tables' results
// equal to the session's own analysis, a pair picked and summed up, both languages, the
// report saved as kestro-session writes it, a file refused with its place, and the
// entry of the main window's menu.
#include <QApplication>
#include <QtTest>
#include <memory>

#include "sessions/session_html.h"
#include "sessions/session_run.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/session/session_window.h"

using kestro::test::ProgramFolder;
using kestro::test::TestDataPath;
using kestro::ui::MainWindow;
using kestro::ui::SessionWindow;

// The tests share no data: each makes its own window, and a folder where it needs one, so they can
// run singly or in another order.
class SessionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsEveryBoardAndTable();
  void picksAPairAndSavesTheReport();
  void refusedFileSaysWhere();
  void openedFromTheMenu();
};

namespace {

// The session behind three of the tests: 4 boards, 14 results and 10 pairs. Their expected texts
// and numbers come from this file and change with it.
QStringList PairsSession() { return {TestDataPath(QStringLiteral("sessions/club_pairs.pbn"))}; }

}  // namespace

void SessionWindowTest::showsEveryBoardAndTable() {
  kestro::ui::UiState ui;
  SessionWindow window(ui, PairsSession(), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), 60000);
  QVERIFY2(window.StatusText().startsWith(QStringLiteral("Tuesday Pairs: 4 boards, 14 results, matchpoints")),
           qPrintable(window.StatusText()));
  QCOMPARE(window.windowTitle(), QStringLiteral("Session: Tuesday Pairs"));
  QCOMPARE(window.boardList()->count(), 4);
  QCOMPARE(window.CurrentBoard(), 0);
  QVERIFY(window.BoardHeading().contains(QStringLiteral("North deals")));
  // Board 4: five tables, an adjusted score and one not known, the rest as analysed.
  window.ShowBoard(3);
  // Read once the window is ready. The expected cells are taken from the window's own run, so this
  // checks how results are shown and not whether the analysis is right.
  const kestro::SessionRun& run = *window.Run();
  // The same pointer is used after Retranslate, so a change of language has to refill this table
  // and not put a new one in its place.
  QTableWidget* results = window.resultsTable();
  QCOMPARE(results->rowCount(), 5);
  QCOMPARE(results->item(0, 2)->text(), QStringLiteral("Adjusted (A60): not counted"));
  // 0x2665 is the heart sign: the cell reads four hearts redoubled.
  QCOMPARE(results->item(2, 2)->text(), QStringLiteral("4") + QChar(0x2665) + QStringLiteral("XX"));
  // Row 2 is compared with tables[2], so the rows have to keep the order of the session's tables.
  // Tables that are not counted keep their rows too, or the later ones would shift.
  QCOMPARE(results->item(2, 7)->text(), QString::number(run.session.boards[3].tables[2].scoreNorthSouth));
  QCOMPARE(results->item(2, 12)->text(), QString::number(run.analysis.boards[3].tables[2].field.datum));
  QCOMPARE(results->item(3, 2)->text(), QStringLiteral("Not known: not counted"));

  ui.language = kestro::Language::kJapanese;
  window.Retranslate();
  QCOMPARE(window.windowTitle(), QStringLiteral("セッション: Tuesday Pairs"));
  // A change of language must not send the reader back to the first board.
  QCOMPARE(window.CurrentBoard(), 3);
  QVERIFY(window.BoardHeading().contains(QStringLiteral("ボード 4")));
  QCOMPARE(results->horizontalHeaderItem(0)->text(), QStringLiteral("卓"));
  QCOMPARE(results->item(0, 2)->text(), QStringLiteral("調整スコア (A60): 数えません"));
}

void SessionWindowTest::picksAPairAndSavesTheReport() {
  ProgramFolder folder;
  kestro::ui::UiState ui;
  const QString chosen = folder.file(QStringLiteral("report.html"));
  // Stands in for the save dialog: it takes the first file filter and answers with the path above,
  // so no modal window opens.
  ui.exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList&, int* f, kestro::Language) {
    *f = 0;
    return chosen;
  };
  ui.exportDialogs.confirmReplace = [](QWidget*, const QString&, kestro::Language) { return true; };
  SessionWindow window(ui, PairsSession(), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), 60000);
  QCOMPARE(window.PairCount(), 10);
  // An index counted from 0, not the pair's number: entry 0 is the pair named "1", which FindPair
  // looks up by that name below.
  window.PickPair(0);
  QVERIFY2(window.SummaryText().contains(QStringLiteral("Pair 1 (Cy Cedar - Di Dogwood)")),
           qPrintable(window.SummaryText()));
  // The report saved is the one kestro-session writes for the same pair.
  QCOMPARE(window.SaveReport(), chosen);
  QFile saved(chosen);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // What is on the disk is what the window holds, with nothing changed in writing, such as line
  // ends or the encoding.
  QCOMPARE(bytes.toStdString(), window.ReportHtml());
  kestro::SessionRunOptions options;
  options.files = {PairsSession().front().toStdString()};
  // The report is built a second time from the file itself, without the window, so an error in how
  // the window puts it together cannot hide on both sides.
  kestro::SessionRun run;
  QVERIFY(kestro::RunSession(options, run).ok());
  kestro::SessionReport report;
  // The report keeps pointers into run, which therefore has to live until the report has been
  // formatted.
  report.session = &run.session;
  report.analysis = &run.analysis;
  report.advice = &run.advice;
  kestro::SessionPairId pair;
  QVERIFY(kestro::FindPair(run.session, "1", pair).ok());
  report.pair = kestro::SummarisePair(run.session, run.analysis, pair);
  // The language is given outright here, while the window takes it from its UiState, so the test
  // relies on that starting in English.
  QCOMPARE(bytes.toStdString(), kestro::FormatSessionHtml(report, kestro::Language::kEnglish));
  // The picked pair's rows are marked.
  QVERIFY(window.resultsTable()->item(0, 0)->background().color() != QColor());
}

void SessionWindowTest::refusedFileSaysWhere() {
  ProgramFolder folder;
  QFile bad(folder.file(QStringLiteral("bad.pbn")));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("[Board \"3\"]\n[Dealer \"S\"]\n[Vulnerable \"EW\"]\n"
            "[Deal \"N:A3.J972.AT83.985 T86.QT64.74.AK63 KQ74.3.KQJ92.QJT J952.AK85.65.742\"]\n"
            "[Contract \"4D\"]\n[Declarer \"S\"]\n[Result \"10\"]\n[Score \"NS 620\"]\n");
  // Closed before the window is made, so that the text has left the buffer when the window reads
  // the file.
  bad.close();
  kestro::ui::UiState ui;
  bool told = false;
  SessionWindow window(ui, {bad.fileName()}, 1);
  // Called for a refused file too, while Ready() stays false, so a wait on Ready() would run to
  // its timeout. It is set after the constructor, so the outcome has to arrive later, through the
  // event loop.
  window.onReady = [&] { told = true; };
  QTRY_VERIFY_WITH_TIMEOUT(told, 60000);
  QVERIFY(!window.Ready());
  QVERIFY2(window.StatusText().contains(QStringLiteral("Board 3 (line 5 of ")), qPrintable(window.StatusText()));
  QVERIFY(window.StatusText().contains(QStringLiteral("the score 620")));
  // No board of a refused file is shown.
  QCOMPARE(window.boardList()->count(), 0);
}

void SessionWindowTest::openedFromTheMenu() {
  ProgramFolder folder;
  folder.CopyIn(TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  MainWindow main(options);
  QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
  // Brings the menu's entries up to date before their text and enabled state are read.
  main.menu()->Refresh();
  QCOMPARE(main.menu()->openSession()->text(), QStringLiteral("Open a sessio&n…"));
  QVERIFY(main.menu()->openSession()->isEnabled());
  // Hands over the files directly, past the file dialog that a person would use.
  main.menu()->OpenSessionFiles(PairsSession());
  QPointer<SessionWindow> window = main.menu()->sessionWindow();
  QVERIFY(window != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(window->Ready(), 60000);
  // The language toggle of the main window reaches it.
  main.ui().language = kestro::Language::kJapanese;
  // The menu passes the new language on to the session window, whose title is checked below
  // without a wait.
  main.menu()->Retranslate();
  QCOMPARE(main.menu()->openSession()->text(), QStringLiteral("セッションを開く(&N)…"));
  QCOMPARE(window->windowTitle(), QStringLiteral("セッション: Tuesday Pairs"));
  // A second session goes to the same window.
  main.menu()->OpenSessionFiles({TestDataPath(QStringLiteral("sessions/club_teams.pbn"))});
  QCOMPARE(main.menu()->sessionWindow(), window.data());
  // Ready() has to turn false as soon as the second session is handed over; otherwise this wait
  // would end on the first one, and the list would still have its 4 boards instead of 2.
  QTRY_VERIFY_WITH_TIMEOUT(window->Ready(), 60000);
  QCOMPARE(window->boardList()->count(), 2);
}

QTEST_MAIN(SessionWindowTest)
#include "session_window_test.moc"
