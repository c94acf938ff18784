// The main window's menu bar: the controls keep their places below it, its texts follow
// the language toggle, its items are enabled by the buttons' rules through start-up,
// option changes and scans, and the Help windows say what they should.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "tally/result_files.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/help/info_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/twips.h"

using namespace kestro::test;

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::MainMenu;
using kestro::ui::MainWindow;

namespace {

std::unique_ptr<MainWindow> NewWindow(const ProgramFolder& folder, bool japanese = false,
                                      kestro::test::ScanSteps** steps = nullptr) {
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [japanese](const QString& family) {
    return japanese && family == QStringLiteral("ＭＳ ゴシック");
  };
  options.openWebPage = [](const QString&) { return true; };
  options.libraryWaitMilliseconds = 0;
  options.scanPollMilliseconds = 0;
  if (steps != nullptr) *steps = new kestro::test::ScanSteps(options);
  return std::make_unique<MainWindow>(options);
}

// Which items can act: export, picture, quit, compare, shortcuts, about.
QString Enabled(const MainMenu& menu) {
  QString flags;
  for (QAction* action :
       {menu.exportCsv(), menu.savePicture(), menu.quit(), menu.compare(), menu.shortcuts(), menu.about()})
    flags += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  return flags;
}

QStringList Titles(const MainMenu& menu) {
  QStringList titles;
  for (QMenu* item : {menu.fileMenu(), menu.analysisMenu(), menu.helpMenu()}) titles << item->title();
  for (QAction* action :
       {menu.exportCsv(), menu.savePicture(), menu.quit(), menu.compare(), menu.shortcuts(), menu.about()})
    titles << action->text();
  return titles;
}

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsKeepTheirPlacesBelowTheBar();
  void textsFollowTheLanguage();
  void enablingFollowsTheButtons();
  void nothingButQuitAndHelpDuringAScan();
  void stoppedStartUpHasNoBar();
  void helpWindows();
  void openWindowsFollowTheLanguage();
};

void MenuBarTest::controlsKeepTheirPlacesBelowTheBar() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = NewWindow(folder);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  MainMenu* menu = window->menu();
  QVERIFY(menu != nullptr);
  const int bar = menu->height();
  QVERIFY(bar > 10);
  QCOMPARE(menu->bar()->geometry(), QRect(0, 0, window->width(), bar));
  QCOMPARE(window->height(), kestro::ui::Twips(5610) + bar);
  QCOMPARE(window->width(), kestro::ui::Twips(7290));
  // A few controls of the form, each in its twips place below the bar.
  QCOMPARE(StartButton(*window)->geometry(), kestro::ui::TwipsRect(6210, 195, 1020, 615).translated(0, bar));
  QCOMPARE(EndButton(*window)->geometry(), kestro::ui::TwipsRect(6510, 4950, 750, 615).translated(0, bar));
  QCOMPARE(LanguageLabel(*window)->geometry(), kestro::ui::TwipsRect(120, 435, 1320, 330).translated(0, bar));
  QCOMPARE(OptionFrame(*window, 7)->geometry(), kestro::ui::TwipsRect(150, 4230, 2985, 1050).translated(0, bar));
  // Inside a frame nothing moves.
  QCOMPARE(DealBox(*window)->geometry(), kestro::ui::TwipsRect(585, 330, 1230, 405));
  // The bar follows the window's width.
  window->resize(window->width() + 50, window->height());
  QCOMPARE(menu->bar()->width(), window->width());
}

void MenuBarTest::textsFollowTheLanguage() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = NewWindow(folder, true);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  const QStringList japanese = Titles(*window->menu());
  QCOMPARE(japanese[0], QStringLiteral("ファイル(&F)"));
  QCOMPARE(japanese[6], QStringLiteral("点数の数え方を比べる(&C)…"));
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  const QStringList english = Titles(*window->menu());
  QCOMPARE(english, (QStringList{"&File", "&Analysis", "&Help", "&Export the current tally as CSV…",
                                 "&Save the current graph as a picture…", "&Quit", "&Compare point counts…",
                                 "&Keyboard shortcuts", "&About"}));
  for (int i = 0; i < english.size(); ++i) QVERIFY(!japanese[i].isEmpty() && japanese[i] != english[i]);
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(Titles(*window->menu()), japanese);
}

