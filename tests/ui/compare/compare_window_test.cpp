// The comparison window: its table against the comparison's own results (and against
// kestro-compare itself), the default curves, the points axis of one scale or
// the percentile, the hover text, the exports, and the pass cancelled by closing.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QLineSeries>
#include <QProcess>
#include <QSvgRenderer>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>
#include <cmath>
#include <memory>

#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "analysis/ranking/ranking_report.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_table.h"
#include "ui/compare/compare_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"

using namespace kestro::test;

using kestro::test::ProgramFolder;
using kestro::ui::CompareWindow;
using kestro::ui::MainWindow;

namespace {

kestro::AnalysisSource LibrarySource(const ProgramFolder& folder) {
  kestro::AnalysisSource source;
  if (!kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok()) qFatal("no library");
  return source;
}

// The window's table row of a count.
int RowOf(const CompareWindow& window, const QString& count) {
  for (int row = 0; row < window.model()->rowCount(); ++row)
    if (window.model()->item(row, 0)->text() == count) return row;
  return -1;
}

double Cell(const CompareWindow& window, int row, int column) {
  return window.model()->item(row, column)->data(Qt::UserRole).toDouble();
}

bool Same(double a, double b) { return (std::isnan(a) && std::isinf(b)) || a == b; }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tableEqualsTheComparison();
  void curvesAxisAndHover();
  void exports();
  void closingCancelsThePass();
  void openedFromTheMenu();
  void boxesHaveLabelsWithMnemonics();

 private:
  std::unique_ptr<ProgramFolder> folder_;
  kestro::ComparisonResult reference_;
  std::vector<kestro::MeasureRow> measures_;
};

void CompareWindowTest::initTestCase() {
  folder_ = std::make_unique<ProgramFolder>();
  folder_->WriteSampleDeals(3000);
  // The comparison run on its own, as kestro-compare runs it.
  std::string error;
  const auto all = kestro::ParseCountSelection("all", error);
  QVERIFY(all.has_value());
  QVERIFY(kestro::RunComparison(LibrarySource(*folder_), *all, {}, reference_).ok());
  measures_ = kestro::MeasureRowsOf(reference_.counts);
}

