/*
 * Plots a rate curve in percent over a points axis, with its interval as a translucent band and
 * the asked range as a shaded strip. Show filters the answer's rows into shown_, builds a complete
 * new chart from them and swaps it into the view. The hover tooltip, Curve and PointText all read
 * shown_, so they reflect the last Show or Clear. FitToSize runs after each Show and on each
 * resize to match legend, title and rate ticks to the height.
 */
#include "ui/question/question_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QCursor>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/decisions/decision_report.h"
#include "ui/question/question_sentence.h"
#include "ui/question/question_texts.h"
#include "ui/shared/chart_axes.h"

namespace kestro::ui {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

const QColor kRateColour(0, 70, 160);
const QColor kRangeColour(255, 200, 0, 60);

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y, bool inLegend) {
  // The series must join the chart first: attachAxis needs series and axis in the same chart,
  // which is why Show adds both axes before calling here.
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  if (!inLegend)
    for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

}  // namespace

QuestionChart::QuestionChart(QWidget* parent) : QChartView(new QChart(), parent) {
  setRenderHint(QPainter::Antialiasing);
  // Small enough for the window to fit a 1024 × 768 screen at scale 1.5.
  setMinimumSize(240, 160);
}

void QuestionChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  FitToSize();
}

void QuestionChart::FitToSize() {
  // A small chart keeps its plot and axes: the legend and the title go first.
  chart()->legend()->setVisible(height() >= 280);
  // title_ outlives the hiding, so the title returns when the view grows. At height 270 the legend
  // is hidden, while the title and the 20% ticks stay.
  chart()->setTitle(height() >= 220 ? title_ : QString());
  // Rates every 20% where there is room for six labels, else every 50%.
  for (QAbstractAxis* axis : chart()->axes(Qt::Vertical))
    if (auto* rate = qobject_cast<QValueAxis*>(axis)) rate->setTickInterval(height() >= 260 ? 20 : 50);
}

void QuestionChart::Clear() {
  shown_.clear();
  QChart* old = chart();
  setChart(new QChart());
  // setChart hands the previous chart back to the caller, so it has to be deleted here.
  delete old;
}

// language indexes kQuestionTexts unchecked, so it must be a valid index.
void QuestionChart::Show(const QuestionAnswer& answer, const QString& count, const QString& contract, int language) {
  language_ = language;
  const QuestionTexts& texts = kQuestionTexts[language];
  shown_.clear();
  for (const QuestionRow& row : answer.rows)
    if (row.pairs >= kMinDecisionHands) shown_.push_back(row);

  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const QuestionRow& row : shown_) {
    low = std::min(low, row.points);
    high = std::max(high, row.points);
  }
  // Still inverted infinities mean that no row was kept; the empty plot then gets 0 to 40.
  if (low > high) {
    low = 0;
    high = 40;
  }
  // The range asked, shaded from the top to the bottom of the plot.
  double rangeLow = std::numeric_limits<double>::infinity(), rangeHigh = -rangeLow;
  // This looks at all rows with pairs, including those too thin for the curve.
  for (const QuestionRow& row : answer.rows)
    if (row.inRange && row.pairs > 0) {
      rangeLow = std::min(rangeLow, row.points);
      rangeHigh = std::max(rangeHigh, row.points);
    }
  // No strip is drawn if no row is in range or if the range covers the whole curve. The margin
  // gives a single value a visible width: with a curve from 20 to 30, a range of 22 to 25 is
  // shaded from 21.75 to 25.25.
  if (rangeLow <= rangeHigh && (rangeLow > low || rangeHigh < high)) {
    const double half = std::max(0.25, (high - low) / 200);
    auto* top = new QLineSeries;
    auto* bottom = new QLineSeries;
    top->append(rangeLow - half, 100);
    top->append(rangeHigh + half, 100);
    bottom->append(rangeLow - half, 0);
    bottom->append(rangeHigh + half, 0);
    auto* range = new QAreaSeries(top, bottom);
    range->setName(Text(texts.rangeSeries));
    range->setBrush(kRangeColour);
    range->setPen(Qt::NoPen);
    Attach(chart, range, xAxis, yAxis, true);
  }
  auto* rate = new QLineSeries;
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  rate->setName(Text(texts.rateSeries));
  for (const QuestionRow& row : shown_) {
    rate->append(row.points, 100.0 * row.rate);
    upper->append(row.points, 100.0 * row.interval.high);
    lower->append(row.points, 100.0 * row.interval.low);
  }
  auto* band = new QAreaSeries(upper, lower);
  band->setName(Text(texts.bandSeries));
  QColor fill = kRateColour;
  fill.setAlpha(50);
  band->setBrush(fill);
  band->setPen(Qt::NoPen);
  Attach(chart, band, xAxis, yAxis, true);
  rate->setPen(QPen(kRateColour, 2));
  rate->setPointsVisible(true);
  // Attached last, so the line lies over the strip and the band.
  Attach(chart, rate, xAxis, yAxis, true);
  connect(rate, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
    if (!state || shown_.empty()) {
      QToolTip::hideText();
      return;
    }
    // The hovered point can lie between two rows, so the closest one is described: 22.4 picks 22
    // over 23.
    const auto nearest = std::min_element(shown_.begin(), shown_.end(), [&](const auto& a, const auto& b) {
      return std::abs(a.points - point.x()) < std::abs(b.points - point.x());
    });
    QToolTip::showText(QCursor::pos(), PointText(nearest->points), this);
  });
  // The axis spans at least 1, so a single row at 25 gets 25 to 26.
  RoundTicks(xAxis, std::floor(low), std::max(std::ceil(high), std::floor(low) + 1));
  xAxis->setLabelFormat(QStringLiteral("%g"));
  xAxis->setTitleText(Text(texts.valueAxis).arg(count));
  RoundTicks(yAxis, 0, 100);
  yAxis->setLabelFormat(QStringLiteral("%g"));
  yAxis->setTitleText(Text(texts.rateAxis));
  title_ = contract;
  QChart* old = this->chart();
  setChart(chart);
  delete old;
  // Needs title_ set and the new chart installed, since it works on chart().
  FitToSize();
}

// Rates are returned as fractions, not as the plotted percentages.
std::vector<std::pair<double, double>> QuestionChart::Curve() const {
  std::vector<std::pair<double, double>> curve;
  for (const QuestionRow& row : shown_) curve.emplace_back(row.points, row.rate);
  return curve;
}

QString QuestionChart::PointText(double points) const {
  const QuestionTexts& texts = kQuestionTexts[language_];
  for (const QuestionRow& row : shown_) {
    // The tolerance absorbs rounding in the caller's value; a value without a kept row yields an
    // empty string.
    if (std::abs(row.points - points) > 1e-9) continue;
    return Text(texts.pointText)
        .arg(QString::number(row.points), QString::number(100.0 * row.rate, 'f', 1),
             QString::number(100.0 * row.interval.low, 'f', 1), QString::number(100.0 * row.interval.high, 'f', 1),
             CountText(row.pairs));
  }
  return {};
}

}  // namespace kestro::ui