void MenuBarTest::enablingFollowsTheButtons() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = NewWindow(folder);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  MainMenu& menu = *window->menu();
  // No tally file, no graph: no export, no picture.
  QCOMPARE(Enabled(menu), QStringLiteral("001111"));

  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  QCOMPARE(Enabled(menu), QStringLiteral("101111"));
  QVERIFY(GraphButton(*window)->isEnabled());

  // An option without a tally file disables the export as it disables View Graph; back
  // to the scanned options enables it again.
  QTest::mouseClick(OptionOn(*window, 1), Qt::LeftButton);
  QVERIFY(!GraphButton(*window)->isEnabled());
  QCOMPARE(Enabled(menu), QStringLiteral("001111"));
  QTest::mouseClick(OptionOff(*window, 1), Qt::LeftButton);
  QCOMPARE(Enabled(menu), QStringLiteral("101111"));

  // A graph open: its picture can be saved; closed: not.
  window->ui().drawing.noPauses = true;
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);
  menu.Refresh();
  QCOMPARE(Enabled(menu), QStringLiteral("111111"));
  QCOMPARE(menu.CurrentGraph(), window->graphs().ProbabilityWindows().back());
  // File > Save the current graph saves that graph's canvas.
  const QString picture = folder.file(QStringLiteral("graph.png"));
  window->ui().exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString& suggested,
                                                  const QStringList&, int* filter, kestro::Language) {
    [&] { QCOMPARE(suggested, QStringLiteral("Graph(none).png")); }();
    *filter = 0;
    return picture;
  };
  menu.savePicture()->trigger();
  QCOMPARE(QImage(picture).size(), window->graphs().ProbabilityWindows().back()->canvas()->size());
  window->graphs().ProbabilityWindows().back()->close();
  menu.Refresh();
  QCOMPARE(Enabled(menu), QStringLiteral("101111"));

  // The tally file removed behind the program's back: the next recomputation of the
  // buttons takes the export away with View Graph.
  QVERIFY(QFile::remove(folder.file(QStringLiteral("DataFiles/(none)Kestro.dat"))));
  QTest::mouseClick(OptionOff(*window, 2), Qt::LeftButton);
  QCOMPARE(Enabled(menu), QStringLiteral("001111"));
}

void MenuBarTest::nothingButQuitAndHelpDuringAScan() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
  kestro::test::ScanSteps* heldSteps = nullptr;
  auto window = NewWindow(folder, false, &heldSteps);
  std::unique_ptr<kestro::test::ScanSteps> steps(heldSteps);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  kestro::test::Press(*window);  // a first tally file
  kestro::test::Press(*window);  // Finished -> Start
  QCOMPARE(Enabled(*window->menu()), QStringLiteral("101111"));
  // What the menu offers at a checkpoint in the middle of the next scan, and whether
  // its items act there.
  QString during;
  bool endDuring = false;
  QPointer<kestro::ui::CompareWindow> opened;
  steps->Add([&] {
    window->menu()->Refresh();
    during = Enabled(*window->menu());
    endDuring = EndButton(*window)->isEnabled();
    window->menu()->OpenComparison();
    opened = window->menu()->compareWindow();
  });
  QVERIFY(steps->Scan(*window));
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  // Quit stays as End does; the Help windows touch nothing of the scan.
  QCOMPARE(during, QStringLiteral("001011"));
  QVERIFY(endDuring);
  QVERIFY(opened.isNull());
  QCOMPARE(Enabled(*window->menu()), QStringLiteral("101111"));
}

void MenuBarTest::stoppedStartUpHasNoBar() {
  // No library: start-up stops with the message and End only; nothing of the bar can act.
  ProgramFolder folder;
  auto window = NewWindow(folder);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kLibraryNotFound);
  QVERIFY(!window->menu()->bar()->isVisible());
  window->menu()->Refresh();
  QCOMPARE(Enabled(*window->menu()), QStringLiteral("001011"));
  QVERIFY(EndButton(*window)->isVisible());
}

