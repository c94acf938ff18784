/*
 * Draws the trick distribution as lines, a strain each, with tricks across and the percentage of
 * the deals up. Show builds a new QChart from the tally, puts it in the view and deletes the
 * former one. SpaceTrickLabels then fits the trick labels to the plot's width, and runs again on
 * every resize because that width changes.
 */
#include "ui/hand/hand_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace kestro::ui {
namespace {

// A colour for each strain: notrump, spades, hearts, diamonds, clubs.
const QColor kStrainColours[kDenominations] = {QColor(0x44, 0x44, 0x44), QColor(0x1f, 0x4e, 0xa8),
                                               QColor(0xc0, 0x1c, 0x28), QColor(0xe0, 0x80, 0x10),
                                               QColor(0x2a, 0x8a, 0x3a)};

}  // namespace

HandChart::HandChart(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setMinimumHeight(120);
}

void HandChart::Show(const simulation::PartnershipTricks& tricks, const HandTexts& texts) {
  auto* chart = new QChart();
  chart->setTitle(QString::fromUtf8(texts.chartTitle));
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  xAxis->setRange(0, 13);
  xAxis->setTickType(QValueAxis::TicksDynamic);
  xAxis->setTickAnchor(0);
  xAxis->setTickInterval(1);
  xAxis->setLabelFormat(QStringLiteral("%d"));
  double top = 10;
  // Index d starts with notrump at 0; Share takes the denomination, one less: -1 for notrump, 0
  // for spades.
  for (int d = 0; d < kDenominations; ++d)
    for (int t = 0; t < kTrickRows; ++t) top = std::max(top, 100 * tricks.Share(d - 1, t));
  // Rounded up to a whole ten: a top share of 34.2 gives a range of 40 with 5 ticks, ten apart.
  // The range is never below 10.
  const double range = std::ceil(top / 10) * 10;
  yAxis->setRange(0, range);
  yAxis->setTickCount(static_cast<int>(range / 10) + 1);
  yAxis->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  for (int d = 0; d < kDenominations; ++d) {
    auto* series = new QLineSeries;
    series->setName(QString::fromUtf8(texts.strainLetters[d]));
    series->setPen(QPen(kStrainColours[d], 2));
    series->setPointsVisible(true);
    for (int t = 0; t < kTrickRows; ++t) series->append(t, 100 * tricks.Share(d - 1, t));
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
  chart->legend()->setAlignment(Qt::AlignRight);
  // Small windows keep the plot: thin margins around it.
  chart->setMargins(QMargins(4, 4, 4, 4));
  // setChart leaves the former chart to the caller, so it is deleted here once the new one is in
  // place.
  QChart* old = this->chart();
  setChart(chart);
  delete old;
  SpaceTrickLabels();
}

void HandChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  SpaceTrickLabels();
}

void HandChart::SpaceTrickLabels() {
  const auto axes = chart()->axes(Qt::Horizontal);
  if (axes.isEmpty()) return;
  auto* axis = static_cast<QValueAxis*>(axes.front());
  const double perTrick = chart()->plotArea().width() / 13;
  const int label = QFontMetrics(axis->labelsFont()).horizontalAdvance(QStringLiteral("13"));
  // With a label 14 pixels wide, a plot of 390 has 30 a trick and labels every one; a plot of 325
  // has 25 and labels every other.
  axis->setTickInterval(perTrick >= 2 * label ? 1 : 2);
}

}  // namespace kestro::ui
