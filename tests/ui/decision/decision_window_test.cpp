// The window "When to bid": its curves against the decision pass run on its own, the
// population chosen in the window (rule, condition, your count) with the language's
// errors marked, the hover text, both languages, the exports, and the menu entry.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QLineSeries>
#include <QSvgRenderer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "tests/ui/ui_test_support.h"
#include "ui/decision/decision_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"

using kestro::test::ProgramFolder;
using kestro::ui::DecisionWindow;
using kestro::ui::MainWindow;

namespace {

// Opens the library in the folder for a window or for a pass run directly. A failure stops the
// whole run through qFatal: QVERIFY returns without a value, so it cannot stand in a function that
// returns one.
kestro::AnalysisSource LibrarySource(const ProgramFolder& folder) {
  kestro::AnalysisSource source;
  if (!kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok()) qFatal("no library");
  return source;
}

}  // namespace

// The folder written in initTestCase serves the next three tests; openedFromTheMenu makes its own.
// Each test builds a fresh UiState and window, so no setting carries over from one to the next.
class DecisionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void curvesEqualThePass();
  void populationChosenInTheWindow();
  void exportsAndJapanese();
  void openedFromTheMenu();

 private:
  std::unique_ptr<ProgramFolder> folder_;
};

void DecisionWindowTest::initTestCase() {
  folder_ = std::make_unique<ProgramFolder>();
  // Enough deals that some rows reach kMinDecisionHands; with too few, curvesEqualThePass stops at
  // its check that something is expected.
  folder_->WriteSampleDeals(20000);
}

void DecisionWindowTest::curvesEqualThePass() {
  // Declared before the window, so destroyed after it: the window goes on reading this state, as
  // the language change in exportsAndJapanese shows.
  kestro::ui::UiState ui;
  DecisionWindow window(ui, LibrarySource(*folder_), 2);
  window.show();
  // QTRY runs the event loop while it waits, which a plain sleep would not, so events posted to
  // the window are still handled.
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY(window.StatusText().contains(QStringLiteral("condition none; contract rule parts;")));

  // The same pass run on its own.
  kestro::DecisionPopulation population;
  kestro::DecisionPassResult result;
  // The default population matches the window's untouched fields, reported above as "condition
  // none", and HCP is the count the window starts with.
  QVERIFY(kestro::RunDecisionPass(LibrarySource(*folder_), population,
                                  {kestro::DecisionCount::Of(kestro::CountId::Named(kestro::NamedCount::kHcp))}, {},
                                  result)
              .ok());
  const kestro::DecisionReport report = kestro::MakeDecisionReport(result, population, {});
  QCOMPARE(window.report().rows.size(), report.rows.size());

  // Two scorings by two vulnerabilities give four curves to compare. The loop leaves the chart on
  // matchpoints, and the answer and hover checks further down depend on that.
  for (const auto scoring : {kestro::Scoring::kImps, kestro::Scoring::kMatchpoints}) {
    window.SetScoring(scoring);
    window.SetDecision(kestro::Decision::kGame);
    for (int vulnerable = 0; vulnerable < 2; ++vulnerable) {
      std::vector<std::pair<double, double>> expected;
      // Rows with too few hands are dropped here because the chart leaves them out too. The
      // vectors are compared element by element without tolerance, so the curve must also keep the
      // report's row order.
      for (const kestro::DecisionRow& row : report.rows)
        if (row.decision == kestro::Decision::kGame && row.scoring == scoring && row.vulnerable == vulnerable &&
            row.hands >= kestro::kMinDecisionHands)
          expected.emplace_back(row.points, row.gain);
      // Without this, an empty curve would equal an empty expectation and the comparison would
      // prove nothing.
      QVERIFY(!expected.empty());
      QCOMPARE(window.chart()->Curve(vulnerable), expected);
    }
    // Two curves, two bands and the zero line.
    QCOMPARE(window.chart()->chart()->series().size(), 5);
  }
  // The answer names where game pays, vulnerability by vulnerability.
  for (const kestro::DecisionAnswer& answer : report.answers)
    if (answer.decision == kestro::Decision::kGame && answer.scoring == kestro::Scoring::kMatchpoints &&
        answer.paysFrom)
      QVERIFY2(window.AnswerText().contains(QStringLiteral("from %1").arg(*answer.paysFrom)),
               qPrintable(window.AnswerText()));
  // Hover: the exact numbers of a plotted value.
  const auto point = window.chart()->Curve(1).front();
  const QString hover = window.chart()->PointText(1, point.first);
  QVERIFY2(hover.startsWith(QStringLiteral("Vulnerable, %1: gain ").arg(point.first)), qPrintable(hover));
  QVERIFY(hover.contains(QStringLiteral("95% interval")));
  // No point is plotted at 99.5, so the hover text must be empty rather than borrow the numbers of
  // a neighbour.
  QVERIFY(window.chart()->PointText(1, 99.5).isEmpty());
}

