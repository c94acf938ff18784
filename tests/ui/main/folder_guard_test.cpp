// The window and the folder's results: a second window or a scan on the same folder is
// refused naming the window that holds it; a library replaced while the window is open,
// or the other form chosen by the label, is counted before a scan; a tally of part of
// the library says so when it is shown; a set-aside that fails stops the window; only
// the newest table window carries the plain caption.
#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"
#include "ui/table/table_window.h"

using namespace kestro::test;
using kestro::Language;

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;
using kestro::ui::TableWindow;

namespace {

// Builds a window on the folder without starting it; the caller must call Startup and check its
// result. The options replace the font lookup, the web page opener and the environment, so the
// outcome does not hang on the machine the test runs on.
std::unique_ptr<MainWindow> MakeWindow(const QString& folder, Language language = Language::kEnglish,
                                       std::function<bool(const QString&)> folderInUse = nullptr) {
  MainWindow::Options options;
  options.programFolder = folder;
  // The language reaches the window only through this answer: the Japanese font is reported as
  // installed for Japanese, and no font at all for English.
  options.fontInstalled = [language](const QString& family) {
    return language == Language::kJapanese && family == QStringLiteral("ＭＳ ゴシック");
  };
  options.openWebPage = [](const QString&) { return true; };
  options.environment = [](const char*) { return QByteArray(); };
  options.scanPollMilliseconds = 0;
  options.folderInUse = std::move(folderInUse);
  return std::make_unique<MainWindow>(options);
}

// Presses Start until a scan has run to its end.
void ScanToTheEnd(MainWindow& window) {
  // After a finished scan the window is not ready at once, so one press brings it back to ready
  // and the next one scans. A freshly started window needs only the second press.
  if (window.scanState() != kestro::ui::ScanState::kReady) Press(window);
  Press(window);
  // A failing QCOMPARE returns from this helper only; the calling test goes on to its own checks.
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
}

// The first line of a result file holds the number of deals counted. A file that cannot be opened
// gives an empty string, so a comparison with a count fails instead of passing unseen.
QString FirstLine(const ProgramFolder& folder, const QString& name) {
  QFile file(folder.file(name));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.readLine()).trimmed();
}

// The windows under test live in this process, so the holder named in a refusal carries this
// process's own number.
QString ProcessText() { return QStringLiteral("KestroPlay (process %1)").arg(QCoreApplication::applicationPid()); }

// Sorted because topLevelWidgets() promises no order. The plain caption comes first, being the
// beginning of the numbered ones.
QStringList TableCaptions() {
  QStringList captions;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<TableWindow*>(window) != nullptr && window->isVisible()) captions << window->windowTitle();
  captions.sort();
  return captions;
}

}  // namespace

class FolderGuardTest : public QObject {
  Q_OBJECT

 private slots:
  void aSecondWindowIsRefusedNamingTheFirst_data();
  void aSecondWindowIsRefusedNamingTheFirst();
  void aScanIsRefusedWhileTheWindowIsOpen();
  void aReplacedLibraryIsCountedBeforeTheScan();
  void theLabelCountsTheOtherForm();
  void aPartialTallyIsNamedWhenShown_data();
  void aPartialTallyIsNamedWhenShown();
  void aSetAsideThatFailsStopsTheWindow();
  void onlyTheNewestTableHasThePlainCaption();
};

// The words that stand between the holder and the folder's path in each language's refusal.
void FolderGuardTest::aSecondWindowIsRefusedNamingTheFirst_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("words");
  QTest::newRow("English") << 0 << QStringLiteral(" is using the results in ");
  QTest::newRow("Japanese") << 1 << QStringLiteral(" が ");
}

