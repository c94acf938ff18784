// The main window as the user drives it: start-up paths, option clicks and the button
// rules, the language, scans by clicks with stop and restart, the deal box.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "scan/run_files.h"
#include "tally/result_files.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/graphs/graphs.h"
#include "ui/main/main_window.h"
#include "ui/shared/window_services.h"

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::test::ScanSteps;
using kestro::ui::MainWindow;
using kestro::ui::ScanState;
using namespace kestro::test;
using kestro::ui::TableState;

namespace {

// Stands in for the browser: it records the addresses the window asks for and decides whether
// opening them succeeds. The options keep a plain pointer to it, so it must outlive the window.
struct Pages {
  QStringList opened;
  bool browserWorks = true;
};

// Cuts the window off from the machine: locale, fonts and browser are answered by the lambdas
// below. Tests that act in the middle of a scan call this directly, because ScanSteps has to be
// given the options before the window is built from them.
MainWindow::Options MakeOptions(const QString& folder, Pages* pages = nullptr, bool japaneseFont = false,
                                int libraryWait = 3000, QMap<QByteArray, QByteArray> environment = {}) {
  MainWindow::Options options;
  options.programFolder = folder;
  // The map is copied into the lambda, so the caller's may go. A name that is not in it gives an
  // empty value, never the machine's own setting.
  options.environment = [environment](const char* name) { return environment.value(name); };
  options.fontInstalled = [japaneseFont](const QString& family) {
    return japaneseFont && family == QStringLiteral("ＭＳ ゴシック");
  };
  // Without a Pages object each request counts as opened and leaves no trace.
  options.openWebPage = [pages](const QString& address) {
    if (pages == nullptr) return true;
    pages->opened << address;
    return pages->browserWorks;
  };
  options.libraryWaitMilliseconds = libraryWait;
  options.scanPollMilliseconds = 0;
  return options;
}

// Only builds the window; each test calls Startup() itself, since its result is part of what is
// checked.
std::unique_ptr<MainWindow> MakeWindow(const QString& folder, Pages* pages = nullptr, bool japaneseFont = false,
                                       int libraryWait = 3000, QMap<QByteArray, QByteArray> environment = {}) {
  return std::make_unique<MainWindow>(MakeOptions(folder, pages, japaneseFont, libraryWait, environment));
}

// Joins the pieces of text painted on the window in their order, with nothing put between lines.
// Expected texts of two lines therefore run straight on from one line to the next.
QString PrintedText(const MainWindow& window) {
  QString text;
  for (const auto& run : window.printer().runs()) text += run.text;
  return text;
}

// Lists the class names of direct children that are really on the screen. isVisible() is false for
// a child of a window not yet shown, so this says something only after the window appeared.
QStringList VisibleChildren(const MainWindow& window) {
  QStringList names;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) names << child->metaObject()->className();
  return names;
}

// Writes the result file of a key (and HCPfreq.dat when it is missing).
void WriteResult(const ProgramFolder& folder, const std::string& key, bool withHcpFrequency = true) {
  kestro::TrickTally tally{};
  tally.Clear();
  kestro::HcpFrequency frequency{};
  frequency[20] = 1;  // frequencies of no deal are not written
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), key, 40, tally, frequency, kestro::Language::kEnglish).ok());
  // WriteScanResults has just seen to both files, so the case without frequencies is made by
  // deleting one afterwards. That also takes away a HCPfreq.dat left by an earlier call.
  if (!withHcpFrequency) QFile::remove(folder.file(QStringLiteral("DataFiles/HCPfreq.dat")));
}

// Asks for the bold face and the exact colour together. A widget's palette answers for its present
// state, so on a disabled button this reads the colour of the disabled state.
bool Highlighted(QPushButton* button) {
  return button->font().bold() && button->palette().color(QPalette::Button) == QColor(240, 250, 255);
}

}  // namespace

// Drives the real window with mouse clicks and reads the result from its captions, its run state
// and the files in a folder made for each test. Steps added to ScanSteps run at checkpoints inside
// a scan; they are the way to click while the scan is under way.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void archiveFolderTest_data();
  void archiveFolderTest();
  void startupReady_data();
  void startupReady();
  void startupStopsInArchiveFolder();
  void startupArchiveFolderInJapanese();
  void startupMissingLibrary();
  void endDuringLibraryWaitOpensNoPage();
  void noBrowserIsSaidInTheWindow();
  void libraryLabelSwitchesForm();
  void buttonRulesFollowResultFiles();
  void optionsLockedDuringScan();
  void languageToggle();
  void startsInJapaneseWithTheFont();
  void startupLanguage_data();
  void startupLanguage();
  void scanByClicksWithStopAndRestart();
  void stopWithTheDefaultEventInterval();
  void dealBoxRefusal_data();
  void dealBoxRefusal();
  void dealBoxZero();
  void scanFailureIsShownAndWindowStaysUsable();
  void endDuringScanStopsIt();
  void startStopStartWhileTheScanEndsBeginsNoSecondScan();
  void optionTitleOpensHelp();
};

