// The main window as the user drives it: start-up paths, option clicks and the button
// rules, the language, scans by clicks with stop and restart, the deal box.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "scan/run_files.h"
#include "tally/result_files.h"
#include "tests/ui/ui_test_support.h"
#include "ui/graphs/graphs.h"
#include "ui/main/main_window.h"
#include "ui/shared/window_services.h"

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;
using kestro::ui::TableState;

namespace {

struct Pages {
  QStringList opened;
  bool browserWorks = true;
};

std::unique_ptr<MainWindow> MakeWindow(const QString& folder, Pages* pages = nullptr, bool japaneseFont = false,
                                       int libraryWait = 3000, QMap<QByteArray, QByteArray> environment = {}) {
  MainWindow::Options options;
  options.programFolder = folder;
  options.environment = [environment](const char* name) { return environment.value(name); };
  options.fontInstalled = [japaneseFont](const QString& family) {
    return japaneseFont && family == QStringLiteral("ＭＳ ゴシック");
  };
  options.openWebPage = [pages](const QString& address) {
    if (pages == nullptr) return true;
    pages->opened << address;
    return pages->browserWorks;
  };
  options.libraryWaitMilliseconds = libraryWait;
  options.eventIntervalMilliseconds = 0;
  return std::make_unique<MainWindow>(options);
}

QString PrintedText(const MainWindow& window) {
  QString text;
  for (const auto& run : window.printer().runs()) text += run.text;
  return text;
}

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
  QVERIFY(kestro::WriteScanResults(folder.fsPath(), key, 40, tally, frequency, 0).ok());
  if (!withHcpFrequency) QFile::remove(folder.file(QStringLiteral("DataFiles/HCPfreq.dat")));
}

bool Highlighted(QPushButton* button) {
  return button->font().bold() && button->palette().color(QPalette::Button) == QColor(240, 250, 255);
}

}  // namespace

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
  void optionTitleOpensHelp();
};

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

void MainWindowTest::startupReady_data() {
  QTest::addColumn<bool>("binary");
  QTest::addColumn<bool>("text");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("deals");
  QTest::newRow("binary only") << true << false << " Library.bin " << "40";
  QTest::newRow("text only") << false << true << " Library.asc " << "40";
  QTest::newRow("both") << true << true << " Library.bin " << "40";
}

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
    QFile cache(folder.file("DataFiles/Kestro.bin"));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    cache.write(QByteArray(999'999, '\0'));
  }
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(window->windowTitle(), QStringLiteral(" Kestro based on Ginsberg's Double-Dummy Library Ver 1.2"));
  QCOMPARE(QDir::current().absolutePath(), QDir(folder.path()).absolutePath());
  QVERIFY(window->isVisible());
  QVERIFY(window->LibraryName()->isVisible());
  QCOMPARE(window->LibraryName()->text(), label);
  QCOMPARE(window->tBox()->text(), deals);
  QVERIFY(!folder.exists("DataFiles/Kestro.bin"));
  QVERIFY(!window->run().cache.cacheMode);
  QVERIFY(window->printer().runs().isEmpty());
  // Design captions stay until the language is first switched.
  QCOMPARE(window->cmd(5)->text(), QStringLiteral("FourAces"));
  QCOMPARE(window->cmdEnd()->text(), QStringLiteral("End"));
  QCOMPARE(window->Language()->text(), QStringLiteral("English"));
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph"));
  for (QPushButton* button : {window->cmdGrph(), window->cmdTable(), window->cmdGraphHCP()})
    QVERIFY(!button->isEnabled());
  for (int i = 1; i <= 7; ++i) QVERIFY(window->off(i)->isChecked() && !window->opt(i)->isChecked());
  QVERIFY(!window->cmdDownload()->isVisible());
  QVERIFY(!window->box()->isVisible());
  QCOMPARE(window->tableState(), TableState::kClosed);
}

