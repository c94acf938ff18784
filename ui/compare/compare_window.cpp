/*
 * Runs a comparison pass on a worker and shows its outcome as a sortable table above a chart of
 * the ticked counts. A timer polls the worker; when the pass ends, its status, result and ranking
 * are taken over, the table is filled and the chart is drawn from the ticks and the three boxes.
 * Applying another choice of hands throws all of that away and starts a new worker. Two flags
 * steer the redraws: RebuildChart does nothing until the pass has finished, nor while the table is
 * being filled. The chart's tallies point into the stored result, so they last only until it is
 * replaced.
 */
#include "ui/compare/compare_window.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/shared/chart_picture.h"
#include "ui/compare/compare_chart.h"
#include "ui/compare/compare_texts.h"
#include "ui/shared/tally_export.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {

CompareWindow::CompareWindow(const UiState& ui, const AnalysisSource& source, int threads)
    : QWidget(nullptr, Qt::Window),
      ui_(ui),
      language_(ui.language),
      source_(source),
      threads_(threads) {
  // Closing the window deletes it, so it must be created with new and the caller must not use its
  // pointer after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1040, 780);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  // The bar counts thousandths of the pass, because the worker's 64-bit totals may not fit the
  // bar's int range.
  progress_->setRange(0, 1000);
  progress_->setValue(0);

  model_ = new QStandardItemModel(this);
  // Cells sort by the keys FillCompareTable stores under this role; sorted by the shown text, "10"
  // would come before "9".
  model_->setSortRole(Qt::UserRole);
  model_->setColumnCount(1 + 2 * kMeasureColumns);
  table_ = new QTableView(this);
  table_->setModel(model_);
  table_->setSortingEnabled(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Context menu events over the cells arrive at the viewport, not at the table, so the filter has
  // to sit there.
  table_->viewport()->installEventFilter(this);
  // Tab moves between the controls; the arrows move between the cells.
  table_->setTabKeyNavigation(false);

  kindBox_ = new QComboBox(this);
  // The items are added without text only to fix the indices; Retranslate gives them their words.
  kindBox_->addItem(QString());
  kindBox_->addItem(QString());
  targetBox_ = new QComboBox(this);
  for (int t = 0; t < 3; ++t) targetBox_->addItem(QString());
  axisBox_ = new QComboBox(this);
  axisBox_->addItem(QString());
  axisBox_->addItem(QString());
  // The choices take the width of their texts in either language.
  for (QComboBox* box : {kindBox_, targetBox_, axisBox_}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  kindLabel_ = new QLabel(this);
  targetLabel_ = new QLabel(this);
  axisLabel_ = new QLabel(this);
  kindLabel_->setBuddy(kindBox_);
  targetLabel_->setBuddy(targetBox_);
  axisLabel_->setBuddy(axisBox_);

  chartView_ = new QChartView(new QChart(), this);
  chartView_->setRenderHint(QPainter::Antialiasing);
  // Small enough for the whole window to fit a 1024 × 768 screen at scale 1.5.
  chartView_->setMinimumHeight(200);
  chartView_->installEventFilter(this);

  copyTable_ = new QPushButton(this);
  saveTable_ = new QPushButton(this);
  saveChart_ = new QPushButton(this);
  copyChart_ = new QPushButton(this);
  // There is nothing to copy or save yet; OnPassEnded enables the buttons after a pass that
  // succeeded and was not stopped.
  for (QPushButton* button : {copyTable_, saveTable_, saveChart_, copyChart_}) button->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(status_, 1);
  top->addWidget(progress_);
  auto* plotChoices = new QHBoxLayout;
  plotChoices->addWidget(kindLabel_);
  plotChoices->addWidget(kindBox_);
  plotChoices->addWidget(targetLabel_);
  plotChoices->addWidget(targetBox_);
  plotChoices->addWidget(axisLabel_);
  plotChoices->addWidget(axisBox_);
  plotChoices->addStretch(1);
  plotChoices->addWidget(saveChart_);
  plotChoices->addWidget(copyChart_);
  auto* chartArea = new QWidget(this);
  auto* chartLayout = new QVBoxLayout(chartArea);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addLayout(plotChoices);
  chartLayout->addWidget(chartView_, 1);
  auto* tableArea = new QWidget(this);
  auto* tableLayout = new QVBoxLayout(tableArea);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->addWidget(table_, 1);
  auto* tableButtons = new QHBoxLayout;
  tableButtons->addStretch(1);
  tableButtons->addWidget(copyTable_);
  tableButtons->addWidget(saveTable_);
  tableLayout->addLayout(tableButtons);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(tableArea);
  splitter->addWidget(chartArea);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  // Made after the table and chart areas, whose widgets come first among the children.
  population_ = new PopulationBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(population_);
  layout->addWidget(splitter, 1);

  // Signals, in one place.
  connect(copyTable_, &QPushButton::clicked, this, &CompareWindow::CopyTable);
  connect(saveTable_, &QPushButton::clicked, this, [this] { SaveTableAsCsv(); });
  connect(saveChart_, &QPushButton::clicked, this, [this] { SaveChart(); });
  connect(copyChart_, &QPushButton::clicked, this, &CompareWindow::CopyChart);
  connect(kindBox_, &QComboBox::currentIndexChanged, this, [this] {
    {
      // Blocked so that renaming the targets and moving the index do not draw the chart by
      // themselves; the single redraw follows once both boxes agree.
      const QSignalBlocker block(targetBox_);
      NameTargets();
      targetBox_->setCurrentIndex(1);  // the game: notrump 9, suit 10 tricks
    }
    RebuildChart();
  });
  connect(targetBox_, &QComboBox::currentIndexChanged, this, &CompareWindow::RebuildChart);
  connect(axisBox_, &QComboBox::currentIndexChanged, this, &CompareWindow::RebuildChart);
  // A tick reports itself as a change of an item in column 0. While rows are filled or ticks
  // restored such changes are ignored, or the chart would be redrawn for each of them.
  connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (!filling_ && item->column() == 0) RebuildChart();
  });
  // One key serves both areas: the chart is copied only when it has the focus, and in every other
  // case the table is.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] {
    if (chartView_->hasFocus()) CopyChart();
    else CopyTable();
  });
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { SaveChart(); });
  connect(&poll_, &QTimer::timeout, this, &CompareWindow::Poll);
  connect(population_, &PopulationBox::Applied, this, &CompareWindow::Rerun);

  {
    // The kind box's handler would otherwise run here and redraw before the texts are set.
    const QSignalBlocker blockKind(kindBox_), blockTarget(targetBox_);
    kindBox_->setCurrentIndex(0);
    targetBox_->setCurrentIndex(1);
  }
  // Called before the worker exists, which ShowStatus allows for by taking missing progress as 0
  // of 0.
  Retranslate();

  // The pass runs on its own thread; the window polls its progress, so nothing waits.
  worker_ = std::make_unique<ComparisonWorker>(source_, threads);
  // Started only once the worker is there, because Poll uses it without a check.
  poll_.start(50);
}