// The rows fix the rule as "tmp" or "zip" anywhere in the path, in any case. "UnZipped" fires
// because it contains "zip"; "Temp" does not, because the e parts the t from the m.
void MainWindowTest::archiveFolderTest_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("fires");
  QTest::newRow("Tmp folder") << "/home/user/Tmp/kestro" << true;
  QTest::newRow("zip in a word") << "/home/user/UnZipped/kestro" << true;
  QTest::newRow("ZIP upper case") << "/data/KESTROPLAY.ZIP/x" << true;
  QTest::newRow("Temp only") << "/home/user/Temp/kestro" << false;
  QTest::newRow("plain") << "/home/user/bridge/kestro" << false;
}

void MainWindowTest::archiveFolderTest() {
  QFETCH(QString, folder);
  QFETCH(bool, fires);
  QCOMPARE(kestro::ui::IsArchiveOrTemporaryFolder(folder), fires);
}

// When both forms are there the binary one is chosen. The labels end in a blank after start-up;
// libraryLabelSwitchesForm shows them without it once the label has been clicked.
void MainWindowTest::startupReady_data() {
  QTest::addColumn<bool>("binary");
  QTest::addColumn<bool>("text");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("deals");
  QTest::newRow("binary only") << true << false << " Library.bin " << "40";
  QTest::newRow("text only") << false << true << " Library.asc " << "40";
  QTest::newRow("both") << true << true << " Library.bin " << "40";
}

// Start-up with a library present, checked in full: title, label, deal count, captions, options
// and buttons. The folder holds no results, so the result buttons must be off.
void MainWindowTest::startupReady() {
  QFETCH(bool, binary);
  QFETCH(bool, text);
  QFETCH(QString, label);
  QFETCH(QString, deals);
  ProgramFolder folder;
  if (binary) folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  if (text) folder.CopyIn(kestro::test::TestDataPath("first40.asc"), "Library.asc");
  // A cache too short to use is deleted at start-up.
  QFile::remove(folder.file("DataFiles"));
  QDir().mkpath(folder.file("DataFiles"));
  {
    // The inner block destroys the QFile before the window exists, so the bytes are on disk and
    // the file is closed when start-up judges it.
    QFile cache(folder.file("DataFiles/Kestro.bin"));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    cache.write(QByteArray(999'999, '\0'));
  }
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(window->windowTitle(), QStringLiteral(" Kestro based on Ginsberg's Double-Dummy Library Ver 1.2"));
  // Start-up makes the program folder the current directory of the whole process, so each later
  // window in this run changes it again.
  QCOMPARE(QDir::current().absolutePath(), QDir(folder.path()).absolutePath());
  QVERIFY(window->isVisible());
  QVERIFY(LibraryLabel(*window)->isVisible());
  QCOMPARE(LibraryLabel(*window)->text(), label);
  QCOMPARE(DealBox(*window)->text(), deals);
  QVERIFY(!folder.exists("DataFiles/Kestro.bin"));
  // The deleted cache must not be counted on either: the run state has to agree with the folder.
  QVERIFY(!window->run().cache.cacheMode);
  // Text is painted straight on the window only when start-up cannot go on, so here nothing may
  // have been printed.
  QVERIFY(window->printer().runs().isEmpty());
  // Design captions stay until the language is first switched.
  QCOMPARE(OptionTitle(*window, 5)->text(), QStringLiteral("FourAces"));
  QCOMPARE(EndButton(*window)->text(), QStringLiteral("End"));
  QCOMPARE(LanguageLabel(*window)->text(), QStringLiteral("English"));
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph"));
  for (QPushButton* button : {GraphButton(*window), TableButton(*window), HcpGraphButton(*window)})
    QVERIFY(!button->isEnabled());
  // The seven options all start OFF, and of each pair exactly one button is checked.
  for (int i = 1; i <= 7; ++i) QVERIFY(OptionOff(*window, i)->isChecked() && !OptionOn(*window, i)->isChecked());
  QVERIFY(!DownloadButton(*window)->isVisible());
  QVERIFY(!FileList(*window)->isVisible());
  QCOMPARE(window->tableState(), TableState::kClosed);
}

// The library is in place, so the folder's name is the only reason to stop. Start-up has to show
// the advice and leave just the End button to press.
void MainWindowTest::startupStopsInArchiveFolder() {
  ProgramFolder folder(QStringLiteral("KestroPlay.zip.d"));
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kArchiveFolder);
  // The list holds a single name, so exactly one direct child is visible; the next check makes
  // sure that it is the End button.
  QCOMPARE(VisibleChildren(*window), QStringList{"QPushButton"});
  QVERIFY(EndButton(*window)->isVisible());
  QCOMPARE(PrintedText(*window), QStringLiteral("   Put KestroPlay in a folder whose path holds neither \"tmp\" nor \"zip\","
                                                "   then start kestroplay from there."));
  // Two lines; every dot (and comma) bold, nothing else.
  const auto& runs = window->printer().runs();
  // Runs on the same line share their y position, so the number of different values is the number
  // of lines.
  QSet<double> lines;
  int boldDots = 0;
  for (const auto& run : runs) {
    lines.insert(run.position.y());
    // A dot or comma has to be a run of its own to have its own font. The text holds one of each,
    // the comma that ends the first line and the full stop that ends the second, which makes the 2
    // expected below.
    const bool dot = run.text == "." || run.text == ",";
    QCOMPARE(run.font.bold(), dot);
    boldDots += dot;
  }
  QCOMPARE(boldDots, 2);
  QCOMPARE(lines.size(), 2);
  QVERIFY(runs.first().position.y() > 0);
  // The library was never looked at.
  QVERIFY(!LibraryLabel(*window)->isVisible());
  // The box is filled from the library's deal count, so an empty box shows that start-up returned
  // before that step.
  QCOMPARE(DealBox(*window)->text(), QString());
}

// No library is copied in, yet the result is kArchiveFolder: the folder is judged before the
// library is looked for. The Japanese advice takes three lines where the English takes two.
void MainWindowTest::startupArchiveFolderInJapanese() {
  ProgramFolder folder(QStringLiteral("tmp"));
  auto window = MakeWindow(folder.path(), nullptr, /*japaneseFont=*/true);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kArchiveFolder);
  QSet<double> lines;
  for (const auto& run : window->printer().runs()) {
    lines.insert(run.position.y());
    // Compared with the family the window itself holds for Japanese, so the test does not repeat
    // the name.
    QCOMPARE(run.font.family(), window->ui().fonts.japanese);
  }
  QCOMPARE(lines.size(), 3);
  QVERIFY(PrintedText(*window).contains(QStringLiteral("kestroplay を実行して下さい。")));
}

