// Which window the user sees on top, and which has the focus, under a real window
// manager: a second opening of the same graph, and the table of a stopped scan against
// the table of the next one. Run by run_with_window_manager.sh (openbox on Xvfb); the
// window manager's own view is read from the root window's properties with xprop.
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/main/main_window.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::GraphWindow;
using kestro::ui::MainWindow;
using kestro::ui::TableWindow;

namespace {

// How long the window manager may take to answer: generous, since a machine busy with
// other builds and tests can hold openbox and Xvfb back for seconds.
constexpr int kWindowManagerMs = 30000;


// The window ids of an xprop answer, in its order.
QList<WId> WindowIds(const QStringList& arguments) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), arguments);
  xprop.waitForFinished(kWindowManagerMs);
  QList<WId> ids;
  const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
  for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).globalMatch(text))
    ids << match.captured().toULongLong(nullptr, 16);
  return ids;
}

// Bottom to top, as the window manager stacks its clients.
QList<WId> Stacking() { return WindowIds({"-root", "_NET_CLIENT_LIST_STACKING"}); }
WId ActiveWindow() { return WindowIds({"-root", "_NET_ACTIVE_WINDOW"}).value(0); }

bool Above(QWidget* upper, QWidget* lower) {
  const QList<WId> stack = Stacking();
  const qsizetype up = stack.indexOf(upper->winId()), down = stack.indexOf(lower->winId());
  return up >= 0 && down >= 0 && up > down;
}

bool KeptAboveOthers(QWidget* window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {"-id", QStringLiteral("0x%1").arg(window->winId(), 0, 16), "_NET_WM_STATE"});
  xprop.waitForFinished(kWindowManagerMs);
  return QString::fromLatin1(xprop.readAllStandardOutput()).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// The window manager works in its own time: a state counts once it has held for a while.
bool Settles(const std::function<bool()>& state) {
  if (!QTest::qWaitFor(state, kWindowManagerMs)) return false;
  QTest::qWait(500);
  return state();
}

std::unique_ptr<MainWindow> ShownWindow(const MainWindow::Options& options) {
  auto window = kestro::test::ReadyWindow(options);
  if (window == nullptr || !QTest::qWaitForWindowExposed(window.get(), kWindowManagerMs)) return nullptr;
  return window;
}

// With KESTRO_DESKTOP_SCREENSHOTS naming a folder, the whole screen as the user sees it.
void SaveScreen(const QString& name) {
  const QString folder = qEnvironmentVariable("KESTRO_DESKTOP_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The user clicks the main window before pressing one of its buttons.
bool ActivateByUser(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitFor([&] { return ActiveWindow() == window->winId(); }, kWindowManagerMs);
}

}  // namespace

class WindowStackingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      QSKIP("needs an X11 display with a window manager (run_with_window_manager.sh)");
  }
  void topmostBandAndBringToFront();
  void secondOpeningOfAGraphEndsOnTopWithTheFocus();
  void tableOfAStoppedScanStaysBelowTheNext();
};

// The helpers change the band of a window on the screen without making a new one, and
// bring a covered window forward with the focus.
void WindowStackingTest::topmostBandAndBringToFront() {
  QWidget lower, upper;
  for (QWidget* window : {&lower, &upper}) {
    window->resize(300, 200);
    window->move(100, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, kWindowManagerMs));
  }
  QVERIFY(ActivateByUser(&upper));
  QVERIFY(Settles([&] { return Above(&upper, &lower); }));
  const WId lowerId = lower.winId();

  kestro::ui::MakeTopmost(&lower);
  QVERIFY(Settles([&] { return KeptAboveOthers(&lower) && Above(&lower, &upper); }));
  upper.raise();
  QVERIFY(Settles([&] { return Above(&lower, &upper); }));  // the band holds
  kestro::ui::ClearTopmost(&lower);
  QVERIFY(Settles([&] { return !KeptAboveOthers(&lower); }));
  QCOMPARE(lower.winId(), lowerId);
  QVERIFY(lower.isVisible());

  QVERIFY(ActivateByUser(&upper));
  upper.raise();
  QVERIFY(Settles([&] { return Above(&upper, &lower); }));
  lower.showMinimized();
  QVERIFY(QTest::qWaitFor([&] { return lower.isMinimized(); }, kWindowManagerMs));
  kestro::ui::BringToFront(&lower);
  QVERIFY(Settles([&] { return Above(&lower, &upper) && ActiveWindow() == lower.winId(); }));
  QVERIFY(!lower.isMinimized() && !KeptAboveOthers(&lower));
}

void WindowStackingTest::secondOpeningOfAGraphEndsOnTopWithTheFocus() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ShownWindow(kestro::test::TestOptions(folder));
  QVERIFY(window);
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  window->ui().drawing.noPauses = true;

  QVERIFY(ActivateByUser(window.get()));
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 1);
  GraphWindow* first = window->graphs().ProbabilityWindows()[0];
  QVERIFY(QTest::qWaitForWindowExposed(first, kWindowManagerMs));

  QVERIFY(ActivateByUser(window.get()));
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QCOMPARE(window->graphs().ProbabilityWindows().size(), 2);
  GraphWindow* second = window->graphs().ProbabilityWindows()[1];
  QCOMPARE(second->windowTitle(), first->windowTitle());
  QVERIFY(Settles([&] { return Above(second, first) && Above(second, window.get()); }));
  QVERIFY(Settles([&] { return ActiveWindow() == second->winId(); }));
  QCOMPARE(QApplication::activeWindow(), second);
  second->move(first->pos() + QPoint(40, 40));
  QTest::qWait(300);
  SaveScreen(QStringLiteral("second-graph"));
  QVERIFY(first->isVisible() && !KeptAboveOthers(first));
}

void WindowStackingTest::tableOfAStoppedScanStaysBelowTheNext() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto options = kestro::test::TestOptions(folder);
  kestro::test::ScanSteps steps(options);
  auto window = ShownWindow(options);
  QVERIFY(window);
  QPointer<TableWindow> reused;
  kestro::test::StopAScanThatReusesTheTableThenScanAll(*window, steps, reused);
  if (QTest::currentTestFailed()) return;

  TableWindow* newest = window->tableWindow();
  QVERIFY(newest != reused && reused != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(newest, kWindowManagerMs));
  QVERIFY(Settles([&] { return Above(newest, reused); }));
  QVERIFY(!KeptAboveOthers(reused) && !KeptAboveOthers(newest));
  SaveScreen(QStringLiteral("newest-table"));
  // Nor does the older table stay above the main window once the user goes back to it.
  QVERIFY(ActivateByUser(window.get()));
  window->raise();
  QVERIFY(Settles([&] { return Above(window.get(), reused); }));
}

QTEST_MAIN(WindowStackingTest)
#include "window_stacking_test.moc"
