// The README's walk-through, played on the real windows: starts the program in a
// program folder, scans, opens the table, the graph, the HCP graph, the comparison and
// the hand you hold, and after each step takes a picture of the whole screen with
// ImageMagick's `import -window root`. Run by scripts/screenshots.sh on Xvfb with openbox.
//   kestro_walkthrough PROGRAM_FOLDER OUTPUT_FOLDER en|ja [DEALS]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "tests/ui/main_window_steps.h"
#include "ui/compare/compare_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/hand/hand_window.h"
#include "ui/session/session_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/window_places.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using namespace kestro::ui;

namespace {

void Settle(int milliseconds = 600) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QTest::qWait(20);
  }
}

bool Shoot(const QString& folder, const QString& name) {
  Settle();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  const int status = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  std::fprintf(stderr, "%s %s\n", status == 0 ? "wrote" : "FAILED", qPrintable(path));
  return status == 0;
}

// Puts the window at the top-left corner of the screen's free area, plus an offset.
void PlaceAt(QWidget* window, int dx, int dy) {
  if (window == nullptr) return;
  const QRect area = window->screen()->availableGeometry();
  window->move(area.left() + dx, area.top() + dy);
  // On a small screen the offset must not push the window off it.
  WindowPlaces::FitOnScreen(*window);
  window->raise();
  window->activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() < 4) {
    std::fputs("usage: kestro_walkthrough PROGRAM_FOLDER OUTPUT_FOLDER en|ja [DEALS]\n", stderr);
    return 2;
  }
  const QString output = arguments[2];
  QDir().mkpath(output);
  const bool japanese = arguments[3] == QStringLiteral("ja");
  InstallFontSubstitutes();

  MainWindow::Options options;
  ScanSteps steps(options);
  options.programFolder = arguments[1];
  options.openWebPage = [](const QString&) { return true; };
  options.fontInstalled = [](const QString&) { return false; };
  options.environment = [](const char*) { return QByteArray(); };  // English first, then as asked
  MainWindow window(options);
  if (window.Startup() != MainWindow::StartupResult::kReady) {
    std::fputs("the program did not start on a library\n", stderr);
    return 1;
  }
  if (japanese) QTest::mouseClick(LanguageLabel(window), Qt::LeftButton);
  if (arguments.size() > 4) DealBox(window)->setText(arguments[4]);
  window.ui().drawing.noPauses = true;
  PlaceAt(&window, 0, 0);
  bool ok = Shoot(output, QStringLiteral("1-main-window"));

  // A scan running, held a third of the way while the picture is taken, then stopped.
  const int64_t third = window.run().library.dealCount / 30 * 10;
  steps.AddAt(third, [&] {
    // Below the main window, which shows "Working" and the deal reached.
    PlaceAt(window.tableWindow(), 0, window.frameGeometry().height() + 10);
    ok &= Shoot(output, QStringLiteral("1a-scan-running"));
    QTest::mouseClick(StartButton(window), Qt::LeftButton);
  });
  steps.Scan(window);
  ok &= Shoot(output, QStringLiteral("1b-scan-stopped"));
  if (window.tableWindow() != nullptr) window.tableWindow()->close();
  kestro::test::Press(window);  // Stopped -> Start

  // Start: the table fills while the scan runs.
  kestro::test::Press(window);
  PlaceAt(window.tableWindow(), 40, 60);
  ok &= Shoot(output, QStringLiteral("2-table-window"));

  // View Graph: the success curves of the options chosen (none: plain HCP).
  QTest::mouseClick(GraphButton(window), Qt::LeftButton);
  Settle(1500);
  if (!window.graphs().ProbabilityWindows().isEmpty()) PlaceAt(window.graphs().ProbabilityWindows().back(), 60, 40);
  ok &= Shoot(output, QStringLiteral("3-graph-window"));

  // The HCP frequency graph beside the theory.
  QTest::mouseClick(HcpGraphButton(window), Qt::LeftButton);
  Settle(1500);
  PlaceAt(window.graphs().HcpWindow(), 80, 20);
  ok &= Shoot(output, QStringLiteral("4-hcp-graph"));
  for (GraphWindow* graph : window.graphs().ProbabilityWindows()) graph->close();
  if (window.graphs().HcpWindow() != nullptr) window.graphs().HcpWindow()->close();
  if (window.tableWindow() != nullptr) window.tableWindow()->close();

  // Analysis > Compare point counts: which count predicts the tricks best.
  window.menu()->OpenComparison();
  CompareWindow* compare = window.menu()->compareWindow();
  QElapsedTimer waited;
  waited.start();
  while (compare != nullptr && !compare->Finished() && waited.elapsed() < 600000) Settle(200);
  if (compare != nullptr) PlaceAt(compare, 0, 0);
  ok &= Shoot(output, QStringLiteral("5-comparison-window"));
  if (compare != nullptr) compare->close();

  // Analysis > The hand you hold: dealer's "you hold" hand, partner's 1NT opening, the
  // tricks of each strain, then the contracts with 3NT and 4S ticked.
  window.menu()->OpenHand();
  HandWindow* hand = window.menu()->handWindow();
  if (hand != nullptr) {
    PlaceAt(hand, 0, 0);
    hand->SetHand(QStringLiteral("AQ542 KJ87 32 AK"));
    hand->SetPreset(1);
    hand->SetDeals(400);
    hand->SetSeed(1);
    hand->Start();
    waited.restart();
    while (hand->Running() && waited.elapsed() < 600000) Settle(200);
    hand->tabs()->setCurrentIndex(0);
    ok &= Shoot(output, QStringLiteral("6-hand-you-hold"));
    hand->contractTable()->item(2, 0)->setCheckState(Qt::Checked);
    hand->contractTable()->item(3, 1)->setCheckState(Qt::Checked);
    hand->contractTable()->item(5, 0)->setCheckState(Qt::Checked);
    hand->tabs()->setCurrentIndex(1);
    ok &= Shoot(output, QStringLiteral("7-hand-you-hold-contracts"));
  }
  if (hand != nullptr) hand->close();

  // File > Open a session: the tests' club session, board 2, pair 1 summed up, with the
  // sample library's advice.
  window.menu()->OpenSessionFiles({QStringLiteral(KESTRO_SESSION_SAMPLE)});
  SessionWindow* session = window.menu()->sessionWindow();
  if (session != nullptr) {
    waited.restart();
    while (!session->Ready() && waited.elapsed() < 600000) Settle(200);
    PlaceAt(session, 0, 0);
    session->ShowBoard(1);
    session->PickPair(0);
    ok &= Shoot(output, QStringLiteral("9-session-window"));
  }
  window.End();
  return ok ? 0 : 1;
}