// With no library, start-up waits for the time given in the options, then prints the message and
// opens the page that tells how to get one. It does so once, in the language of the window.
void MainWindowTest::startupMissingLibrary() {
  ProgramFolder folder;
  Pages pages;
  auto window = MakeWindow(folder.path(), &pages, false, 100);
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  // Only the lower bound is checked, which a slow machine cannot break; it shows that the wait was
  // not skipped.
  QVERIFY(timer.elapsed() >= 100);
  QCOMPARE(PrintedText(*window), QStringLiteral("   Library File \"Library.bin\" is not found."));
  // The bold rule of the archive message holds here too. The dot inside "Library.bin" falls under
  // it as well as the one that ends the sentence.
  for (const auto& run : window->printer().runs()) QCOMPARE(run.font.bold(), run.text == ".");
  QCOMPARE(VisibleChildren(*window), QStringList{"QPushButton"});
  QCOMPARE(pages.opened.size(), 1);
  QVERIFY2(pages.opened[0].endsWith(QStringLiteral("/pages/GetLibrary.HTML")), qPrintable(pages.opened[0]));
  // The page opened, so the message line has nothing to add; noBrowserIsSaidInTheWindow is the
  // opposite case.
  QVERIFY(MessageLineOf(*window)->isHidden());
  // The Japanese page and message in Japanese.
  ProgramFolder other;
  Pages japanesePages;
  auto japanese = MakeWindow(other.path(), &japanesePages, true, 10);
  QCOMPARE(japanese->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  // value(0) gives an empty string when no page was opened, so the check then fails cleanly where
  // an index would go out of range. The Japanese page ends in .htm, the English one in .HTML.
  QVERIFY(japanesePages.opened.value(0).endsWith(QStringLiteral("GetLibrary.htm")));
  QCOMPARE(PrintedText(*japanese), QStringLiteral("   ライブラリ･ファイル \"Library.bin\" が見つかりません。"));
}

void MainWindowTest::endDuringLibraryWaitOpensNoPage() {
  ProgramFolder folder;
  Pages pages;
  auto window = MakeWindow(folder.path(), &pages, false, 5000);
  // The click arrives while Startup() is still running, which works only because the wait lets
  // events through. With the window as context the timer is dropped if the window goes first.
  QTimer::singleShot(50, window.get(), [&] { QTest::mouseClick(EndButton(*window), Qt::LeftButton); });
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kEnded);
  // Far below the 5000 ms of the wait, so the click must have cut it short.
  QVERIFY(timer.elapsed() < 2000);
  QVERIFY(window->Ended());
  // Ending is not the same as giving up on the library: the page must not open behind a user who
  // has left.
  QVERIFY(pages.opened.isEmpty());
  QVERIFY(!window->isVisible());
}

// When the browser cannot be started, the window shows the address itself, so the user can still
// reach the page.
void MainWindowTest::noBrowserIsSaidInTheWindow() {
  ProgramFolder folder;
  Pages pages;
  pages.browserWorks = false;
  auto window = MakeWindow(folder.path(), &pages, false, 1);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  QVERIFY(MessageLineOf(*window)->isVisible());
  QVERIFY(MessageLineOf(*window)->text().contains(QStringLiteral("GetLibrary.HTML")));
  QVERIFY(EndButton(*window)->isVisible());
  // The hidden download button opens the download page of the language.
  DownloadButton(*window)->click();
  // The list already holds the library page from start-up, so the newest entry is the one to
  // check. The button was pressed with click(), which needs an enabled button but not a visible
  // one.
  QVERIFY(pages.opened.last().endsWith(QStringLiteral("/pages/DownloadGinsberg.HTML")));
}

