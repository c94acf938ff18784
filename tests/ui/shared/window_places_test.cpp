// Windows on the screen: on a 1024 × 768 screen (scale 1 here, 1.5 when the test runs
// with QT_SCALE_FACTOR=1.5) every window of the program opens inside the available
// area, the comparison window fits and keeps its controls reachable; the place and size
// of a window are kept for the next run, and a kept place off the screen is brought
// back onto it.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/window_places.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;

namespace {

// Makes a main window on the given folder and takes it through Startup. Returns null when Startup
// reports anything but kReady, so callers check the pointer before using it. Calling it again with
// the same folder stands for the next run of the program.
std::unique_ptr<MainWindow> StartedWindow(const ProgramFolder& folder) {
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  options.scanPollMilliseconds = 0;
  auto window = std::make_unique<MainWindow>(options);
  if (window->Startup() != MainWindow::StartupResult::kReady) return nullptr;
  return window;
}

// Text for a failed check, such as "Title 610x460+10+12 on 1024x768": the frame's size and place,
// then the available area of the window's own screen.
QString Describe(const QWidget& window) {
  QRect r = window.frameGeometry();
  return QStringLiteral("%1 %2x%3+%4+%5 on %6x%7")
      .arg(window.windowTitle())
      .arg(r.width())
      .arg(r.height())
      .arg(r.x())
      .arg(r.y())
      .arg(window.screen()->availableGeometry().width())
      .arg(window.screen()->availableGeometry().height());
}

}  // namespace

class WindowPlacesTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the tests; a QSKIP here skips them all, since their checks assume a small screen.
  void initTestCase() {
    kestro::ui::InstallFontSubstitutes();
    // The scale factor is part of the folder name, so runs at different scales don't share kept
    // places.
    const QString settings = QCoreApplication::applicationDirPath() + QStringLiteral("/window-places-settings-") +
                             QString::fromLatin1(qgetenv("QT_SCALE_FACTOR"));
    // Places left by an earlier run of this test would otherwise decide where windows open.
    QDir(settings).removeRecursively();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Geometry is in scaled units, so the ratio turns it back into pixels. At 1.5 a width of 683
    // gives 1024.5, and the tolerance of 2 takes up such rounding.
    const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
    if (std::abs(pixels.width() - 1024) > 2 || std::abs(pixels.height() - 768) > 2)
      QSKIP("the screen is not the test's 1024 x 768 one");
  }

  void everyWindowOpensOnTheScreen() {
    ProgramFolder folder;
    folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
    auto window = StartedWindow(folder);
    QVERIFY(window);
    window->ui().drawing.noPauses = true;
    kestro::test::Press(*window);
    QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
    window->graphs().OpenHcpFrequencyGraph();
    window->menu()->ShowAbout();
    window->menu()->ShowShortcuts();
    window->menu()->OpenComparison();
    kestro::ui::CompareWindow* compare = window->menu()->compareWindow();
    QVERIFY(compare != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(compare->Finished(), 60000);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    int checked = 0;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
      if (!shown->isVisible() || shown->windowType() == Qt::ToolTip) continue;
      ++checked;
      // The frame counts, not just the contents: a title bar beyond the edge fails too.
      QVERIFY2(area.contains(shown->frameGeometry()), qPrintable(Describe(*shown)));
    }
    // Without a minimum the loop would also pass when no window was visible.
    QVERIFY(checked >= 6);
    // The comparison window's controls all lie inside it.
    for (QPushButton* button : compare->findChildren<QPushButton*>()) {
      // A button's own position is relative to its parent widget, so its corner is mapped into the
      // comparison window first.
      const QRect inWindow(button->mapTo(compare, QPoint(0, 0)), button->size());
      QVERIFY2(compare->rect().contains(inWindow), qPrintable(button->text()));
    }
  }

  // Three windows follow one another on one folder. Each block destroys its window before the next
  // starts, so what carries over is what was stored.
  void placesAndSizesKeptForTheNextRun() {
    ProgramFolder folder;
    folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
    QSize kept;
    {
      auto window = StartedWindow(folder);
      QVERIFY(window);
      window->move(40, 50);
      window->menu()->OpenComparison();
      kestro::ui::CompareWindow* compare = window->menu()->compareWindow();
      QVERIFY(compare != nullptr);
      // At least 600 × 420, never below the layout's minimum, and 10 more each way: a hint of 500
      // × 450 gives 610 × 460.
      kept = compare->minimumSizeHint().expandedTo(QSize(600, 420)) + QSize(10, 10);
      compare->resize(kept);
      compare->move(10, 12);
      QTRY_VERIFY_WITH_TIMEOUT(compare->Finished(), 60000);
      compare->close();
      window->End();
    }
    {
      auto window = StartedWindow(folder);
      QVERIFY(window);
      // Nothing has moved this new window in the test, so the place comes from the run before.
      QCOMPARE(window->pos(), QPoint(40, 50));
      window->menu()->OpenComparison();
      kestro::ui::CompareWindow* compare = window->menu()->compareWindow();
      QVERIFY(compare != nullptr);
      QCOMPARE(compare->size(), kept);
      QCOMPARE(compare->pos(), QPoint(10, 12));
      QTRY_VERIFY_WITH_TIMEOUT(compare->Finished(), 60000);
      // A place beyond the screen (a screen unplugged since) comes back onto it.
      window->move(5000, 4000);
      window->End();
    }
    auto window = StartedWindow(folder);
    QVERIFY(window);
    // Any place will do as long as the whole frame is on the screen.
    QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(window->frameGeometry()),
             qPrintable(Describe(*window)));
  }
};

// A screen of 1024 × 768 pixels for the offscreen platform, unless the caller chose one.
int main(int argc, char** argv) {
  // An unset variable or plain "offscreen" gets the test's screen; any other value, including
  // "offscreen:" with its own options, stays as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      qgetenv("QT_QPA_PLATFORM") == QByteArrayLiteral("offscreen")) {
    const QString config = QDir::temp().filePath(QStringLiteral("kestro-screen-1024x768.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
      file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing flushes the text to disk before the platform reads the file by its path.
    file.close();
    // Must come before QApplication is constructed, which is when Qt chooses and loads its
    // platform.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  }
  QApplication application(argc, argv);
  WindowPlacesTest test;
  // The result is nonzero when tests fail and becomes the exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "window_places_test.moc"
