// The main window's message line about the results and the cache, in both languages:
// results of another library moved aside at start-up, a cache that covers only part of
// the library, a library with no deals.
#include <QtTest>
#include <memory>

#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/main_window.h"

using namespace kestro::test;
using kestro::Language;

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;

namespace {

// The window's starting language is steered through the font test alone: the MS Gothic family
// counts as installed only when Japanese is wanted, and the environment answers empty, so the
// other case starts in English. Startup() is left to the caller, who checks its result.
std::unique_ptr<MainWindow> MakeWindow(const QString& folder, Language language) {
  MainWindow::Options options;
  options.programFolder = folder;
  options.fontInstalled = [language](const QString& family) {
    return language == Language::kJapanese && family == QStringLiteral("ＭＳ ゴシック");
  };
  options.openWebPage = [](const QString&) { return true; };
  options.environment = [](const char*) { return QByteArray(); };  // no locale of the machine
  options.scanPollMilliseconds = 0;
  return std::make_unique<MainWindow>(options);
}

// A scan of the first deals made without windows, as an earlier run of the program would.
void ScanWithoutWindows(const ProgramFolder& folder, int64_t deals) {
  // Prepares the run files first and scans second, on a state of its own that is gone when the
  // function returns. What the window finds later is therefore only what was left in the folder. A
  // failed check here leaves this function, not the calling test, though the test is still marked
  // as failed.
  auto state = std::make_unique<kestro::RunState>();
  state->folder = folder.fsPath();
  QVERIFY(kestro::PrepareRunFiles(*state));
  kestro::test::NullHooks hooks;
  QCOMPARE(kestro::ScanDeals(*state, hooks, 1, deals), ScanOutcome::kFinished);
  // Closed before the window starts in the same folder, so that this run no longer holds the cache
  // file.
  state->cacheFile.Close();
}

// Library.bin of the fixture's deals repeated up to the given count.
void WriteRepeatedLibrary(const ProgramFolder& folder, const QString& fixture, int deals) {
  QFile in(kestro::test::TestDataPath(fixture));
  QVERIFY(in.open(QIODevice::ReadOnly));
  // The fixture must not be empty, or the loop below would never reach its size.
  const QByteArray records = in.readAll();
  QByteArray library;
  while (library.size() < 26 * deals) library += records;
  QFile out(folder.file(QStringLiteral("Library.bin")));
  QVERIFY(out.open(QIODevice::WriteOnly));
  // The loop may overshoot by part of a fixture, so the surplus is cut at a record boundary:
  // 125000 deals of 26 bytes give exactly 3250000 bytes.
  out.write(library.left(26 * deals));
}

}  // namespace

// Qt Test runs each slot once per row of the _data slot that shares its name. Every test makes its
// own folder and window, so no files or counts pass from one to the next.
class MainWindowMessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void resultsOfAnotherLibraryAreMovedAside_data();
  void resultsOfAnotherLibraryAreMovedAside();
  void swappingBackFitsTheMessageLine_data();
  void swappingBackFitsTheMessageLine();
  void aCacheOfPartOfTheLibraryIsNamed_data();
  void aCacheOfPartOfTheLibraryIsNamed();
  void anEmptyLibraryIsNamed();
};

void MainWindowMessagesTest::resultsOfAnotherLibraryAreMovedAside_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("words");
  QTest::newRow("English") << 0 << QStringLiteral("came from another library (40 deals); they were moved to");
  QTest::newRow("Japanese") << 1 << QStringLiteral("別のライブラリ (40 ハンド) のものでしたので");
}

// Scans 40 deals, then puts a library of 200 in place of the first before the window starts. The
// number in the message and in the folder name is that of the old library, 40, not of the one now
// present.
void MainWindowMessagesTest::resultsOfAnotherLibraryAreMovedAside() {
  QFETCH(int, languageNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, words);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  ScanWithoutWindows(folder, 40);
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  auto window = MakeWindow(folder.path(), language);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(MessageLineOf(*window)->isVisible());
  QVERIFY2(MessageLineOf(*window)->text().contains(words), qPrintable(MessageLineOf(*window)->text()));
  QVERIFY(MessageLineOf(*window)->text().contains(QStringLiteral("DataFiles/Library-40-deals-")));
  // No result of the old library is offered under the new one.
  QVERIFY(!TableButton(*window)->isEnabled() && !GraphButton(*window)->isEnabled() && !HcpGraphButton(*window)->isEnabled());
  // The old result file must be gone from the place where the window looks for results, not just
  // be left unoffered.
  QVERIFY(!folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));
}