void MainWindowTest::startupStopsInArchiveFolder() {
  ProgramFolder folder(QStringLiteral("KestroPlay.zip.d"));
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kArchiveFolder);
  QCOMPARE(VisibleChildren(*window), QStringList{"QPushButton"});
  QVERIFY(window->cmdEnd()->isVisible());
  QCOMPARE(PrintedText(*window), QStringLiteral("   Put KestroPlay in a folder whose path holds neither \"tmp\" nor \"zip\","
                                                "   then start kestroplay from there."));
  // Two lines; every dot (and comma) bold, nothing else.
  const auto& runs = window->printer().runs();
  QSet<double> lines;
  int boldDots = 0;
  for (const auto& run : runs) {
    lines.insert(run.position.y());
    const bool dot = run.text == "." || run.text == ",";
    QCOMPARE(run.font.bold(), dot);
    boldDots += dot;
  }
  QCOMPARE(boldDots, 2);
  QCOMPARE(lines.size(), 2);
  QVERIFY(runs.first().position.y() > 0);
  // The library was never looked at.
  QVERIFY(!window->LibraryName()->isVisible());
  QCOMPARE(window->tBox()->text(), QString());
}

void MainWindowTest::startupArchiveFolderInJapanese() {
  ProgramFolder folder(QStringLiteral("tmp"));
  auto window = MakeWindow(folder.path(), nullptr, /*japaneseFont=*/true);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kArchiveFolder);
  QSet<double> lines;
  for (const auto& run : window->printer().runs()) {
    lines.insert(run.position.y());
    QCOMPARE(run.font.family(), window->ui().UiFonts[1]);
  }
  QCOMPARE(lines.size(), 3);
  QVERIFY(PrintedText(*window).contains(QStringLiteral("kestroplay を実行して下さい。")));
}

void MainWindowTest::startupMissingLibrary() {
  ProgramFolder folder;
  Pages pages;
  auto window = MakeWindow(folder.path(), &pages, false, 100);
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  QVERIFY(timer.elapsed() >= 100);
  QCOMPARE(PrintedText(*window), QStringLiteral("   Library File \"Library.bin\" is not found."));
  for (const auto& run : window->printer().runs()) QCOMPARE(run.font.bold(), run.text == ".");
  QCOMPARE(VisibleChildren(*window), QStringList{"QPushButton"});
  QCOMPARE(pages.opened.size(), 1);
  QVERIFY2(pages.opened[0].endsWith(QStringLiteral("/pages/GetLibrary.HTML")), qPrintable(pages.opened[0]));
  QVERIFY(window->messageLine()->isHidden());
  // The Japanese page and message in Japanese.
  ProgramFolder other;
  Pages japanesePages;
  auto japanese = MakeWindow(other.path(), &japanesePages, true, 10);
  QCOMPARE(japanese->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  QVERIFY(japanesePages.opened.value(0).endsWith(QStringLiteral("GetLibrary.htm")));
  QCOMPARE(PrintedText(*japanese), QStringLiteral("   ライブラリ･ファイル \"Library.bin\" が見つかりません。"));
}

void MainWindowTest::endDuringLibraryWaitOpensNoPage() {
  ProgramFolder folder;
  Pages pages;
  auto window = MakeWindow(folder.path(), &pages, false, 5000);
  QTimer::singleShot(50, window.get(), [&] { QTest::mouseClick(window->cmdEnd(), Qt::LeftButton); });
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kEnded);
  QVERIFY(timer.elapsed() < 2000);
  QVERIFY(window->Ended());
  QVERIFY(pages.opened.isEmpty());
  QVERIFY(!window->isVisible());
}

void MainWindowTest::noBrowserIsSaidInTheWindow() {
  ProgramFolder folder;
  Pages pages;
  pages.browserWorks = false;
  auto window = MakeWindow(folder.path(), &pages, false, 1);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  QVERIFY(window->messageLine()->isVisible());
  QVERIFY(window->messageLine()->text().contains(QStringLiteral("GetLibrary.HTML")));
  QVERIFY(window->cmdEnd()->isVisible());
  // The hidden download button opens the download page of the language.
  window->cmdDownload()->click();
  QVERIFY(pages.opened.last().endsWith(QStringLiteral("/pages/DownloadGinsberg.HTML")));
}

void MainWindowTest::libraryLabelSwitchesForm() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  folder.CopyIn(kestro::test::TestDataPath("first40.asc"), "Library.asc");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(window->LibraryName(), Qt::LeftButton);
  QCOMPARE(window->LibraryName()->text(), QStringLiteral(" Library.asc"));
  QCOMPARE(window->run().library.recordLength, 89);
  QTest::mouseClick(window->LibraryName(), Qt::LeftButton);
  QCOMPARE(window->LibraryName()->text(), QStringLiteral(" Library.bin"));
  QCOMPARE(window->run().library.recordLength, 26);
  QCOMPARE(window->tBox()->text(), QStringLiteral("40"));
}