void MenuBarTest::helpWindows() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = NewWindow(folder);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  MainMenu& menu = *window->menu();

  menu.shortcuts()->trigger();
  QVERIFY(menu.shortcutsWindow() != nullptr && menu.shortcutsWindow()->isVisible());
  QCOMPARE(menu.shortcutsWindow()->windowTitle(), QStringLiteral("Keyboard shortcuts"));
  const QString keys = menu.shortcutsWindow()->textLabel()->text();
  for (const char* key : {"F1", "F11", "B", "Ctrl+S", "Ctrl+C"}) QVERIFY2(keys.contains(QString::fromLatin1(key)), key);
  QVERIFY(keys.contains(QStringLiteral("faster")));

  menu.about()->trigger();
  QCOMPARE(menu.aboutWindow()->windowTitle(), QStringLiteral("About KestroPlay"));
  const QString about = menu.aboutWindow()->textLabel()->text();
  QVERIFY2(about.contains(QStringLiteral("Library: Library.bin, 40 deals.")), qPrintable(about));
  // The versions are those the library maker gives: "kestro-makelib 1.2 (DDS 2.9.0, …)".
  QProcess makelib;
  makelib.start(QStringLiteral(KESTRO_BIN_DIR "/kestro-makelib"), {QStringLiteral("--version")});
  if (makelib.waitForFinished(30000)) {
    const QRegularExpressionMatch versions =
        QRegularExpression(QStringLiteral("^kestro-makelib (\\S+) \\(DDS ([0-9.]+)"))
            .match(QString::fromUtf8(makelib.readAllStandardOutput()));
    QVERIFY(versions.hasMatch());
    QVERIFY2(about.contains(QStringLiteral("<b>KestroPlay %1</b>").arg(versions.captured(1))), qPrintable(about));
    QVERIFY2(about.contains(QStringLiteral("kestro-makelib: DDS %1.").arg(versions.captured(2))), qPrintable(about));
  } else {
    QVERIFY2(about.contains(QStringLiteral("not built with DDS")), qPrintable(about));
  }

  // In Japanese the windows open anew in that language.
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  menu.shortcuts()->trigger();
  QCOMPARE(menu.shortcutsWindow()->windowTitle(), QStringLiteral("キーボード操作"));
  QVERIFY(menu.shortcutsWindow()->textLabel()->text().contains(QStringLiteral("F11")));
  menu.about()->trigger();
  QVERIFY(menu.aboutWindow()->textLabel()->text().contains(QStringLiteral("ライブラリ : Library.bin, 40 ディール.")));
  QCOMPARE(menu.aboutWindow()->closeButton()->text(), QStringLiteral("閉じる"));

  // Quit ends the program as End does.
  menu.quit()->trigger();
  QVERIFY(window->Ended());
}

void MenuBarTest::openWindowsFollowTheLanguage() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = NewWindow(folder);
  QCOMPARE(window->Startup(), MainWindow::StartupResult::kReady);
  MainMenu& menu = *window->menu();
  menu.shortcuts()->trigger();
  menu.about()->trigger();
  menu.compare()->trigger();
  kestro::ui::CompareWindow* compare = menu.compareWindow();
  QVERIFY(compare != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(compare->Finished(), 60000);
  const QString englishCopy = compare->ShownTable().first().join(QLatin1Char('|'));
  const int rows = compare->model()->rowCount();
  QVERIFY(rows > 64);

  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(menu.shortcutsWindow()->windowTitle(), QStringLiteral("キーボード操作"));
  QVERIFY(menu.shortcutsWindow()->textLabel()->text().contains(QStringLiteral("グラフのウィンドウで")));
  QCOMPARE(menu.aboutWindow()->windowTitle(), QStringLiteral("KestroPlay について"));
  QVERIFY(menu.aboutWindow()->textLabel()->text().contains(QStringLiteral("40 ディール")));
  QCOMPARE(menu.aboutWindow()->closeButton()->text(), QStringLiteral("閉じる"));
  QCOMPARE(compare->windowTitle(), QStringLiteral("点数の数え方の比較"));
  QVERIFY(compare->status()->text().contains(QStringLiteral("40 ディール")));
  QCOMPARE(compare->ShownTable().first().first(), QStringLiteral("数え方"));
  QVERIFY(compare->chartView()->chart()->title().contains(QStringLiteral("トリック以上")));
  // The choices above the chart widen to their new texts.
  for (const QComboBox* box : compare->findChildren<QComboBox*>())
    QTRY_VERIFY2(box->width() > box->fontMetrics().horizontalAdvance(box->currentText()) + 16,
                 qPrintable(box->currentText()));
  // The table's numbers and what is ticked stay.
  QCOMPARE(compare->TickedCounts().size(), 2);
  QCOMPARE(compare->model()->rowCount(), rows);

  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  QCOMPARE(compare->windowTitle(), QStringLiteral("Compare point counts"));
  QCOMPARE(compare->ShownTable().first().join(QLatin1Char('|')), englishCopy);
  QCOMPARE(menu.shortcutsWindow()->windowTitle(), QStringLiteral("Keyboard shortcuts"));
  compare->close();
}

QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"