// One window goes through the whole chain, so each step starts from the state the last one left.
// The order matters: the broken condition is checked against the report of the valid one before
// it.
void DecisionWindowTest::populationChosenInTheWindow() {
  kestro::ui::UiState ui;
  DecisionWindow window(ui, LibrarySource(*folder_), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // Rule and condition are set back to back and waited for once, so the status read afterwards has
  // to show both.
  window.SetRule(kestro::ContractRule::kNotrump);
  window.SetCondition(QStringLiteral("hcp(north) + hcp(south) >= 22\n&& shape(north, any 4333 + any 4432 + any 5332)"));
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY2(window.StatusText().contains(QStringLiteral("contract rule notrump;")), qPrintable(window.StatusText()));
  QVERIFY(window.StatusText().contains(QStringLiteral("hcp(north) + hcp(south) >= 22")));
  QVERIFY(window.ConditionError().isEmpty());
  // The curve runs over the pair's combined HCP. A point at 21 would mean that deals outside the
  // condition had been counted.
  for (const auto& [points, gain] : window.chart()->Curve(0)) QVERIFY(points >= 22);
  const size_t rows = window.report().rows.size();

  // A condition that does not compile: the place and a caret, and the last answer stays.
  window.SetCondition(QStringLiteral("hcp(north) >="));
  // Checked without waiting: text that does not compile must not start a pass, so the window is
  // still finished.
  QVERIFY(window.Finished());
  QVERIFY2(window.ConditionError().startsWith(QStringLiteral("condition:1:")), qPrintable(window.ConditionError()));
  QVERIFY(window.ConditionError().contains(QLatin1Char('^')));
  QCOMPARE(window.report().rows.size(), rows);

  // Your own count, over every pair again.
  window.SetCondition(QString());
  // The extra point depends on who declares: 14 HCP in declarer's hand opposite 11 counts 26,
  // while 11 opposite 14 counts 25.
  window.SetYourCount(QStringLiteral("hcp(north) + hcp(south) + (hcp(declarer) > hcp(dummy) ? 1 : 0)"));
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY(window.CountError().isEmpty());
  // Rows of a typed count carry the fixed name "count"; a count picked from the list carries its
  // own, as "(DL)" does below.
  QCOMPARE(window.report().rows.front().count, std::string("count"));
  QVERIFY(!window.chart()->Curve(0).empty());
  window.SetYourCount(QStringLiteral("hcp(north) +"));
  QVERIFY(window.CountError().startsWith(QStringLiteral("count:1:")));
  // The broken text is cleared before another count is chosen, so the front row must then come
  // from the chosen one.
  window.SetYourCount(QString());
  window.SetCount(QStringLiteral("(DL)"));
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QCOMPARE(window.report().rows.front().count, std::string("(DL)"));
}

void DecisionWindowTest::exportsAndJapanese() {
  kestro::ui::UiState ui;
  QString chosen;
  int filter = 0;
  // Stands in for the modal file dialog, which would wait for a user. It captures by reference, so
  // setting chosen and filter before a save decides what the next call answers.
  ui.exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList&, int* f, kestro::Language) {
    *f = filter;
    return chosen;
  };
  ui.exportDialogs.confirmReplace = [](QWidget*, const QString&, kestro::Language) { return true; };
  // Set before the window is built, so the Japanese texts must be there without a call to
  // Retranslate.
  ui.language = kestro::Language::kJapanese;
  DecisionWindow window(ui, LibrarySource(*folder_), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QCOMPARE(window.windowTitle(), QStringLiteral("ゲームやスラムをビッドする点数"));
  QVERIFY(window.chart()->chart()->title().startsWith(QStringLiteral("ゲーム")));
  QVERIFY(window.StatusText().startsWith(QStringLiteral("母集団: ")));
  ui.language = kestro::Language::kEnglish;
  window.Retranslate();
  QCOMPARE(window.windowTitle(), QStringLiteral("When to bid game or slam"));
  QVERIFY(window.chart()->chart()->title().startsWith(QStringLiteral("Game")));

  chosen = folder_->file(QStringLiteral("bid.png"));
  QCOMPARE(window.SaveChart(), chosen);
  // Reading the file back proves that it holds an image: a QImage that fails to load has size 0 x
  // 0.
  QCOMPARE(QImage(chosen).size(), window.ChartImage().size());
  // A name without an extension takes it from the chosen filter: with filter 1, "bid" is saved as
  // "bid.svg", and SaveChart returns the completed path.
  chosen = folder_->file(QStringLiteral("bid"));
  filter = 1;
  QCOMPARE(window.SaveChart(), chosen + QStringLiteral(".svg"));
  QSvgRenderer svg(chosen + QStringLiteral(".svg"));
  QVERIFY(svg.isValid());
  QCOMPARE(svg.defaultSize(), window.chart()->size());
  window.CopyChart();
  QCOMPARE(QGuiApplication::clipboard()->image().size(), window.ChartImage().size());
}

void DecisionWindowTest::openedFromTheMenu() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), QStringLiteral("Library.bin"));
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  // Keeps the test from opening a browser.
  options.openWebPage = [](const QString&) { return true; };
  MainWindow main(options);
  QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(main.menu()->decide()->text(), QStringLiteral("&When to bid…"));
  main.menu()->decide()->trigger();
  // QPointer turns null when the window is destroyed, which the last check relies on; a raw
  // pointer would dangle.
  QPointer<DecisionWindow> window = main.menu()->decisionWindow();
  QVERIFY(window != nullptr);
  // A second trigger must return the window already open instead of making another.
  main.menu()->decide()->trigger();
  QCOMPARE(main.menu()->decisionWindow(), window.data());
  QTRY_VERIFY_WITH_TIMEOUT(window->Finished(), 120000);
  QCOMPARE(window->result().dealsRead, 200);
  window->close();
  // waiting in the event loop is not a sure way to get a deferred delete carried out at this
  // level, so it is delivered by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window.isNull());
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(DecisionWindowTest)
#include "decision_window_test.moc"