// The worker stops its pass and waits for it.
CompareWindow::~CompareWindow() = default;

void CompareWindow::closeEvent(QCloseEvent* event) {
  // The pass ends at its next buffer of hands; the destructor waits for that.
  if (worker_) worker_->Stop();
  event->accept();
}

// Can be called at any time, also during a pass: the language is read again from the shared state,
// the labels are replaced, and the rows are rebuilt only if there are some.
void CompareWindow::Retranslate() {
  language_ = ui_.language;
  const CompareTexts& texts = kCompareTexts[language_];
  setWindowTitle(CompareText(texts.caption));
  model_->setHorizontalHeaderLabels(CompareTableHeadings(texts, language_));
  for (int kind = 0; kind < 2; ++kind) kindBox_->setItemText(kind, CompareText(texts.kinds[kind]));
  NameTargets();
  axisBox_->setItemText(0, CompareText(texts.ownUnits));
  axisBox_->setItemText(1, CompareText(texts.percentile));
  kindLabel_->setText(CompareText(texts.kindLabel));
  targetLabel_->setText(CompareText(texts.targetLabel));
  axisLabel_->setText(CompareText(texts.axisLabel));
  copyTable_->setText(CompareText(texts.copyTable));
  saveTable_->setText(CompareText(texts.saveTable));
  saveChart_->setText(CompareText(texts.saveChart));
  copyChart_->setText(CompareText(texts.copyChart));
  population_->Retranslate(language_);
  if (model_->rowCount() > 0) {
    // The rows' texts (the population, the leader's tooltips) follow the language; the
    // ticks and the order stay as the user left them.
    const QStringList ticked = TickedCounts();
    // Taken before the refill, since FillCompareTable moves the sort indicator to the population
    // column.
    const int column = table_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table_->horizontalHeader()->sortIndicatorOrder();
    // Keeps the restored ticks from redrawing the chart one by one; the call at the end of this
    // method draws it once.
    filling_ = true;
    FillCompareTable(*model_, *table_, result_, ranking_, language_);
    for (const QString& count : ticked) SetTicked(count, true);
    filling_ = false;
    table_->sortByColumn(column, order);
  }
  ShowStatus();
  RebuildChart();
}

