// The comparison of point counts: every option combination and every named evaluation
// tallied in one pass over the library on a worker thread (a progress bar meanwhile, the
// pass cancelled when the window closes), then a sortable table of each count's
// measures for notrump and for suits, and a chart of the success curves of the counts
// ticked in the table, each with its 95% band. The chart's points axis is the count's
// own units when every ticked count has the same scale, or the count's percentile among
// the hands, which puts every count on one axis. The window holds the widgets, their
// wiring and the exports; the pass, the table and the chart have files of their own.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/interface_language.h"
#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "ui/compare/compare_population.h"
#include "ui/compare/compare_table.h"
#include "ui/compare/compare_worker.h"
#include "ui/shared/export.h"
#include "ui/shared/ui_state.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace kestro::ui {


class CompareWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts the pass at once. The texts take the language of the moment; Retranslate
  // changes them.
  CompareWindow(const UiState& ui, const AnalysisSource& source, int threads = 2);
  ~CompareWindow() override;

  // Every text anew in the language of the moment.
  void Retranslate();

  // Whether the pass has ended (finished, failed or cancelled).
  bool Finished() const { return finished_; }
  const ComparisonResult& result() const { return result_; }
  // The counts ranked on the same hands, as kestro-compare ranks them.
  const RankingReport& rankingReport() const { return ranking_; }

  // The table as shown (sorted as the user sorted it): a header row, one row per count.
  TextTable ShownTable() const;
  void CopyTable();
  QString SaveTableAsCsv();
  // The chart as a picture.
  QImage ChartImage() const;
  QByteArray ChartSvg() const;
  QString SaveChart();
  void CopyChart();

  // The counts ticked in the table, in table order.
  QStringList TickedCounts() const;
  void SetTicked(const QString& count, bool ticked);
  // Plot choices: contract kind (kNotrumpContract or kSuitContract), target index
  // 0..2 of the graphs' targets, and whether the points axis is the percentile.
  void SetPlot(int kind, int targetIndex, bool percentile);
  bool PercentileAxis() const;
  // Whether the ticked counts share one scale, so that their own units can be offered.
  bool OneScale() const;

  // The hover text of a plotted point of a count at a value, as the chart shows it.
  QString PointText(const QString& count, double value) const;

  QTableView* table() const { return table_; }
  QStandardItemModel* model() const { return model_; }
  QProgressBar* progress() const { return progress_; }
  QLabel* status() const { return status_; }
  QChartView* chartView() const { return chartView_; }
  // The boxes of the condition, the contract rule and the counts of one's own.
  PopulationBox* populationBox() const { return population_; }

  // Runs the pass again over the population and counts of the boxes.
  void Rerun();

  // For tests: called when the pass ends.
  std::function<void()> onFinished;

  // Column of the table: 0 count, then for notrump and for suits each: hands, r, RMSE,
  // log-loss, 50% point, its interval.
  static constexpr int kMeasureColumns = kCompareMeasureColumns;
  static int Column(int kind, int measure) { return CompareColumn(kind, measure); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Poll();
  void ShowStatus();
  // The target choices' texts for the contract kind chosen.
  void NameTargets();
  void OnPassEnded();
  void FillTable();
  void RebuildChart();
  void Retitle();
  const CountTally* FindCount(const QString& name) const;
  // The tallies of the ticked counts, in table order.
  std::vector<const CountTally*> TickedTallies() const;
  // The contract kind and the trick target chosen for the chart.
  int PlottedKind() const;
  int PlottedTarget() const;
  void ShowMenu(QWidget* over, const QPoint& globalPos, bool forChart);

  const UiState& ui_;
  Language language_;
  AnalysisSource source_;
  std::unique_ptr<ComparisonWorker> worker_;  // null once the pass has ended
  Status passStatus_ = Status::Ok();
  ComparisonResult result_;
  RankingReport ranking_;
  bool finished_ = false;
  bool filling_ = false;

  QLabel* status_;
  QProgressBar* progress_;
  QTableView* table_;
  QStandardItemModel* model_;
  QComboBox* kindBox_;
  QComboBox* targetBox_;
  QComboBox* axisBox_;
  QLabel* kindLabel_;
  QLabel* targetLabel_;
  QLabel* axisLabel_;
  QPushButton* copyTable_;
  QPushButton* saveTable_;
  QPushButton* saveChart_;
  QPushButton* copyChart_;
  QChartView* chartView_;
  PopulationBox* population_;
  int threads_;
  bool ownHands_ = false;  // the pass shown is over the boxes' population or counts
  QTimer poll_;
};

}  // namespace kestro::ui