void FolderGuardTest::aSecondWindowIsRefusedNamingTheFirst() {
  QFETCH(int, languageNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, words);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  auto first = MakeWindow(folder.path(), language);
  QCOMPARE(first->Startup(), MainWindow::StartupResult::kReady);
  // Leaves a result file behind, which the third window needs later to have its table button
  // enabled.
  ScanToTheEnd(*first);
  QStringList asked;
  // Called when the folder is held by another. Returning false gives up, and the list keeps each
  // text so that the number of questions can be checked.
  auto second = MakeWindow(folder.path(), language, [&asked](const QString& text) {
    asked << text;
    return false;
  });
  QCOMPARE(second->Startup(), MainWindow::StartupResult::kFolderInUse);
  QCOMPARE(asked.size(), 1);
  QVERIFY2(asked[0].contains(ProcessText() + words + folder.file(QStringLiteral("DataFiles"))), qPrintable(asked[0]));
  QVERIFY(MessageLineOf(*second)->isVisible());
  // A refused window shows its message but no Start button, so it offers no way to scan into the
  // held folder.
  QVERIFY(!StartButton(*second)->isVisible());
  QVERIFY(folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));

  // Tried again once the first has ended, the second starts.
  std::unique_ptr<MainWindow> third = MakeWindow(folder.path(), language, [&first](const QString&) {
    // Destroying the first window inside the question releases the folder, and true asks for
    // another try. The same Startup call then goes on and succeeds.
    first.reset();
    return true;
  });
  QCOMPARE(third->Startup(), MainWindow::StartupResult::kReady);
  // Enabled without a scan in this window: the results of the first one were read from the folder.
  QVERIFY(TableButton(*third)->isEnabled());
}

void FolderGuardTest::aScanIsRefusedWhileTheWindowIsOpen() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QProcess scan;
  // Merged so that the refusal is found whether the program writes it to standard output or to
  // standard error.
  scan.setProcessChannelMode(QProcess::MergedChannels);
  scan.start(QStringLiteral(KESTRO_BIN_DIR "/kestro-scan"), {QStringLiteral("--folder"), folder.path()});
  QVERIFY(scan.waitForFinished(60000));
  const QString output = QString::fromUtf8(scan.readAll());
  QCOMPARE(scan.exitCode(), 1);
  QVERIFY2(output.contains(ProcessText() + QStringLiteral(" is using the results in")), qPrintable(output));
  // The refused scan must end before it writes any results.
  QVERIFY(!folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));
}

// Replaced while the window is open: the first press counts the new library and puts
// its count in the deal box; the next scans all of it.
void FolderGuardTest::aReplacedLibraryIsCountedBeforeTheScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  // Startup counts the library and puts the count in the deal box, so 40 here is the old library's
  // count that the replacement makes stale.
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  Press(*window);
  // This press only counts: no scan ran, the button still says Start, and no result file appears.
  QCOMPARE(window->lastOutcome(), ScanOutcome::kNoScan);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Start"));
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("200"));
  QVERIFY2(MessageLineOf(*window)->text().contains(QStringLiteral("it holds 200 deals now")),
           qPrintable(MessageLineOf(*window)->text()));
  QVERIFY(!folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));
  Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  // The count in the file shows that the scan took the refreshed 200 from the deal box, not the 40
  // read at the start.
  QCOMPARE(FirstLine(folder, QStringLiteral("DataFiles/(none)Kestro.dat")), QStringLiteral("200"));
}

// With both forms in the folder the window starts on Library.bin. Each click on the label changes
// to the other form and counts it, so the deal box goes from 40 to 200 and back to 40.
void FolderGuardTest::theLabelCountsTheOtherForm() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.asc")), QStringLiteral("Library.asc"));
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
  QTest::mouseClick(LibraryLabel(*window), Qt::LeftButton);
  QCOMPARE(LibraryLabel(*window)->text().trimmed(), QStringLiteral("Library.asc"));
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("200"));
  // The 200 in the result file shows that the scan reads the form now chosen, not the one the
  // window started with.
  ScanToTheEnd(*window);
  QCOMPARE(FirstLine(folder, QStringLiteral("DataFiles/(none)Kestro.dat")), QStringLiteral("200"));
  QTest::mouseClick(LibraryLabel(*window), Qt::LeftButton);
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
}