// Follows the plotted kind, so it has to run after each change of the kind box. It replaces the
// texts only and leaves the chosen index alone.
void CompareWindow::NameTargets() {
  const int* targets = TargetsOf(PlottedKind());
  for (int t = 0; t < 3; ++t) targetBox_->setItemText(t, CompareText(kCompareTexts[language_].target).arg(targets[t]));
}

// Tells four states apart, in this order: running, failed, stopped and done. The order matters, as
// the status and result describe a pass only after it has finished.
void CompareWindow::ShowStatus() {
  const CompareTexts& texts = kCompareTexts[language_];
  const QString library = QString::fromStdString(source_.library.libraryPath);
  if (!finished_) {
    // A total of 0 means the size is not known yet, and the text then names the file without
    // figures.
    const int64_t total = worker_ ? worker_->Total() : 0, done = worker_ ? worker_->Done() : 0;
    status_->setText(total > 0 ? CompareText(texts.reading).arg(library).arg(done).arg(total)
                               : CompareText(texts.starting).arg(library));
  } else if (!passStatus_.ok()) {
    status_->setText(CompareText(texts.failed).arg(QString::fromStdString(passStatus_.message())));
  } else if (result_.stopped) {
    status_->setText(CompareText(texts.cancelled));
  } else {
    QString text = CompareText(texts.done).arg(QString::fromStdString(result_.libraryName)).arg(result_.dealsRead);
    if (ownHands_) text += QStringLiteral("\n") + QString::fromStdString(result_.population);
    status_->setText(text);
  }
}

void CompareWindow::Rerun() {
  // An invalid entry leaves the running pass or the present results untouched.
  if (!population_->Valid()) return;
  if (worker_) {
    // The timer stops before the worker goes, because a later Poll would follow a null pointer.
    poll_.stop();
    worker_.reset();  // stops the pass and waits for it
  }
  // From here RebuildChart returns at once, so nothing draws from the emptied result. That is also
  // why the old chart is taken down by hand below.
  finished_ = false;
  passStatus_ = Status::Ok();
  result_ = ComparisonResult{};
  ranking_ = RankingReport{};
  filling_ = true;
  model_->setRowCount(0);
  filling_ = false;
  for (QPushButton* button : {copyTable_, saveTable_, saveChart_, copyChart_}) button->setEnabled(false);
  QChart* old = chartView_->chart();
  chartView_->setChart(new QChart());
  // Setting a chart hands the previous one back to the caller without deleting it, so it is freed
  // here, after the view has let go of it.
  delete old;
  progress_->setValue(0);
  progress_->show();
  ownHands_ = population_->Own();
  worker_ = std::make_unique<ComparisonWorker>(source_, threads_, population_->Chosen(), population_->Counts());
  ShowStatus();
  poll_.start(50);
}

// Needs a live worker, which holds because the timer is started after the worker is made and
// stopped before it is reset.
void CompareWindow::Poll() {
  const int64_t total = worker_->Total(), done = worker_->Done();
  if (total > 0) {
    // 250,000 of 1,000,000 hands gives 250 on the bar. The 1000.0 makes the division a floating
    // one; whole numbers divided first would give 0 until the end.
    progress_->setValue(static_cast<int>(1000.0 * done / total));
    ShowStatus();
  }
  // Asked after the progress is shown. Once it is true the timer stops first, then the worker's
  // outcome is collected and the worker freed.
  if (!worker_->Ended()) return;
  poll_.stop();
  worker_->Join(passStatus_, result_, ranking_);
  worker_.reset();
  OnPassEnded();
}