void MainWindowTest::buttonRulesFollowResultFiles() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  QDir().mkpath(folder.file("DataFiles"));
  WriteResult(folder, "(none)Kestro");
  WriteResult(folder, "(DL)Kestro");
  WriteResult(folder, "(S)Kestro");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(window->cmdGrph()->isEnabled() && window->cmdTable()->isEnabled() && window->cmdGraphHCP()->isEnabled());
  QVERIFY(Highlighted(window->cmdGrph()) && Highlighted(window->cmdTable()));
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph for (none)"));

  // D alone has no result file: graph and table off, caption back, face and colour kept.
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QCOMPARE(window->run().optionNames.resultKey, std::string("(D)Kestro"));
  QVERIFY(!window->cmdGrph()->isEnabled() && !window->cmdTable()->isEnabled());
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph"));
  QVERIFY(Highlighted(window->cmdGrph()));
  QVERIFY(window->cmdGraphHCP()->isEnabled());
  // DL has one.
  QTest::mouseClick(window->opt(2), Qt::LeftButton);
  QVERIFY(window->cmdGrph()->isEnabled() && window->cmdTable()->isEnabled());
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph for (DL)"));
  // Back to none by the OFF buttons.
  QTest::mouseClick(window->off(1), Qt::LeftButton);
  QTest::mouseClick(window->off(2), Qt::LeftButton);
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph for (none)"));

  // Without HCPfreq.dat the table stays off even with a result file.
  QFile::remove(folder.file("DataFiles/HCPfreq.dat"));
  QTest::mouseClick(window->opt(3), Qt::LeftButton);
  QVERIFY(window->cmdGrph()->isEnabled());
  QVERIFY(!window->cmdTable()->isEnabled());
  QVERIFY(window->cmdGraphHCP()->isEnabled());  // never disabled here

  // In Japanese the graph caption of a present result file.
  QTest::mouseClick(window->Language(), Qt::LeftButton);
  QTest::mouseClick(window->off(3), Qt::LeftButton);
  QTest::mouseClick(window->opt(3), Qt::LeftButton);
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("グラフを描く (S)"));
  QCOMPARE(window->cmdGrph()->font().family(), window->ui().UiFonts[1]);
  QTest::mouseClick(window->opt(4), Qt::LeftButton);
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("グラフを描く"));
}

void MainWindowTest::optionsLockedDuringScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(window->opt(2), Qt::LeftButton);
  bool checked = false;
  QTimer::singleShot(0, window.get(), [&] {
    checked = true;
    QVERIFY(window->opt(2)->isEnabled() && !window->off(2)->isEnabled());
    QVERIFY(!window->opt(1)->isEnabled() && window->off(1)->isEnabled());
    QVERIFY(!window->Language()->isEnabled() && !window->LibraryName()->isEnabled());
    QVERIFY(!window->cmdGrph()->isEnabled() && !window->cmdTable()->isEnabled());
    QVERIFY(window->cmdStart()->isEnabled() && window->cmdEnd()->isEnabled() && window->cmd(1)->isEnabled());
    // A click on a locked language label changes nothing.
    QTest::mouseClick(window->Language(), Qt::LeftButton);
    QCOMPARE(window->ui().LanguageIndex, 0);
  });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QVERIFY(checked);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Finished"));
  for (int i = 1; i <= 7; ++i) QVERIFY(window->opt(i)->isEnabled() && window->off(i)->isEnabled());
  QVERIFY(window->Language()->isEnabled() && window->LibraryName()->isEnabled());
}

void MainWindowTest::languageToggle() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(window->Language(), Qt::LeftButton);
  QCOMPARE(window->ui().LanguageIndex, 1);
  QCOMPARE(window->Language()->text(), QStringLiteral("Japanese"));
  const QStringList japanese = {"ダミー点", "長さ点", "絵札シングルトン", "絵札のダブルトン",
                                "エース 4 枚", "エース無しの手", "デクのハンドを限定する"};
  for (int i = 1; i <= 7; ++i) {
    QCOMPARE(window->cmd(i)->text(), japanese[i - 1]);
    QCOMPARE(window->cmd(i)->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  }
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("開 始"));
  QCOMPARE(window->cmdEnd()->text(), QStringLiteral("終了"));
  QCOMPARE(window->Frame1()->title(), QStringLiteral("調べるハンドの個数"));
  QCOMPARE(window->cmdTable()->text(), QStringLiteral("表を見る"));
  QCOMPARE(window->cmdGraphHCP()->text(), QStringLiteral("グラフ [補足]"));
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("グラフを見る (none)"));
  // A scan runs from the Japanese start text.
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Finished"));

  QTest::mouseClick(window->Language(), Qt::LeftButton);
  QCOMPARE(window->Language()->text(), QStringLiteral("English"));
  QCOMPARE(window->cmd(5)->text(), QStringLiteral("Four Aces"));
  QCOMPARE(window->cmdEnd()->text(), QStringLiteral("END"));
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Start"));
  QCOMPARE(window->Frame1()->title(), QStringLiteral("Deals to be Scanned"));
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph for (none)"));
  QCOMPARE(window->cmd(1)->font().family(), QStringLiteral("Arial"));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Finished"));
}