void MainWindowMessagesTest::swappingBackFitsTheMessageLine_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("words");
  QTest::newRow("English") << 0 << QStringLiteral("This library's results came back; the other's (200 deals) went to");
  QTest::newRow("Japanese") << 1 << QStringLiteral("このライブラリの結果を戻し, 別のライブラリ (200 ハンド) の結果は");
}

// Back to the first library: the second one's results go aside and the first one's come
// back, said in one message that the line shows whole.
void MainWindowMessagesTest::swappingBackFitsTheMessageLine() {
  QFETCH(int, languageNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, words);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  ScanWithoutWindows(folder, 40);
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first200.bin")), QStringLiteral("Library.bin"));
  // This scan has to come between the two copies of the small library: without it there would be
  // no results of 200 deals for the message to report as moved.
  ScanWithoutWindows(folder, 200);
  folder.CopyIn(kestro::test::TestDataPath(QStringLiteral("first40.bin")), QStringLiteral("Library.bin"));
  auto window = MakeWindow(folder.path(), language);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  const QLabel* line = MessageLineOf(*window);
  QVERIFY2(line->text().contains(words), qPrintable(line->text()));
  QVERIFY(line->text().contains(QStringLiteral(" Library-200-deals-")));
  // heightForWidth() is the height the wrapped text needs at the label's present width. If it were
  // more than the label's height, the end of the message would be cut off.
  QVERIFY2(line->heightForWidth(line->width()) <= line->height(),
           qPrintable(QStringLiteral("%1 > %2 at width %3: ").arg(line->heightForWidth(line->width())).arg(line->height()).arg(line->width()) + line->text()));
  QVERIFY(folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));
}

void MainWindowMessagesTest::aCacheOfPartOfTheLibraryIsNamed_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("words");
  QTest::newRow("English") << 0 << QStringLiteral("The evaluation cache covers deals 1 to 124000 of 125000");
  QTest::newRow("Japanese") << 1 << QStringLiteral("評価キャッシュはハンド 1 から 124000 まで (全 125000 ハンド中)");
}

void MainWindowMessagesTest::aCacheOfPartOfTheLibraryIsNamed() {
  QFETCH(int, languageNumber);
  const Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, words);
  ProgramFolder folder;
  WriteRepeatedLibrary(folder, QStringLiteral("first200.bin"), 125'000);
  // Stops 1000 deals short of the library's end, so the cache is usable but lacks deals 124001 to
  // 125000.
  ScanWithoutWindows(folder, 124000);
  auto window = MakeWindow(folder.path(), language);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(window->run().cache.cacheMode);
  // Start-up accepts the short cache without a word; the message comes only with the scan that the
  // press below starts.
  QVERIFY(MessageLineOf(*window)->isHidden());
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QVERIFY(MessageLineOf(*window)->isVisible());
  QVERIFY2(MessageLineOf(*window)->text().contains(words), qPrintable(MessageLineOf(*window)->text()));
}

void MainWindowMessagesTest::anEmptyLibraryIsNamed() {
  ProgramFolder folder;
  // Creates a file of zero bytes. The library is thus present but holds no record, and start-up
  // ends in kReady, not in kLibraryNotFound.
  QFile(folder.file(QStringLiteral("Library.bin"))).open(QIODevice::WriteOnly);
  auto window = MakeWindow(folder.path(), Language::kEnglish);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  // The deal box as start-up left it (the library's 0 deals), then a number.
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("0"));
  // With no deals in the library the outcome is the same whether the box asks for 0 or for 5, so
  // the number typed does not matter here.
  for (const QString& deals : {QStringLiteral("0"), QStringLiteral("5")}) {
    DealBox(*window)->setText(deals);
    kestro::test::Press(*window);
    QCOMPARE(window->lastOutcome(), ScanOutcome::kNothingToScan);
    QVERIFY2(MessageLineOf(*window)->text().contains(QStringLiteral("Library.bin holds no deals")),
             qPrintable(MessageLineOf(*window)->text()));
    QCOMPARE(StartButton(*window)->text(), QStringLiteral("Stopped"));
    kestro::test::Press(*window);  // back to Start
  }
  // Nothing was scanned, so neither a result file nor the frequency file may appear.
  QVERIFY(!folder.exists(QStringLiteral("DataFiles/(none)Kestro.dat")));
  QVERIFY(!folder.exists(QStringLiteral("DataFiles/HCPfreq.dat")));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowMessagesTest)
#include "main_window_messages_test.moc"