void CompareWindow::OnPassEnded() {
  // Set before the calls below, since ShowStatus and RebuildChart both depend on it.
  finished_ = true;
  ShowStatus();
  if (passStatus_.ok() && !result_.stopped) {
    progress_->setValue(progress_->maximum());
    progress_->hide();
    FillTable();
    for (QPushButton* button : {copyTable_, saveTable_, saveChart_, copyChart_}) button->setEnabled(true);
    RebuildChart();
  }
  // Called after failed and stopped passes too, and last, when the window already shows the
  // outcome. It may be left unset.
  if (onFinished) onFinished();
}

void CompareWindow::FillTable() {
  filling_ = true;
  const QString best = FillCompareTable(*model_, *table_, result_, ranking_, language_);
  filling_ = false;
  // Ticked after the filling flag is cleared, and by name, because sorting may have moved the
  // rows.
  SetTicked(QStringLiteral("HCP"), true);
  if (!best.isEmpty()) SetTicked(best, true);
  // The two share a scale when the best is an option combination.
  const QSignalBlocker block(axisBox_);
  axisBox_->setCurrentIndex(OneScale() ? 0 : 1);
}

// The qualified name is needed here and in the next method: the member of the same name hides the
// free function inside the class.
QStringList CompareWindow::TickedCounts() const { return kestro::ui::TickedCounts(*model_); }

void CompareWindow::SetTicked(const QString& count, bool ticked) { kestro::ui::SetTicked(*model_, count, ticked); }

// The kind must be set first, as its handler puts the target back to index 1: asking for suits
// with target 2 passes through 1 and then reaches 2. The last call draws even when no box changed.
// A request for own units gives way to percentiles when the ticked counts share no scale.
void CompareWindow::SetPlot(int kind, int targetIndex, bool percentile) {
  kindBox_->setCurrentIndex(kind == kNotrumpContract ? 0 : 1);
  targetBox_->setCurrentIndex(targetIndex);
  axisBox_->setCurrentIndex(percentile ? 1 : 0);
  RebuildChart();
}

// The box alone does not decide, since a newly ticked count can end the common scale while the box
// still says own units.
bool CompareWindow::PercentileAxis() const { return axisBox_->currentIndex() == 1 || !OneScale(); }

// The pointer leads into the stored result and goes stale when that is replaced by Rerun or by the
// next finished pass. An unknown name gives null.
const CountTally* CompareWindow::FindCount(const QString& name) const {
  for (const CountTally& count : result_.counts)
    if (QString::fromStdString(count.id.Name()) == name) return &count;
  return nullptr;
}

// Follows the table's present order, so sorting the table changes the order in which counts reach
// the chart at its next redraw.
std::vector<const CountTally*> CompareWindow::TickedTallies() const {
  std::vector<const CountTally*> tallies;
  for (const QString& name : TickedCounts())
    if (const CountTally* count = FindCount(name)) tallies.push_back(count);
  return tallies;
}

bool CompareWindow::OneScale() const { return ShareOneScale(TickedTallies()); }

int CompareWindow::PlottedKind() const { return kindBox_->currentIndex() == 0 ? kNotrumpContract : kSuitContract; }

int CompareWindow::PlottedTarget() const {
  // A box without a selection reports -1, which the clamp turns into the first of the three
  // targets instead of a read before the array.
  return TargetsOf(PlottedKind())[std::clamp(targetBox_->currentIndex(), 0, 2)];
}

QString CompareWindow::PointText(const QString& name, double value) const {
  const CountTally* count = FindCount(name);
  if (count == nullptr) return {};
  return kestro::ui::PointText(kCompareTexts[language_], *count, PlottedKind(), PlottedTarget(), value,
                               PercentileAxis());
}