// Both forms must be in the folder for the label to switch between them. The record length has to
// follow the label, 89 bytes for text and 26 for binary, or the scan would read deals at wrong
// offsets; the deal count stays 40.
void MainWindowTest::libraryLabelSwitchesForm() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  folder.CopyIn(kestro::test::TestDataPath("first40.asc"), "Library.asc");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(LibraryLabel(*window), Qt::LeftButton);
  QCOMPARE(LibraryLabel(*window)->text(), QStringLiteral(" Library.asc"));
  QCOMPARE(window->run().library.recordLength, 89);
  QTest::mouseClick(LibraryLabel(*window), Qt::LeftButton);
  QCOMPARE(LibraryLabel(*window)->text(), QStringLiteral(" Library.bin"));
  QCOMPARE(window->run().library.recordLength, 26);
  QCOMPARE(DealBox(*window)->text(), QStringLiteral("40"));
}

// Result files exist for (none), (DL) and (S) only. The clicks lead through keys with and without
// a file, and after each one the buttons have to match the files on disk.
void MainWindowTest::buttonRulesFollowResultFiles() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  QDir().mkpath(folder.file("DataFiles"));
  WriteResult(folder, "(none)Kestro");
  WriteResult(folder, "(DL)Kestro");
  WriteResult(folder, "(S)Kestro");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(GraphButton(*window)->isEnabled() && TableButton(*window)->isEnabled() && HcpGraphButton(*window)->isEnabled());
  QVERIFY(Highlighted(GraphButton(*window)) && Highlighted(TableButton(*window)));
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph for (none)"));

  // D alone has no result file: graph and table off, caption back, face and colour kept.
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  // The key joins the letters of the options that are on with "Kestro", and it is also the name of
  // the result file without its ending.
  QCOMPARE(window->run().optionNames.resultKey, std::string("(D)Kestro"));
  QVERIFY(!GraphButton(*window)->isEnabled() && !TableButton(*window)->isEnabled());
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph"));
  QVERIFY(Highlighted(GraphButton(*window)));
  // HCPfreq.dat is one file for all keys, so the HCP graph does not depend on the options chosen.
  QVERIFY(HcpGraphButton(*window)->isEnabled());
  // DL has one.
  QTest::mouseClick(OptionOn(*window, 2), Qt::LeftButton);
  QVERIFY(GraphButton(*window)->isEnabled() && TableButton(*window)->isEnabled());
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph for (DL)"));
  // Back to none by the OFF buttons.
  QTest::mouseClick(OptionOff(*window, 1), Qt::LeftButton);
  // After the first of these clicks only option 2 is on, a choice that has no result file either;
  // the check waits for the second click.
  QTest::mouseClick(OptionOff(*window, 2), Qt::LeftButton);
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph for (none)"));

  // Without HCPfreq.dat the table stays off even with a result file.
  QFile::remove(folder.file("DataFiles/HCPfreq.dat"));
  // The table needs both files and the graph only the result file, which is why the two buttons
  // part here.
  QTest::mouseClick(OptionOn(*window, 3), Qt::LeftButton);
  QVERIFY(GraphButton(*window)->isEnabled());
  QVERIFY(!TableButton(*window)->isEnabled());
  QVERIFY(HcpGraphButton(*window)->isEnabled());  // never disabled here

  // In Japanese the graph caption of a present result file.
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  // Off and on again, so that the caption comes from an option click. The language switch words it
  // differently, as languageToggle shows.
  QTest::mouseClick(OptionOff(*window, 3), Qt::LeftButton);
  QTest::mouseClick(OptionOn(*window, 3), Qt::LeftButton);
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("グラフを描く (S)"));
  QCOMPARE(GraphButton(*window)->font().family(), window->ui().fonts.japanese);
  // Options 3 and 4 together have no result file, so the caption loses its key in Japanese as it
  // does in English.
  QTest::mouseClick(OptionOn(*window, 4), Qt::LeftButton);
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("グラフを描く"));
}