void CompareWindowTest::tableEqualsTheComparison() {
  kestro::ui::UiState ui;
  CompareWindow window(ui, LibrarySource(*folder_), 2);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY(!window.progress()->isVisible());
  QCOMPARE(window.model()->columnCount(), 1 + 2 * CompareWindow::kMeasureColumns + 2);
  // HCP and (none) give the same values in both kinds, so (none) has no row of its own;
  // (D) differs from (none) in suits only, so it keeps its row.
  QVERIFY(window.model()->rowCount() < 128 + 8);
  QCOMPARE(RowOf(window, QStringLiteral("(none)")), -1);
  QVERIFY(RowOf(window, QStringLiteral("(D)")) >= 0);
  QVERIFY(window.model()->item(RowOf(window, QStringLiteral("HCP")), kestro::ui::kCompareSameAsColumn)
              ->text()
              .contains(QStringLiteral("(none)")));

  const kestro::RankingReport& report = window.rankingReport();
  for (const kestro::Ranking& ranking : report.rankings)
    for (const kestro::RankedLine& line : ranking.lines) {
      const int row = RowOf(window, QString::fromStdString(line.ids[0].Name()));
      if (row < 0) continue;  // the first name of this kind's line is merged in the other kind
      const int kind = ranking.kind;
      QCOMPARE(window.model()->item(row, kestro::ui::kComparePopulationColumn)->text() ==
                   QStringLiteral("hands passing the pattern limit (U)"),
               ranking.population == "U" && !line.ids[0].named);
      if (ranking.population == "U" && line.ids[0].named) continue;  // its row shows all hands
      QCOMPARE(Cell(window, row, CompareWindow::Column(kind, 0)), static_cast<double>(line.hands));
      QVERIFY(Same(line.r, Cell(window, row, CompareWindow::Column(kind, 1))));
      QVERIFY(Same(line.rmse, Cell(window, row, CompareWindow::Column(kind, 2))));
      QVERIFY(Same(line.logLoss, Cell(window, row, CompareWindow::Column(kind, 3))));
      QVERIFY(Same(line.p50, Cell(window, row, CompareWindow::Column(kind, 4))));
      QVERIFY(!line.isLeader || window.model()->item(row, 0)->font().bold());
    }
  // Sorted by population, then the notrump rank: the first row is the leader on all hands,
  // ticked beside HCP, on the same hands.
  const kestro::Ranking& first = report.rankings.front();
  QCOMPARE(first.population, std::string("all"));
  QCOMPARE(window.model()->item(0, 0)->text(), QString::fromStdString(first.lines.front().ids[0].Name()));
  QVERIFY(window.model()->item(0, 0)->font().bold());
  for (const QString& ticked : window.TickedCounts())
    QVERIFY2(!ticked.contains(QLatin1Char('U')), qPrintable(ticked));
  // A click on a heading sorts by it.
  window.table()->sortByColumn(CompareWindow::Column(kestro::kSuitContract, 1), Qt::DescendingOrder);
  for (int row = 1; row < window.model()->rowCount(); ++row) {
    const double above = Cell(window, row - 1, CompareWindow::Column(kestro::kSuitContract, 1));
    const double here = Cell(window, row, CompareWindow::Column(kestro::kSuitContract, 1));
    QVERIFY(std::isinf(above) || above >= here);
  }

  // kestro-compare's --measures file (the tool is built with the tests) holds the same numbers.
  const QString tool = QStringLiteral(KESTRO_BIN_DIR "/kestro-compare");
  {
    const QString theirs = folder_->file(QStringLiteral("measures.csv"));
    QProcess compare;
    compare.start(tool, {QStringLiteral("--folder"), folder_->path(), QStringLiteral("--counts"), QStringLiteral("all"),
                         QStringLiteral("--measures"), theirs});
    QVERIFY(compare.waitForFinished(120000));
    QCOMPARE(compare.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(ReadAll(theirs)),
             QString::fromStdString(kestro::FormatRankingCsv(window.rankingReport())));
  }
}