void MainWindowTest::startsInJapaneseWithTheFont() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path(), nullptr, true);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(window->Language()->text(), QStringLiteral("Japanese"));
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("開 始"));
  QTest::mouseClick(window->Language(), Qt::LeftButton);
  QCOMPARE(window->cmd(5)->text(), QStringLiteral("Four Aces"));
  QCOMPARE(window->cmdEnd()->text(), QStringLiteral("END"));
  // Here no family is literally named so: the real test starts in English.
  QVERIFY(!kestro::ui::FontInstalled(QStringLiteral("ｍｓ ゴシック")));
}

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
  environment["LC_ALL"] = lcAll;
  environment["LC_MESSAGES"] = lcMessages;
  environment["LANG"] = lang;
  auto window = MakeWindow(folder.path(), nullptr, font, 3000, environment);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(window->ui().LanguageIndex, japanese ? 1 : 0);
  QCOMPARE(window->Language()->text(), japanese ? QStringLiteral("Japanese") : QStringLiteral("English"));
  QCOMPARE(window->cmdStart()->text(), japanese ? QStringLiteral("開 始") : QStringLiteral("Start"));
  // A Japanese start is the switch itself: a scan runs from its start text.
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
}

void MainWindowTest::scanByClicksWithStopAndRestart() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTest::mouseClick(window->opt(1), Qt::LeftButton);

  // Stop: the press is handled at the first checkpoint, deal 10, which is not evaluated.
  QStringList seenAtCheckpoint;
  QTimer::singleShot(0, window.get(), [&] {
    seenAtCheckpoint << window->cmdStart()->text() << window->lblDealCount()->text();
    QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(seenAtCheckpoint, (QStringList{"Working", "10"}));
  QCOMPARE(window->lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Stopped"));
  QCOMPARE(window->lblDealCount()->text(), QStringLiteral("9"));
  QVERIFY(!folder.exists("DataFiles/(D)Kestro.dat"));
  QVERIFY(!window->cmdGrph()->isEnabled());
  QVERIFY(window->opt(3)->isEnabled());

  // The next press only restores the start text; the one after scans from deal 1.
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Start"));
  QCOMPARE(window->lastOutcome(), ScanOutcome::kNoScan);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Finished"));
  QCOMPARE(window->lblDealCount()->text(), QStringLiteral("40"));
  QVERIFY(folder.exists("DataFiles/(D)Kestro.dat"));
  QVERIFY(folder.exists("DataFiles/HCPfreq.dat"));
  QVERIFY(folder.exists("DataFiles/Kestro.bin"));
  QVERIFY(window->cmdGrph()->isEnabled() && window->cmdTable()->isEnabled() && window->cmdGraphHCP()->isEnabled());
  QCOMPARE(window->cmdGrph()->text(), QStringLiteral("View Graph for (D)"));
  // The graph buttons reach the graph windows; an option click closes the HCP graph.
  window->ui().drawing.NoPauses = true;
  QTest::mouseClick(window->cmdGrph(), Qt::LeftButton);
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);
  QTest::mouseClick(window->cmdGraphHCP(), Qt::LeftButton);
  QVERIFY(window->graphs().HcpWindow() != nullptr);
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QTest::mouseClick(window->opt(1), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window->graphs().HcpWindow() == nullptr || !window->graphs().HcpWindow()->isVisible());
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);

  // The window's counts are those of a scan without windows.
  ProgramFolder reference;
  reference.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto state = std::make_unique<kestro::RunState>();
  state->folder = reference.fsPath();
  state->options = window->run().options;
  state->optionNames = window->run().optionNames;
  QVERIFY(kestro::PrepareRunFiles(*state).ok());
  kestro::test::NullHooks hooks;
  QCOMPARE(kestro::ScanDeals(*state, hooks, 1, 40), ScanOutcome::kFinished);
  QCOMPARE(std::memcmp(state->tally.handCount, window->run().tally.handCount, sizeof state->tally.handCount), 0);
  // The table of the scan stays on the screen with the final counts.
  QVERIFY(window->tableWindow() != nullptr && window->tableWindow()->isVisible());
  QCOMPARE(window->tableState(), TableState::kClosed);
  for (int row = 1; row <= 5; ++row)
    for (int points = 20; points <= 31; ++points) {
      const int count =
          window->run().tally.Hands(kestro::ui::TableRowKind(row), kestro::ui::TableRowTricks(row), points);
      // A weighted hand can round to 0: an untouched cell is empty, a touched one shows its count.
      const QString cell = window->tableWindow()->Cell(row, points);
      QCOMPARE(cell.isEmpty() ? 0 : cell.toInt(), count);
    }
}

