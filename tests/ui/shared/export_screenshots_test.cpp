// Pictures of the menu bar, its menus and Help windows, the table's and the graph's
// context menus and tooltips, the bands and the comparison window, in English and
// Japanese, for a person to look at. Runs only when KESTRO_EXPORT_SCREENSHOTS names a
// folder (under Xvfb with a window manager: QT_QPA_PLATFORM=xcb DISPLAY=:N).
#include <QApplication>
#include <QChartView>
#include <QContextMenuEvent>
#include <QTimer>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/help/info_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;
using kestro::Language;

using kestro::test::ProgramFolder;
using namespace kestro::ui;

// Builds the pictures in one pass per language over a single folder of sample deals. Each step
// brings a window, menu or tooltip into view, waits for it to be painted, then Screen() saves the
// whole desktop under the step's name and language suffix. Because the desktop is grabbed and not
// a widget, window positions decide what overlaps in the pictures. The scan has to come before the
// table and graph steps, which read its results.
class ExportScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstallFontSubstitutes();
    output_ = qEnvironmentVariable("KESTRO_EXPORT_SCREENSHOTS");
    // A skip here skips pictures() too, so Screen() does not run with an empty folder name.
    if (output_.isEmpty()) QSKIP("set KESTRO_EXPORT_SCREENSHOTS to a folder to save the pictures");
    QDir().mkpath(output_);
  }

  void pictures() {
    ProgramFolder folder;
    folder.WriteSampleDeals(20000);
    // The main window lives inside the loop body, so the English one is destroyed before the
    // Japanese one opens the same folder.
    for (const bool japanese : {false, true}) {
      const QString suffix = japanese ? QStringLiteral("ja") : QStringLiteral("en");
      MainWindow::Options options;
      options.programFolder = folder.path();
      // The only option that differs between the passes: the window is told that one Japanese font
      // is installed, or that none is.
      options.fontInstalled = [japanese](const QString& family) {
        return japanese && family == QStringLiteral("ＭＳ ゴシック");
      };
      // Reports success without starting a browser, which could cover the windows being pictured.
      options.openWebPage = [](const QString&) { return true; };
      MainWindow main(options);
      QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
      main.move(20, 20);
      QVERIFY(QTest::qWaitForWindowExposed(&main));
      QTest::qWait(300);
      Screen(QStringLiteral("main-%1").arg(suffix));

      // Each menu dropped down.
      MainMenu& menu = *main.menu();
      for (QMenu* dropped : {menu.fileMenu(), menu.analysisMenu(), menu.helpMenu()}) {
        menu.bar()->setActiveAction(dropped->menuAction());
        QTest::qWait(400);
        Screen(QStringLiteral("menu-%1-%2").arg(dropped == menu.fileMenu() ? "file" : dropped == menu.analysisMenu() ? "analysis" : "help", suffix));
        dropped->hide();
        // Lets the closed menu disappear from the screen before the next picture.
        QTest::qWait(100);
      }

      menu.ShowShortcuts();
      menu.shortcutsWindow()->move(520, 40);
      QTest::qWait(400);
      Screen(QStringLiteral("shortcuts-%1").arg(suffix));
      menu.shortcutsWindow()->close();
      menu.ShowAbout();
      menu.aboutWindow()->move(520, 40);
      QTest::qWait(400);
      Screen(QStringLiteral("about-%1").arg(suffix));
      menu.aboutWindow()->close();

      // A scan, its table with a tooltip and its context menu.
      if (StartButton(main)->text() != StartCaption(main)) QTest::mouseClick(StartButton(main), Qt::LeftButton);
      kestro::test::Press(main);
      TableWindow* table = main.tableWindow();
      QVERIFY(table != nullptr);
      table->move(20, 560);
      QTest::qWait(400);
      const QLabel* cell = table->label(CellLabelIndex(4, 25));
      // Shown directly, since no mouse rests on the cell: x comes from the cell's label, y from
      // five pixels below the top of row 4.
      QToolTip::showText(table->mapToGlobal(QPoint(cell->x() + 10, table->grid().rowTop[4] + 5)),
                         table->CellToolTip(4, 25), table);
      QTest::qWait(400);
      Screen(QStringLiteral("table-tooltip-%1").arg(suffix));
      QToolTip::hideText();
      PopupContextMenu(table, QPoint(300, 60), QStringLiteral("table-menu-%1").arg(suffix));

      // The graph with its bands, a mark's tooltip and its context menu.
      main.ui().drawing.noPauses = true;
      // Pauses are switched off before this click, so the curves are complete when the picture is
      // taken.
      QTest::mouseClick(GraphButton(main), Qt::LeftButton);
      GraphWindow* graph = main.graphs().ProbabilityWindows().back();
      graph->move(560, 20);
      QTest::qWait(400);
      Screen(QStringLiteral("graph-%1").arg(suffix));
      QTest::keyClick(graph, Qt::Key_B);
      QTest::qWait(300);
      // Success is a fraction and the graph plots percentages downwards as negatives: 0.325 for
      // suit 10 tricks at 25 points gives the mark at (25, -32.5).
      const double rate = 100.0 * main.run().success.At(0, 10, 25);
      const QPoint mark = graph->canvas()->ToPixel(25, -rate);
      QToolTip::showText(graph->canvas()->mapToGlobal(mark), graph->canvas()->MarkTipAt(mark), graph->canvas());
      QTest::qWait(400);
      Screen(QStringLiteral("graph-bands-tooltip-%1").arg(suffix));
      QToolTip::hideText();
      PopupContextMenu(graph, QPoint(200, 200), QStringLiteral("graph-menu-%1").arg(suffix));
      graph->close();

      // The comparison, in progress and finished.
      menu.OpenComparison();
      CompareWindow* compare = menu.compareWindow();
      QVERIFY(compare != nullptr);
      compare->move(40, 40);
      // Kept short: a longer wait could find the comparison already finished.
      QTest::qWait(50);
      Screen(QStringLiteral("compare-progress-%1").arg(suffix));
      QTRY_VERIFY_WITH_TIMEOUT(compare->Finished(), 120000);
      QTest::qWait(500);
      Screen(QStringLiteral("compare-%1").arg(suffix));
      // Ticked only after the previous picture, which therefore shows the window without this
      // choice.
      compare->SetTicked(QStringLiteral("Fifths"), true);
      QTest::qWait(400);
      Screen(QStringLiteral("compare-percentile-%1").arg(suffix));
      compare->close();
      QTest::qWait(200);
    }
  }

 private:
  // The start button's caption in the window's current language. pictures() clicks the button once
  // beforehand if it reads anything else.
  static QString StartCaption(MainWindow& main) {
    return main.ui().language == Language::kEnglish ? QStringLiteral("Start") : QStringLiteral("開 始");
  }

  // The timer is set before the event is sent, because a menu that runs its own event loop holds
  // sendEvent() until it closes. That loop still fires the timer, which takes the picture and
  // closes the menu, letting the test go on.
  void PopupContextMenu(QWidget* window, const QPoint& at, const QString& name) {
    // The window's own context menu, taken while it is open.
    QTimer::singleShot(500, [this, name] {
      Screen(name);
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    QApplication::sendEvent(window, &event);
  }

  // Grabbing window 0 takes the entire screen, so menus and tooltips, which are separate top-level
  // windows, are included. A failed save marks the test as failed but returns only from this
  // helper, so the remaining pictures are still attempted.
  void Screen(const QString& name) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      QVERIFY(screen->grabWindow(0).save(output_ + "/" + name + ".png"));
  }

  QString output_;
};

QTEST_MAIN(ExportScreenshotsTest)
#include "export_screenshots_test.moc"