void MainWindowTest::optionsLockedDuringScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  MainWindow::Options options = MakeOptions(folder.path());
  // The order of these three lines matters: ScanSteps is given the options first, and the window
  // is built from them afterwards.
  ScanSteps steps(options);
  MainWindow window(options);
  QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(OptionOn(window, 2), Qt::LeftButton);
  steps.Add([&] {
    // The button of the choice in force stays enabled and its partner is locked, so the choice
    // remains readable. Option 2 is on and option 1 is off, which covers both directions.
    QVERIFY(OptionOn(window, 2)->isEnabled() && !OptionOff(window, 2)->isEnabled());
    QVERIFY(!OptionOn(window, 1)->isEnabled() && OptionOff(window, 1)->isEnabled());
    QVERIFY(!LanguageLabel(window)->isEnabled() && !LibraryLabel(window)->isEnabled());
    QVERIFY(!GraphButton(window)->isEnabled() && !TableButton(window)->isEnabled());
    // Stop, End and the help titles must go on working, since they do not change what is being
    // counted.
    QVERIFY(StartButton(window)->isEnabled() && EndButton(window)->isEnabled() && OptionTitle(window, 1)->isEnabled());
    // A click on a locked language label changes nothing.
    QTest::mouseClick(LanguageLabel(window), Qt::LeftButton);
    QCOMPARE(window.ui().language, kestro::Language::kEnglish);
    // Nor does a click on the choice in force: the table stays the scan's, and the
    // counts the scan is making are not replaced by a file's.
    QTest::mouseClick(OptionOn(window, 2), Qt::LeftButton);
    QCOMPARE(window.tableState(), TableState::kShown);
    QVERIFY(!GraphButton(window)->isEnabled());
  });
  QVERIFY(steps.Scan(window));
  // The checks above run only if the scan reached the step. Without this count a step that never
  // ran would pass unnoticed.
  QCOMPARE(steps.done(), size_t{1});
  QCOMPARE(StartButton(window)->text(), QStringLiteral("Finished"));
  // All locks must be lifted again, for the choice in force as well as for the other one.
  for (int i = 1; i <= 7; ++i) QVERIFY(OptionOn(window, i)->isEnabled() && OptionOff(window, i)->isEnabled());
  QVERIFY(LanguageLabel(window)->isEnabled() && LibraryLabel(window)->isEnabled());
}

// Switches to Japanese and back and checks the texts each time, with scans in between to show that
// the start button works under either caption.
void MainWindowTest::languageToggle() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(window->ui().language, kestro::Language::kJapanese);
  QCOMPARE(LanguageLabel(*window)->text(), QStringLiteral("Japanese"));
  const QStringList japanese = {"ダミー点", "長さ点", "絵札シングルトン", "絵札のダブルトン",
                                "エース 4 枚", "エース無しの手", "デクのハンドを限定する"};
  for (int i = 1; i <= 7; ++i) {
    // Options are numbered from 1 and the list from 0, hence the shift by one.
    QCOMPARE(OptionTitle(*window, i)->text(), japanese[i - 1]);
    // font() reports the family that was asked for, not the one Qt found to draw with, so this
    // holds on a machine without that font.
    QCOMPARE(OptionTitle(*window, i)->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  }
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("開 始"));
  QCOMPARE(EndButton(*window)->text(), QStringLiteral("終了"));
  QCOMPARE(DealBoxFrame(*window)->title(), QStringLiteral("調べるハンドの個数"));
  QCOMPARE(TableButton(*window)->text(), QStringLiteral("表を見る"));
  QCOMPARE(HcpGraphButton(*window)->text(), QStringLiteral("グラフ [補足]"));
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("グラフを見る (none)"));
  // A scan runs from the Japanese start text, and a press after it brings that back.
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Finished"));
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("開 始"));
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Finished"));

  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(LanguageLabel(*window)->text(), QStringLiteral("English"));
  // The English texts set by the switch are not the design captions seen at start-up: "Four Aces"
  // now has a blank, and "END" is in capitals.
  QCOMPARE(OptionTitle(*window, 5)->text(), QStringLiteral("Four Aces"));
  QCOMPARE(EndButton(*window)->text(), QStringLiteral("END"));
  // The switch replaces "Finished" by the start text, so the single press below scans at once with
  // no press spent on restoring the caption.
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Start"));
  QCOMPARE(DealBoxFrame(*window)->title(), QStringLiteral("Deals to be Scanned"));
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph for (none)"));
  QCOMPARE(OptionTitle(*window, 1)->font().family(), QStringLiteral("Arial"));
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Finished"));
}

// The installed font alone decides here, as the environment is empty. Clicking the label must then
// lead to the same English texts as a switch back from Japanese.
void MainWindowTest::startsInJapaneseWithTheFont() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path(), nullptr, true);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(LanguageLabel(*window)->text(), QStringLiteral("Japanese"));
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("開 始"));
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(OptionTitle(*window, 5)->text(), QStringLiteral("Four Aces"));
  QCOMPARE(EndButton(*window)->text(), QStringLiteral("END"));
  // Here no family is literally named so: the real test starts in English.
  QVERIFY(!kestro::ui::FontInstalled(QStringLiteral("ｍｓ ゴシック")));
}