void CompareWindow::RebuildChart() {
  if (!finished_ || filling_) return;
  // Own units only when the ticked counts share a scale.
  axisBox_->setItemData(0, OneScale() ? QVariant() : QVariant(0), Qt::UserRole - 1);
  if (!OneScale() && axisBox_->currentIndex() == 0) {
    // Without the block, moving the axis box would call this method again from inside itself.
    const QSignalBlocker block(axisBox_);
    axisBox_->setCurrentIndex(1);
  }
  ComparePlot plot;
  plot.kind = PlottedKind();
  plot.target = PlottedTarget();
  plot.percentile = PercentileAxis();
  plot.counts = TickedTallies();
  // The slot is the count's index in the whole result, not among the ticked ones: the count at
  // index 5 keeps slot 5 whatever else is ticked. Comparing addresses works because the tallies
  // point into this very vector.
  for (const CountTally* count : plot.counts)
    for (size_t i = 0; i < result_.counts.size(); ++i)
      if (&result_.counts[i] == count) plot.colourSlots.push_back(static_cast<int>(i));
  QChart* chart = BuildCompareChart(kCompareTexts[language_], plot, chartView_,
                                    [this](const QString& name, double value) { return PointText(name, value); });
  QChart* old = chartView_->chart();
  // The new chart goes in before the old one is deleted, so the view never holds a freed chart.
  chartView_->setChart(chart);
  delete old;
}

TextTable CompareWindow::ShownTable() const { return kestro::ui::ShownTable(*model_); }

void CompareWindow::CopyTable() { QGuiApplication::clipboard()->setText(TabSeparated(ShownTable())); }

QString CompareWindow::SaveTableAsCsv() {
  const ExportTexts& exportTexts = ExportText(language_);
  SaveRequest request{CompareText(kCompareTexts[language_].saveTableTitle), QStringLiteral("Comparison.csv"),
                      {exportTexts.csvFilter, exportTexts.csvBomFilter}};
  // Built before the dialog opens and captured by copy, so the file holds the table as it stood
  // when saving was asked for.
  const QByteArray csv = CommaSeparated(CsvTable(*model_)).toUtf8();
  return SaveWithQuestion(this, ui_.exportDialogs, language_, request, [csv](const QString&, int filter, QString*) {
    // Filter 1 is the second in the request's list, the one with a byte order mark; changing the
    // order of that list would swap the two formats.
    return std::optional<QByteArray>(filter == 1 ? QByteArray(kUtf8Bom) + csv : csv);
  });
}

QImage CompareWindow::ChartImage() const { return chartView_->grab().toImage(); }

QByteArray CompareWindow::ChartSvg() const { return ChartViewSvg(*chartView_, windowTitle()); }

QString CompareWindow::SaveChart() {
  // The Save shortcut stays active while the button is disabled, so a running pass has to be ruled
  // out here as well.
  if (!finished_) return {};
  return SaveChartPicture(this, chartView_, ui_.exportDialogs, language_, CompareText(kCompareTexts[language_].saveChartTitle),
                          QStringLiteral("Comparison.png"), windowTitle());
}

void CompareWindow::CopyChart() { QGuiApplication::clipboard()->setImage(ChartImage()); }

// Opens no menu while a pass is running. The menu lives on the stack, which works because exec
// returns only after it has closed.
void CompareWindow::ShowMenu(QWidget* over, const QPoint& globalPos, bool forChart) {
  if (!finished_) return;
  const CompareTexts& texts = kCompareTexts[language_];
  QMenu menu(over);
  if (forChart) {
    menu.addAction(CompareText(texts.saveChart), this, [this] { SaveChart(); })->setShortcut(QKeySequence::Save);
    menu.addAction(CompareText(texts.copyChart), this, &CompareWindow::CopyChart);
  } else {
    menu.addAction(CompareText(texts.copyTable), this, &CompareWindow::CopyTable)->setShortcut(QKeySequence::Copy);
    menu.addAction(CompareText(texts.saveTable), this, [this] { SaveTableAsCsv(); });
  }
  menu.exec(globalPos);
}

// Watches the table's viewport and the chart view, so whatever is not the chart is taken as the
// table. Returning true consumes the event, and the widget's own context menu handling never sees
// it.
bool CompareWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const bool forChart = watched == chartView_;
    ShowMenu(static_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event)->globalPos(), forChart);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestro::ui