void MainWindowTest::stopWithTheDefaultEventInterval() {
  ProgramFolder folder;
  folder.WriteSampleDeals(5000);
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.environment = [](const char*) { return QByteArray(); };
  MainWindow window(options);
  QCOMPARE(window.Startup(), MainWindow::StartupResult::kReady);
  // The first checkpoint of a scan always hands control to the event loop.
  QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.cmdStart(), Qt::LeftButton); });
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kStopped);
  QCOMPARE(window.lblDealCount()->text(), QStringLiteral("9"));
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QTest::mouseClick(window.cmdStart(), Qt::LeftButton);
  QCOMPARE(window.lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(window.lblDealCount()->text(), QStringLiteral("5000"));
}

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
  window->tBox()->setText(text);
  const QColor normal = window->tBox()->palette().color(QPalette::Base);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kRefusedDealBox);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Start"));
  QVERIFY(window->tBox()->palette().color(QPalette::Base) != normal);
  QVERIFY(window->messageLine()->isVisible());
  QVERIFY(window->messageLine()->text().contains(QStringLiteral("whole number")));
  QVERIFY(window->tableWindow() == nullptr);
  QVERIFY(!folder.exists("DataFiles/Kestro.bin"));
  QVERIFY(window->Language()->isEnabled());
  // Mended, the next press scans and the mark goes.
  window->tBox()->setText(QStringLiteral(" 25 "));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(window->lblDealCount()->text(), QStringLiteral("25"));
  QCOMPARE(window->tBox()->palette().color(QPalette::Base), normal);
  QVERIFY(window->messageLine()->isHidden());
}

void MainWindowTest::dealBoxZero() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  window->tBox()->setText(QStringLiteral("0"));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kEmpty);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Working"));
  QVERIFY(window->tableWindow() == nullptr);
  QVERIFY(window->Language()->isEnabled());
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Stopped"));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->cmdStart()->text(), QStringLiteral("Start"));
}

void MainWindowTest::scanFailureIsShownAndWindowStaysUsable() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QVERIFY(QFile::remove(folder.file("Library.bin")));
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFailed);
  QVERIFY(window->messageLine()->isVisible());
  QVERIFY2(window->messageLine()->text().contains(QStringLiteral("Library.bin")),
           qPrintable(window->messageLine()->text()));
  QVERIFY(window->Language()->isEnabled() && window->opt(1)->isEnabled());
  // Put back, the next scans work.
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QVERIFY(window->messageLine()->isHidden());
}

void MainWindowTest::endDuringScanStopsIt() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->cmdEnd(), Qt::LeftButton); });
  QTest::mouseClick(window->cmdStart(), Qt::LeftButton);
  QVERIFY(window->Ended());
  QCOMPARE(window->lastOutcome(), ScanOutcome::kStopped);
  QVERIFY(!folder.exists("DataFiles/(none)Kestro.dat"));
  QVERIFY(!window->isVisible());
  // Every window of the program closed with it.
  QVERIFY(window->tableWindow() == nullptr || !window->tableWindow()->isVisible());
}

void MainWindowTest::optionTitleOpensHelp() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = MakeWindow(folder.path());
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  for (int i : {7, 1, 4}) {
    QTest::mouseClick(window->cmd(i), Qt::LeftButton);
    QCOMPARE(window->ui().HelpTopic, i);
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