// LC_ALL goes before LC_MESSAGES and that before LANG, and an empty value passes the choice on to
// the next. With LC_ALL "C" and LANG "ja_JP.UTF-8" the answer is English. The encoding after the
// dot does not matter, and a bare "ja" is enough.
void MainWindowTest::startupLanguage_data() {
  QTest::addColumn<bool>("font");
  QTest::addColumn<QByteArray>("lcAll");
  QTest::addColumn<QByteArray>("lcMessages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<bool>("japanese");
  QTest::newRow("English system") << false << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << false;
  QTest::newRow("nothing set") << false << QByteArray() << QByteArray() << QByteArray() << false;
  QTest::newRow("LANG Japanese, IPA fonts") << false << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8")
                                            << true;
  QTest::newRow("LC_MESSAGES Japanese") << false << QByteArray() << QByteArray("ja_JP.eucJP")
                                        << QByteArray("en_US.UTF-8") << true;
  QTest::newRow("LC_ALL Japanese") << false << QByteArray("ja") << QByteArray() << QByteArray("C") << true;
  QTest::newRow("LC_ALL C over LANG Japanese") << false << QByteArray("C") << QByteArray()
                                               << QByteArray("ja_JP.UTF-8") << false;
  QTest::newRow("LC_MESSAGES English over LANG Japanese")
      << false << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("ja_JP.UTF-8") << false;
  // The font outweighs the locale: an English LANG still gives a Japanese start.
  QTest::newRow("the font, English locale") << true << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8")
                                            << true;
}

void MainWindowTest::startupLanguage() {
  QFETCH(bool, font);
  QFETCH(QByteArray, lcAll);
  QFETCH(QByteArray, lcMessages);
  QFETCH(QByteArray, lang);
  QFETCH(bool, japanese);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  QMap<QByteArray, QByteArray> environment;
  // Rows store an empty value for a variable they do not set. The lookup gives the same empty
  // value for a missing name, so the two cases are alike to the window.
  environment["LC_ALL"] = lcAll;
  environment["LC_MESSAGES"] = lcMessages;
  environment["LANG"] = lang;
  auto window = MakeWindow(folder.path(), nullptr, font, 3000, environment);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(window->ui().language, japanese ? kestro::Language::kJapanese : kestro::Language::kEnglish);
  QCOMPARE(LanguageLabel(*window)->text(), japanese ? QStringLiteral("Japanese") : QStringLiteral("English"));
  QCOMPARE(StartButton(*window)->text(), japanese ? QStringLiteral("開 始") : QStringLiteral("Start"));
  // A Japanese start is the switch itself: a scan runs from its start text.
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
}

// One window goes through a stopped scan, a press that only resets, and a full scan. Its counts
// are then compared with a scan made without windows and with the cells of the table.
void MainWindowTest::scanByClicksWithStopAndRestart() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  MainWindow::Options options = MakeOptions(folder.path());
  ScanSteps steps(options);
  auto window = std::make_unique<MainWindow>(options);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);

  // Stop: the press is seen at the next checkpoint, deal 10, which is not evaluated.
  QStringList seenAtCheckpoint;
  // Runs inside the scan, at its first checkpoint. The captions are noted before the click because
  // the click changes them.
  steps.Add([&] {
    seenAtCheckpoint << StartButton(*window)->text() << ProgressLabel(*window)->text();
    QTest::mouseClick(StartButton(*window), Qt::LeftButton);
    QCOMPARE(StartButton(*window)->text(), QStringLiteral("Stopped"));
  });
  QVERIFY(steps.Scan(*window));
  QCOMPARE(seenAtCheckpoint, (QStringList{"Working", "10"}));
  QCOMPARE(window->lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Stopped"));
  // The label showed 10 at the checkpoint and goes back to 9, the last deal that was really
  // counted.
  QCOMPARE(ProgressLabel(*window)->text(), QStringLiteral("9"));
  // Partial counts must not reach the disk, where they would pass for the result of a whole scan;
  // without the file the graph button stays off too.
  QVERIFY(!folder.exists("DataFiles/(D)Kestro.dat"));
  QVERIFY(!GraphButton(*window)->isEnabled());
  QVERIFY(OptionOn(*window, 3)->isEnabled());

  // The next press only restores the start text; the one after scans from deal 1.
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Start"));
  // The outcome belongs to the last press, not to the last scan: a press that only restores the
  // caption replaces kStopped by kNoScan.
  QCOMPARE(window->lastOutcome(), ScanOutcome::kNoScan);
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Finished"));
  QCOMPARE(ProgressLabel(*window)->text(), QStringLiteral("40"));
  QVERIFY(folder.exists("DataFiles/(D)Kestro.dat"));
  QVERIFY(folder.exists("DataFiles/HCPfreq.dat"));
  QVERIFY(folder.exists("DataFiles/Kestro.bin"));
  QVERIFY(GraphButton(*window)->isEnabled() && TableButton(*window)->isEnabled() && HcpGraphButton(*window)->isEnabled());
  QCOMPARE(GraphButton(*window)->text(), QStringLiteral("View Graph for (D)"));
  // The graph buttons reach the graph windows; an option click closes the HCP graph.
  window->ui().drawing.noPauses = true;
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);
  QTest::mouseClick(HcpGraphButton(*window), Qt::LeftButton);
  QVERIFY(window->graphs().HcpWindow() != nullptr);
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  // A window closed with deleteLater() goes only when its deferred delete is handled, and no event
  // loop of the test does that here. The next check accepts either a deleted window or a hidden
  // one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window->graphs().HcpWindow() == nullptr || !window->graphs().HcpWindow()->isVisible());
  // The option clicks close the HCP graph only; the probability graph opened earlier has to stay.
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);

  // The window's counts are those of a scan without windows.
  ProgramFolder reference;
  reference.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto state = std::make_unique<kestro::RunState>();
  state->folder = reference.fsPath();
  // The options and the names derived from them are copied together, so the reference run counts
  // under the same rules as the window did.
  state->options = window->run().options;
  state->optionNames = window->run().optionNames;
  QVERIFY(kestro::PrepareRunFiles(*state).ok());
  kestro::test::NullHooks hooks;
  QCOMPARE(kestro::ScanDeals(*state, hooks, 1, 40), ScanOutcome::kFinished);
  // Compares the whole array byte by byte, so one differing count in a cell that the table does
  // not show would also be found.
  QCOMPARE(std::memcmp(state->tally.handCount, window->run().tally.handCount, sizeof state->tally.handCount), 0);
  // The table of the scan stays on the screen with the final counts.
  QVERIFY(window->tableWindow() != nullptr && window->tableWindow()->isVisible());
  // The state speaks of the table of a running scan: it is kClosed once the scan is over, although
  // the window itself is still visible.
  QCOMPARE(window->tableState(), TableState::kClosed);
  for (int row = 1; row <= 5; ++row)
    for (int points = 20; points <= 31; ++points) {
      // Row and point numbers are turned into the tally's own terms by the same helpers the table
      // goes with, and the count must equal what the cell shows.
      const int count =
          window->run().tally.Hands(kestro::ui::TableRowKind(row), kestro::ui::TableRowTricks(row), points);
      // A weighted hand can round to 0: an untouched cell is empty, a touched one shows its count.
      const QString cell = window->tableWindow()->Cell(row, points);
      QCOMPARE(cell.isEmpty() ? 0 : cell.toInt(), count);
    }
}

