// Pictures of the finished graphs for a person to look at, drawn from real scans of the
// sample library: the probability graphs of (none) and (DL) and the HCP frequency graph,
// in English and Japanese. Runs only when KESTRO_GRAPH_SCREENSHOTS names a folder for
// the pictures (under Xvfb: QT_QPA_PLATFORM=xcb DISPLAY=:N); skipped otherwise.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "scan/run_files.h"
#include "tests/ui/graph_fixture.h"
#include "scan/scan_driver.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/shared/window_services.h"

using kestro::Language;

using namespace kestro;
using namespace kestro::ui;

class GraphScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstallFontSubstitutes();
    outputFolder_ = qEnvironmentVariable("KESTRO_GRAPH_SCREENSHOTS");
    if (outputFolder_.isEmpty()) QSKIP("set KESTRO_GRAPH_SCREENSHOTS to a folder to save the pictures");
    QDir().mkpath(outputFolder_);
  }

  void pictures() {
    RunState run;
    run.folder = graph_test::FreshFolder(QStringLiteral("screenshots"));
    const std::filesystem::path sample = std::filesystem::path(KESTRO_TEST_DATA) / ".." / ".." / "sample";
    std::filesystem::copy_file(sample / "Library.bin", run.folder / "Library.bin");
    QVERIFY(PrepareRunFiles(run).ok());
    QVERIFY(run.library.found);
    for (const char* letters : {"none", "DL"}) {
      run.options = *OptionSet::FromLetters(letters);
      run.optionNames = MakeOptionNames(run.options);
      SilentScanHooks hooks;
      QCOMPARE(ScanDeals(run, hooks, 1, run.library.dealCount), ScanOutcome::kFinished);
    }

    UiState ui;
    ui.background = QColor(227, 227, 227);
    GraphWindows graphs(ui, run);
    // One drawing caught in a pause, its mark lit up.
    graphs.probe.pauseScale = 0.05;
    graphs.probe.onPointMarked = [&](GraphWindow& window, int curve, int points, int) {
      if (curve != 2 || points != 27) return;
      window.move(0, 0);
      QTest::qWait(300);
      Save(&window, QStringLiteral("graph-in-a-pause"));
      window.close();
    };
    graphs.OpenProbabilityGraph();
    graphs.probe = {};
    ui.drawing.noPauses = true;
    for (const Language language : {Language::kEnglish, Language::kJapanese}) {
      ui.language = language;
      const QString suffix = language == Language::kEnglish ? QStringLiteral("en") : QStringLiteral("ja");
      for (const char* letters : {"none", "DL"}) {
        run.options = *OptionSet::FromLetters(letters);
        run.optionNames = MakeOptionNames(run.options);
        graphs.OpenProbabilityGraph();
        GraphWindow* window = graphs.ProbabilityWindows().back();
        window->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        Save(window, QStringLiteral("graph-%1-%2").arg(QString::fromLatin1(letters), suffix));
        window->close();
      }
      graphs.OpenHcpFrequencyGraph();
      GraphWindow* window = graphs.HcpWindow();
      window->move(0, 0);
      QVERIFY(QTest::qWaitForWindowExposed(window));
      QTest::qWait(300);
      Save(window, QStringLiteral("hcp-%1").arg(suffix));
      graphs.CloseHcpFrequencyGraph();
    }
  }

 private:
  void Save(QWidget* window, const QString& name) {
    QVERIFY(window->grab().save(outputFolder_ + "/" + name + ".png"));
    // The screen as well, to see the window as the window system shows it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(outputFolder_ + "/" + name + "-screen.png");
  }

  QString outputFolder_;
};

QTEST_MAIN(GraphScreenshotTest)
#include "graph_screenshot_test.moc"