void CompareWindowTest::curvesAxisAndHover() {
  kestro::ui::UiState ui;
  CompareWindow window(ui, LibrarySource(*folder_), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);

  // HCP and the best count other than it, each a curve with its band.
  const QStringList ticked = window.TickedCounts();
  QCOMPARE(ticked.size(), 2);
  QVERIFY(ticked.contains(QStringLiteral("HCP")));
  QChart* chart = window.chartView()->chart();
  int lines = 0, areas = 0;
  for (QAbstractSeries* series : chart->series()) {
    lines += series->type() == QAbstractSeries::SeriesTypeLine;
    areas += series->type() == QAbstractSeries::SeriesTypeArea;
  }
  QCOMPARE(lines, 2);
  QCOMPARE(areas, 2);

  // HCP and (none) share a scale: points on the axis. The curve's points are the rows'.
  for (const QString& count : ticked) window.SetTicked(count, false);
  window.SetTicked(QStringLiteral("HCP"), true);
  window.SetTicked(QStringLiteral("(none)"), true);
  window.SetPlot(kestro::kNotrumpContract, 1, false);
  QVERIFY(window.OneScale());
  QVERIFY(!window.PercentileAxis());
  const kestro::CountTally* hcp = reference_.Find(kestro::CountId::Named(kestro::NamedCount::kHcp));
  QVERIFY(hcp != nullptr);
  std::vector<kestro::SuccessRow> rows;
  for (const kestro::SuccessRow& row : kestro::SuccessRowsOf(*hcp, kestro::kNotrumpContract))
    if (row.target == 9) rows.push_back(row);
  QLineSeries* hcpCurve = nullptr;
  for (QAbstractSeries* series : window.chartView()->chart()->series())
    if (series->name() == QStringLiteral("HCP")) hcpCurve = qobject_cast<QLineSeries*>(series);
  QVERIFY(hcpCurve != nullptr);
  QCOMPARE(static_cast<size_t>(hcpCurve->count()), rows.size());
  // Points ticked at round whole numbers.
  auto* units = qobject_cast<QValueAxis*>(window.chartView()->chart()->axes(Qt::Horizontal).first());
  QCOMPARE(units->tickType(), QValueAxis::TicksDynamic);
  QVERIFY(units->tickInterval() == 1 || units->tickInterval() == 2 || units->tickInterval() == 5);
  QCOMPARE(units->tickAnchor(), 0.0);
  for (size_t i = 0; i < rows.size(); ++i) {
    QCOMPARE(hcpCurve->at(static_cast<int>(i)).x(), rows[i].points);
    QCOMPARE(hcpCurve->at(static_cast<int>(i)).y(), 100.0 * rows[i].rate);
  }

  // Hover: the exact rate, interval and hands of the row.
  const kestro::SuccessRow* at25 = nullptr;
  for (const kestro::SuccessRow& row : rows)
    if (row.points == 25) at25 = &row;
  QVERIFY(at25 != nullptr);
  QCOMPARE(window.PointText(QStringLiteral("HCP"), 25),
           QStringLiteral("HCP = 25: %1% (95% interval %2–%3%) of %4 hands")
               .arg(100.0 * at25->rate, 0, 'f', 2)
               .arg(100.0 * at25->wilsonLow, 0, 'f', 2)
               .arg(100.0 * at25->wilsonHigh, 0, 'f', 2)
               .arg(at25->hands));
  // The mouse on that mark shows the text.
  QToolTip::hideText();
  QChartView* view = window.chartView();
  const QPoint mark = view->mapFromScene(view->chart()->mapToPosition(QPointF(25, 100.0 * at25->rate), hcpCurve));
  QTest::mouseMove(view->viewport(), mark + QPoint(0, 8));
  QTest::mouseMove(view->viewport(), mark);
  QTRY_COMPARE(QToolTip::text(), window.PointText(QStringLiteral("HCP"), 25));

  // Fifths has a scale of its own: the axis becomes the percentile, 0..100, and the
  // hover says where the value stands.
  window.SetTicked(QStringLiteral("Fifths"), true);
  QVERIFY(!window.OneScale());
  QVERIFY(window.PercentileAxis());
  // The choice shows it, and the own units cannot be chosen.
  auto* axisChoice = window.findChildren<QComboBox*>().at(2);
  QCOMPARE(axisChoice->currentIndex(), 1);
  const auto* choices = qobject_cast<const QStandardItemModel*>(axisChoice->model());
  QVERIFY(choices != nullptr && !choices->item(0)->isEnabled());
  auto* axis = qobject_cast<QValueAxis*>(window.chartView()->chart()->axes(Qt::Horizontal).first());
  QCOMPARE(axis->min(), 0.0);
  QCOMPARE(axis->max(), 100.0);
  QVERIFY(window.PointText(QStringLiteral("HCP"), 25).contains(QStringLiteral("(percentile ")));
  // The percentile of a value: hands below it and half of those at it.
  double below = 0, atValue = 0, total = 0;
  const kestro::KindCounts& counts = hcp->Kind(kestro::kNotrumpContract);
  for (int bin = 0; bin < counts.scale.bins; ++bin) {
    const double hands = static_cast<double>(counts.BinHands(bin));
    total += hands;
    if (counts.scale.Value(bin) < 25) below += hands;
    if (counts.scale.Value(bin) == 25) atValue += hands;
  }
  for (QAbstractSeries* series : window.chartView()->chart()->series())
    if (series->name() == QStringLiteral("HCP")) hcpCurve = qobject_cast<QLineSeries*>(series);
  bool found = false;
  for (int i = 0; i < hcpCurve->count(); ++i)
    found = found || std::abs(hcpCurve->at(i).x() - 100 * (below + atValue / 2) / total) < 1e-9;
  QVERIFY(found);

  // Suit 11 tricks.
  window.SetPlot(kestro::kSuitContract, 2, true);
  QVERIFY(window.chartView()->chart()->title().contains(QStringLiteral("11")));
}