// Leaves the poll interval at its default, where the other tests set it to 0. The stop must still
// take effect at the first checkpoint, with 9 deals counted.
void MainWindowTest::stopWithTheDefaultEventInterval() {
  ProgramFolder folder;
  folder.WriteSampleDeals(5000);
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.environment = [](const char*) { return QByteArray(); };
  ScanSteps steps(options);
  MainWindow window(options);
  QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
  // The window polls the scan at its own pace and still shows its first checkpoint; a
  // press there stops the scan before the deal it has reached.
  steps.Add([&] { QTest::mouseClick(StartButton(window), Qt::LeftButton); });
  QVERIFY(steps.Scan(window));
  QCOMPARE(window.lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(ProgressLabel(window)->text(), QStringLiteral("9"));
  kestro::test::Press(window);
  // The first press brings back the start text and this one scans. All 5000 deals are then
  // counted, so the stopped scan left nothing behind that shortens the next.
  kestro::test::Press(window);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(ProgressLabel(window)->text(), QStringLiteral("5000"));
}

// Anything but a whole number without a sign is refused, an empty box included. Blanks around a
// number are allowed, as " 25 " below shows, and 0 is no refusal but a case of its own in
// dealBoxZero.
void MainWindowTest::dealBoxRefusal_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("letters") << "12x";
  QTest::newRow("negative") << "-5";
  QTest::newRow("fraction") << "2.5";
  QTest::newRow("empty") << "";
}

void MainWindowTest::dealBoxRefusal() {
  QFETCH(QString, text);
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  DealBox(*window)->setText(text);
  // Read before the press, because a refusal recolours the box; the last checks compare with it
  // again to see the mark gone.
  const QColor normal = DealBox(*window)->palette().color(QPalette::Base);
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kRefusedDealBox);
  // A refusal leaves the start text in place, so the corrected number can be scanned with the very
  // next press.
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Start"));
  QVERIFY(DealBox(*window)->palette().color(QPalette::Base) != normal);
  QVERIFY(MessageLineOf(*window)->isVisible());
  QVERIFY(MessageLineOf(*window)->text().contains(QStringLiteral("whole number")));
  // The number is checked before any work begins: no table window, no cache file and no locked
  // controls are left behind.
  QVERIFY(window->tableWindow() == nullptr);
  QVERIFY(!folder.exists("DataFiles/Kestro.bin"));
  QVERIFY(LanguageLabel(*window)->isEnabled());
  // Mended, the next press scans and the mark goes.
  DealBox(*window)->setText(QStringLiteral(" 25 "));
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(ProgressLabel(*window)->text(), QStringLiteral("25"));
  QCOMPARE(DealBox(*window)->palette().color(QPalette::Base), normal);
  QVERIFY(MessageLineOf(*window)->isHidden());
}