// Both rows expect the same coverage, deals 1 to 120 out of 200, in the wording of each language.
void FolderGuardTest::aPartialTallyIsNamedWhenShown_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("words");
  QTest::newRow("English") << 0 << QStringLiteral("DataFiles/(none)Kestro.dat counts deals 1 to 120 of 200 only.");
  QTest::newRow("Japanese") << 1 << QStringLiteral("DataFiles/(none)Kestro.dat はハンド 1 から 120 まで (全 200 ハンド中)");
}

// A scan of the first deals, shown after a restart from its file: the message line and
// the copied table say what it covers.
void FolderGuardTest::aPartialTallyIsNamedWhenShown() {
  QFETCH(int, languageNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, words);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  {
    // The inner block ends this window before the next one is made; while it lived it would hold
    // the folder and the restart would be refused.
    auto window = MakeWindow(folder.path(), language);
    QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
    // A number below the library's count limits the scan to the first deals, here 120 of 200. The
    // scan still counts as finished.
    DealBox(*window)->setText(QStringLiteral("120"));
    Press(*window);
    QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  }
  auto window = MakeWindow(folder.path(), language);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(TableButton(*window)->isEnabled());
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  QVERIFY(window->tableWindow() != nullptr);
  QVERIFY2(MessageLineOf(*window)->text().contains(words), qPrintable(MessageLineOf(*window)->text()));
  const kestro::ui::TextTable shown = window->tableWindow()->ShownTable();
  // The coverage note is the last row of the shown table; its cells are joined because the words
  // may be spread over several.
  QVERIFY2(shown.last().join(QLatin1Char(' ')).contains(words), qPrintable(shown.last().join(QLatin1Char(' '))));
  // Clears the note left by the table, so the words found after the graph click can only come from
  // the graph.
  window->ShowMessage(QString());
  window->ui().drawing.noPauses = true;
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QVERIFY2(MessageLineOf(*window)->text().contains(words), qPrintable(MessageLineOf(*window)->text()));
}

// The folder holds results for 40 deals but the library now has 200, so Startup has to move the
// old results aside before it can go on. The move is made to fail at creating a directory.
void FolderGuardTest::aSetAsideThatFailsStopsTheWindow() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  {
    auto window = MakeWindow(folder.path());
    QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
    ScanToTheEnd(*window);
  }
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  ::setenv("KESTRO_TEST_MOVE_FAULT", "mkdir", 1);
  auto window = MakeWindow(folder.path());
  // The result is kept and the variable removed before any check: a failing QCOMPARE returns at
  // once and would leave the fault set for the tests that follow.
  const MainWindow::StartupResult result = window->Startup();
  ::unsetenv("KESTRO_TEST_MOVE_FAULT");
  QCOMPARE(result, MainWindow::StartupResult::kResultsNotMoved);
  QVERIFY(!StartButton(*window)->isVisible() && !TableButton(*window)->isVisible());
  QVERIFY2(MessageLineOf(*window)->text().contains(QStringLiteral("could not be moved aside")),
           qPrintable(MessageLineOf(*window)->text()));
  // The old results are still in their place and unchanged, with their count of 40.
  QCOMPARE(FirstLine(folder, QStringLiteral("DataFiles/(none)Kestro.dat")), QStringLiteral("40"));
}

void FolderGuardTest::onlyTheNewestTableHasThePlainCaption() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  // Each scan opens a table of its own and leaves the earlier ones open, so three scans give three
  // captions, the older two numbered.
  for (int scan = 0; scan < 3; ++scan) ScanToTheEnd(*window);
  QCOMPARE(TableCaptions(), (QStringList{QStringLiteral("Table(none)Kestro"), QStringLiteral("Table(none)Kestro [1]"),
                                         QStringLiteral("Table(none)Kestro [2]")}));
  // tableWindow() follows the latest scan, so its caption is the one without a number.
  QCOMPARE(window->tableWindow()->windowTitle(), QStringLiteral("Table(none)Kestro"));
}

QTEST_MAIN(FolderGuardTest)
#include "folder_guard_test.moc"