void CompareWindowTest::exports() {
  kestro::ui::UiState ui;
  QString chosen;
  int filter = 0;
  ui.exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList&, int* f,
                                         kestro::Language) {
    *f = filter;
    return chosen;
  };
  ui.exportDialogs.confirmReplace = [](QWidget*, const QString&, kestro::Language) { return true; };
  ui.language = kestro::Language::kJapanese;
  CompareWindow window(ui, LibrarySource(*folder_), 1);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QCOMPARE(window.windowTitle(), QStringLiteral("点数の数え方の比較"));
  // A switch of language renews the rows' texts; the ticks and the order stay.
  {
    const QStringList ticked = window.TickedCounts();
    const QString top = window.model()->item(0, 0)->text();
    QVERIFY(window.model()->item(0, 0)->toolTip().contains(QStringLiteral("首位")));
    ui.language = kestro::Language::kEnglish;
    window.Retranslate();
    QVERIFY2(window.model()->item(0, 0)->toolTip().contains(QStringLiteral("leader")),
             qPrintable(window.model()->item(0, 0)->toolTip()));
    QCOMPARE(window.model()->item(0, kestro::ui::kComparePopulationColumn)->text(), QStringLiteral("all hands"));
    QCOMPARE(window.TickedCounts(), ticked);
    QCOMPARE(window.model()->item(0, 0)->text(), top);
    ui.language = kestro::Language::kJapanese;
    window.Retranslate();
  }

  window.CopyTable();
  const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 1 + window.model()->rowCount());
  QVERIFY(lines[0].startsWith(QStringLiteral("数え方\tNT ハンド数\tNT r\t")));
  QCOMPARE(lines[1].split(QLatin1Char('\t')).first(), window.model()->item(0, 0)->text());

  chosen = folder_->file(QStringLiteral("table.csv"));
  QCOMPARE(window.SaveTableAsCsv(), chosen);
  const QStringList csv = QString::fromUtf8(ReadAll(chosen)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(csv.size(), 1 + window.model()->rowCount());
  // Each interval as a low and a high column; numbers at full precision.
  const QStringList heading = csv[0].split(QLatin1Char(','));
  const int low = kestro::ui::CompareColumn(kestro::kNotrumpContract, 5);
  QCOMPARE(heading.size(), window.model()->columnCount() + 2);
  QCOMPARE(heading[low], window.model()->headerData(low, Qt::Horizontal).toString() + QStringLiteral(" low"));
  QCOMPARE(heading[low + 1], window.model()->headerData(low, Qt::Horizontal).toString() + QStringLiteral(" high"));
  const QStringList first = csv[1].split(QLatin1Char(','));
  const int r = kestro::ui::CompareColumn(kestro::kNotrumpContract, 1);
  QCOMPARE(first[r].toDouble(), window.model()->item(0, r)->data(Qt::UserRole).toDouble());
  QVERIFY(first[r].size() > window.model()->item(0, r)->text().size());
  QCOMPARE(first[low].toDouble(), window.model()->item(0, low)->data(kestro::ui::kLowRole).toDouble());
  QVERIFY(!ReadAll(chosen).startsWith("\xEF\xBB\xBF"));
  // The second kind: the same with the byte order mark that spreadsheets want for Japanese.
  filter = 1;
  QCOMPARE(window.SaveTableAsCsv(), chosen);
  QVERIFY(ReadAll(chosen).startsWith("\xEF\xBB\xBF\xE6\x95\xB0"));  // BOM, then 数え方
  filter = 0;

  // The interval column sorts by the 50% point it bounds, not by its width.
  window.model()->sort(low, Qt::AscendingOrder);
  for (int row = 1; row < window.model()->rowCount(); ++row)
    QVERIFY(window.model()->item(row - 1, low - 1)->data(Qt::UserRole).toDouble() <=
            window.model()->item(row, low - 1)->data(Qt::UserRole).toDouble());

  // A count keeps its colour whatever else is ticked.
  const auto colourOf = [&window](const QString& name) {
    for (QAbstractSeries* series : window.chartView()->chart()->series())
      if (series->name() == name) return qobject_cast<QLineSeries*>(series)->pen().color();
    return QColor();
  };
  window.SetTicked(QStringLiteral("HCP"), true);
  const QColor hcp = colourOf(QStringLiteral("HCP"));
  QVERIFY(hcp.isValid());
  for (int row = 0; row < 3; ++row) window.SetTicked(window.model()->item(row, 0)->text(), true);
  QCOMPARE(colourOf(QStringLiteral("HCP")), hcp);

  chosen = folder_->file(QStringLiteral("chart.png"));
  QCOMPARE(window.SaveChart(), chosen);
  QCOMPARE(QImage(chosen).size(), window.ChartImage().size());
  chosen = folder_->file(QStringLiteral("chart"));
  filter = 1;
  QCOMPARE(window.SaveChart(), chosen + QStringLiteral(".svg"));
  QSvgRenderer svg(chosen + QStringLiteral(".svg"));
  QVERIFY(svg.isValid());
  QCOMPARE(svg.defaultSize(), window.chartView()->size());
}