// Zero deals is a valid number with nothing to do. The caption stays at "Working" though no scan
// runs, so two presses are needed to reach "Start" again, by way of "Stopped".
void MainWindowTest::dealBoxZero() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  DealBox(*window)->setText(QStringLiteral("0"));
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kEmpty);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Working"));
  QVERIFY(window->tableWindow() == nullptr);
  QVERIFY(LanguageLabel(*window)->isEnabled());
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Stopped"));
  kestro::test::Press(*window);
  QCOMPARE(StartButton(*window)->text(), QStringLiteral("Start"));
}

void MainWindowTest::scanFailureIsShownAndWindowStaysUsable() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  // Removed only after start-up has accepted it, so the failure comes from the scan and not from
  // the search for the library.
  QVERIFY(QFile::remove(folder.file("Library.bin")));
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFailed);
  QVERIFY(MessageLineOf(*window)->isVisible());
  QVERIFY2(MessageLineOf(*window)->text().contains(QStringLiteral("Library.bin")),
           qPrintable(MessageLineOf(*window)->text()));
  // A failed scan must lift its locks like a finished one, or the window could not be used any
  // more.
  QVERIFY(LanguageLabel(*window)->isEnabled() && OptionOn(*window, 1)->isEnabled());
  // Put back, the next scans work.
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  kestro::test::Press(*window);
  // The press before this one only restores the start text. Were it to scan, this one would reset
  // the outcome to kNoScan and the check would fail.
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QVERIFY(MessageLineOf(*window)->isHidden());
}

// End pressed during a scan has to stop the scan first and then close the window. The outcome is
// kStopped, and as with the Start button no result file is written.
void MainWindowTest::endDuringScanStopsIt() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  MainWindow::Options options = MakeOptions(folder.path());
  ScanSteps steps(options);
  auto window = std::make_unique<MainWindow>(options);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  steps.Add([&] { QTest::mouseClick(EndButton(*window), Qt::LeftButton); });
  QVERIFY(steps.Scan(*window));
  // The window object outlives its closing, since the test owns it; that is why its state can
  // still be read here.
  QVERIFY(window->Ended());
  QCOMPARE(window->lastOutcome(), ScanOutcome::kStopped);
  QVERIFY(!folder.exists("DataFiles/(none)Kestro.dat"));
  QVERIFY(!window->isVisible());
  // Every window of the program closed with it.
  QVERIFY(window->tableWindow() == nullptr || !window->tableWindow()->isVisible());
}

void MainWindowTest::startStopStartWhileTheScanEndsBeginsNoSecondScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
  MainWindow::Options options = MakeOptions(folder.path());
  ScanSteps steps(options);
  MainWindow window(options);
  QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
  // Stop, the start text, and Start again, all before the scan has seen the stop: that
  // press must not begin a second scan beside the first, which would go on counting
  // into the counts the second one reset and write a wrong file.
  QStringList captions;
  // A QPointer turns null when its object is deleted, so the comparison after the scan tells the
  // first table from a new one even if the first was destroyed.
  QPointer<kestro::ui::TableWindow> table;
  steps.Add([&] {
    table = window.tableWindow();
    for (int press = 0; press < 3; ++press) {
      QTest::mouseClick(StartButton(window), Qt::LeftButton);
      captions << StartButton(window)->text();
    }
    // The scan is still the first one after three presses, since it sees the stop only when this
    // step returns.
    QVERIFY(window.Scanning());
  });
  QVERIFY(steps.Scan(window));
  // The second press restores the start text and the third changes nothing: while the old scan is
  // ending, the press is not acted on.
  QCOMPARE(captions, (QStringList{"Stopped", "Start", "Start"}));
  QCOMPARE(window.lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(window.tableWindow(), table.data());
  QCOMPARE(ProgressLabel(window)->text(), QStringLiteral("9"));
  int64_t deals = 0;
  // Each evaluated deal adds one to one of these counts, so their sum is the number of deals
  // counted: 9, as the scan stopped at deal 10 before evaluating it. A second scan running
  // alongside would show up as another sum.
  for (int32_t count : window.run().hcpFrequency) deals += count;
  QCOMPARE(deals, int64_t{9});
  QVERIFY(!folder.exists("DataFiles/(none)Kestro.dat"));
  QCOMPARE(window.scanState(), ScanState::kReady);

  // The start text shows, and the next press scans normally.
  Press(window);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
  deals = 0;
  for (int32_t count : window.run().hcpFrequency) deals += count;
  // Exactly 200 and not 209: the new scan has cleared the 9 deals of the stopped one.
  QCOMPARE(deals, int64_t{200});
  QVERIFY(folder.exists("DataFiles/(none)Kestro.dat"));
}

void MainWindowTest::optionTitleOpensHelp() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  // Both ends and one from the middle, out of order, so that each click has to change the topic
  // and a fixed or counted-up number would fail.
  for (int i : {7, 1, 4}) {
    QTest::mouseClick(OptionTitle(*window, i), Qt::LeftButton);
    QCOMPARE(window->ui().helpTopic, i);
  }
}

// Provides main() and the application object for the widgets; the moc output of the class above
// has to be included here because the class stands in a source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