void CompareWindowTest::closingCancelsThePass() {
  // The whole sample library: closing at once ends the pass at its next buffer.
  ProgramFolder folder;
  folder.CopyIn(kestro::test::SampleLibraryPath(), QStringLiteral("Library.bin"));
  kestro::ui::UiState ui;
  QPointer<CompareWindow> window = new CompareWindow(ui, LibrarySource(folder), 1);
  window->show();
  QVERIFY(!window->Finished());
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window.isNull());
}

void CompareWindowTest::boxesHaveLabelsWithMnemonics() {
  kestro::ui::UiState ui;
  CompareWindow window(ui, LibrarySource(*folder_), 1);
  const QRegularExpression mnemonic(QStringLiteral("&(\\w)"));
  for (const kestro::Language language : {kestro::Language::kEnglish, kestro::Language::kJapanese}) {
    ui.language = language;
    window.Retranslate();
    // Every drop-down box (kind, target, axis, contract rule) has a label that takes Alt
    // to it; no two labels or buttons share their letter.
    const QList<QComboBox*> boxes = window.findChildren<QComboBox*>();
    QVERIFY(boxes.size() >= 4);
    QStringList letters;
    for (QComboBox* box : boxes) {
      QLabel* label = nullptr;
      for (QLabel* candidate : window.findChildren<QLabel*>())
        if (candidate->buddy() == box) label = candidate;
      QVERIFY2(label != nullptr, qPrintable(box->currentText()));
      const QRegularExpressionMatch match = mnemonic.match(label->text());
      QVERIFY2(match.hasMatch(), qPrintable(label->text()));
    }
    for (QLabel* label : window.findChildren<QLabel*>())
      if (label->buddy() != nullptr && mnemonic.match(label->text()).hasMatch())
        letters << mnemonic.match(label->text()).captured(1).toLower();
    for (QPushButton* button : window.findChildren<QPushButton*>())
      if (mnemonic.match(button->text()).hasMatch()) letters << mnemonic.match(button->text()).captured(1).toLower();
    QVERIFY(letters.size() >= 8);
    QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
  }
}

void CompareWindowTest::openedFromTheMenu() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), QStringLiteral("Library.bin"));
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  MainWindow main(options);
  QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
  main.menu()->compare()->trigger();
  QPointer<CompareWindow> window = main.menu()->compareWindow();
  QVERIFY(window != nullptr);
  // The main window goes on while the pass runs; a second press brings the same window.
  QVERIFY(StartButton(main)->isEnabled());
  main.menu()->compare()->trigger();
  QCOMPARE(main.menu()->compareWindow(), window.data());
  QTRY_VERIFY_WITH_TIMEOUT(window->Finished(), 120000);
  QCOMPARE(window->result().dealsRead, 200);
  QVERIFY(!window->result().fromCache);
  window->close();
}

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
