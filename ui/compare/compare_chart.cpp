/*
 * Builds the comparison chart from tallied counts and gives the hover texts and the SVG of it.
 * BuildCompareChart turns each count's success rows into a curve and a band, placing them with
 * AxisValue, which passes points through or converts them to percentiles. Both axes are shared by
 * all curves, so a plot in points makes sense for counts of one scale, which ShareOneScale tells
 * beforehand. Hovering finds the nearest plotted place and hands its points value, not its axis
 * place, to the caller's function; PointText looks rows up by that same value.
 */
#include "ui/compare/compare_chart.h"

#include <QAbstractSeries>
#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "tally/success_table.h"
#include "ui/shared/export.h"

namespace kestro::ui {
namespace {

// The order matters: a colour slot is an index into this list, taken round by CountColour.
const QColor kCurveColours[] = {QColor(0, 0, 255),   QColor(220, 0, 0),   QColor(0, 140, 0),   QColor(200, 0, 200),
                                QColor(255, 140, 0), QColor(0, 160, 160), QColor(120, 60, 0),  QColor(0, 0, 0),
                                QColor(120, 120, 255), QColor(150, 150, 0)};

// The step between ticks on a span: the smallest of 1, 2, 5, 10, 20, … that leaves at
// most 8 steps.
double AxisStep(double span) {
  // A span of 26 gives 26, 13 and 5.2 steps for 1, 2 and 5, so the step is 5. The span must be
  // finite, or no step ever satisfies the test; a span of 8 or less, even 0, gives 1.
  for (double power = 1;; power *= 10)
    for (const double step : {1.0, 2.0, 5.0})
      if (span / (step * power) <= 8) return step * power;
}

}  // namespace

const int* TargetsOf(int kind) { return kind == kNotrumpContract ? kNotrumpTargets : kSuitTargets; }

QString ScaleOf(const CountId& id) {
  // The user test comes first, so a user's count has its own name as its scale whatever the other
  // fields hold. A count that is not named falls to HCP before its evaluation is read.
  if (id.user) return QString::fromStdString(id.userName);
  if (!id.named || id.evaluation == NamedCount::kHcp) return QStringLiteral("HCP");
  return QString::fromLatin1(NamedCountName(id.evaluation));
}

bool ShareOneScale(const std::vector<const CountTally*>& counts) {
  QString scale;
  for (const CountTally* count : counts) {
    // The first count sets the scale that the rest are held to; an empty list counts as sharing
    // one.
    if (scale.isEmpty()) scale = ScaleOf(count->id);
    else if (scale != ScaleOf(count->id)) return false;
  }
  return true;
}

// Finds the percentile in one pass over the bins of the kind. With 10 hands below the value, 20 at
// it and 70 above, the result is 100 * (10 + 20 / 2) / 100 = 20. Bin values are doubles, so those
// within 1e-9 count as equal. A kind with no hands gives 0 rather than a division by zero.
double AxisValue(const CountTally& count, int kind, double value, bool percentile) {
  if (!percentile) return value;
  const KindCounts& counts = count.Kind(kind);
  double below = 0, at = 0, total = 0;
  for (int bin = 0; bin < counts.scale.bins; ++bin) {
    const double hands = static_cast<double>(counts.BinHands(bin));
    const double binValue = counts.scale.Value(bin);
    total += hands;
    if (binValue < value - 1e-9) below += hands;
    else if (std::abs(binValue - value) <= 1e-9) at += hands;
  }
  return total > 0 ? 100.0 * (below + at / 2) / total : 0;
}

QString PointText(const CompareTexts& texts, const CountTally& count, int kind, int target, double value,
                  bool percentile) {
  for (const SuccessRow& row : SuccessRowsOf(count, kind)) {
    if (row.target != target || std::abs(row.points - value) > 1e-9) continue;
    // The five strings fill the lowest-numbered markers in one pass and the hands fill the next,
    // so the text's markers must keep this order: name, points, rate, low, high, hands.
    QString text = CompareText(texts.pointText)
                       .arg(QString::fromStdString(count.id.Name()), QString::number(row.points),
                            QString::number(100.0 * row.rate, 'f', 2),
                            QString::number(100.0 * row.wilsonLow, 'f', 2),
                            QString::number(100.0 * row.wilsonHigh, 'f', 2))
                       .arg(row.hands);
    if (percentile)
      text += CompareText(texts.percentilePart).arg(AxisValue(count, kind, row.points, percentile), 0, 'f', 1);
    return text;
  }
  return {};
}

QColor CountColour(int slot) {
  const int colours = static_cast<int>(std::size(kCurveColours));
  // Slots past the end start again, and the second remainder brings negative ones into range: of
  // ten colours, slot 12 takes index 2 and slot -1 index 9.
  return kCurveColours[((slot % colours) + colours) % colours];
}

QChart* BuildCompareChart(const CompareTexts& texts, const ComparePlot& plot, QWidget* tipParent,
                          std::function<QString(const QString& name, double value)> pointText) {
  const int kind = plot.kind, target = plot.target;
  const bool percentile = plot.percentile;
  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignRight);
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  yAxis->setRange(0, 100);
  yAxis->setTitleText(CompareText(texts.rateAxis));
  yAxis->setLabelFormat(QStringLiteral("%d"));
  QString scale;
  // Starting from infinity and minus infinity, low <= high holds only once a point has been
  // plotted, which the axis range below relies on.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (size_t slot = 0; slot < plot.counts.size(); ++slot) {
    const CountTally* count = plot.counts[slot];
    const QString name = QString::fromStdString(count->id.Name());
    // The axis title uses the first count's scale; whether the others share it is not tested here.
    if (scale.isEmpty()) scale = ScaleOf(count->id);
    auto* rate = new QLineSeries;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    rate->setName(name);
    for (const SuccessRow& row : SuccessRowsOf(*count, kind)) {
      // No point and no band where no hand stands.
      if (row.target != target || row.hands == 0) continue;
      const double x = AxisValue(*count, kind, row.points, percentile);
      rate->append(x, 100.0 * row.rate);
      upper->append(x, 100.0 * row.wilsonHigh);
      lower->append(x, 100.0 * row.wilsonLow);
      low = std::min(low, x);
      high = std::max(high, x);
    }
    // Slots that the caller left out fall back to the count's position in the plot.
    const QColor curve = CountColour(slot < plot.colourSlots.size() ? plot.colourSlots[slot] : static_cast<int>(slot));
    auto* band = new QAreaSeries(upper, lower);
    QColor fill = curve;
    fill.setAlpha(50);
    band->setBrush(fill);
    band->setPen(Qt::NoPen);
    // The band goes in before its curve so that the curve is drawn over it.
    chart->addSeries(band);
    rate->setPen(QPen(curve, 2));
    rate->setPointsVisible(true);
    chart->addSeries(rate);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(rate)}) {
      // The axes join the chart with the first series and are reused by later ones. A series can
      // be attached only when it and the axis are both in the chart, hence this order.
      if (chart->axes(Qt::Horizontal).isEmpty()) chart->addAxis(xAxis, Qt::AlignBottom);
      if (chart->axes(Qt::Vertical).isEmpty()) chart->addAxis(yAxis, Qt::AlignLeft);
      series->attachAxis(xAxis);
      series->attachAxis(yAxis);
    }
    // The band has no entry of its own in the legend.
    for (QLegendMarker* marker : chart->legend()->markers(band)) marker->setVisible(false);
    // Hover shows the exact numbers of the nearest plotted value.
    std::vector<std::pair<double, double>> values;  // axis value, count value
    // The filter must match that of the plotted points, so that hovering never lands on a value
    // without one.
    for (const SuccessRow& row : SuccessRowsOf(*count, kind))
      if (row.target == target && row.hands > 0) values.emplace_back(AxisValue(*count, kind, row.points, percentile), row.points);
    // Everything is captured by value because the handler runs long after this function has
    // returned. With the chart as context, the connection ends when the chart is destroyed.
    QObject::connect(rate, &QLineSeries::hovered, chart, [tipParent, pointText, name, values](const QPointF& point, bool state) {
      if (!state || values.empty()) {
        QToolTip::hideText();
        return;
      }
      const auto nearest = std::min_element(values.begin(), values.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.first - point.x()) < std::abs(b.first - point.x());
      });
      QToolTip::showText(QCursor::pos(), pointText(name, nearest->second), tipParent);
    });
  }
  // A plot without counts never entered the loop, so its axes are added here and the empty chart
  // still shows them.
  if (chart->axes(Qt::Horizontal).isEmpty()) chart->addAxis(xAxis, Qt::AlignBottom);
  if (chart->axes(Qt::Vertical).isEmpty()) chart->addAxis(yAxis, Qt::AlignLeft);
  if (percentile) {
    xAxis->setRange(0, 100);
    xAxis->setLabelFormat(QStringLiteral("%d"));
    xAxis->setTitleText(CompareText(texts.percentileAxis));
  } else {
    if (low <= high) {
      // The range is at least 1 wide, so a single value still gets a usable axis: 15 alone gives
      // 15 to 16, and 12.5 to 37.2 gives 12 to 38.
      const double from = std::floor(low), to = std::max(std::ceil(high), from + 1);
      xAxis->setRange(from, to);
      // Ticks at whole, round steps (1, 2 or 5 times a power of ten) from a multiple
      // of the step, so the labels read 15, 20, 25 rather than 13, 19.25, 25.5.
      xAxis->setTickType(QValueAxis::TicksDynamic);
      xAxis->setTickInterval(AxisStep(to - from));
      xAxis->setTickAnchor(0);
    }
    xAxis->setLabelFormat(QStringLiteral("%g"));
    // The option combinations and HCP count points; every other count names its own scale.
    xAxis->setTitleText(CompareText(texts.valueAxis).arg(scale.isEmpty() || scale == QStringLiteral("HCP")
                                                      ? CompareText(texts.points)
                                                      : scale));
  }
  chart->setTitle(CompareText(texts.kinds[kind == kNotrumpContract ? 0 : 1]) + QStringLiteral(", ") +
                  CompareText(texts.target).arg(target));
  // The chart has no parent, so it belongs to the caller until a view or scene takes it.
  return chart;
}

QByteArray ChartViewSvg(QChartView& view, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(view.size());
  svg.setViewBox(QRect(QPoint(0, 0), view.size()));
  svg.setTitle(title);
  QPainter painter(&svg);
  view.render(&painter);
  // The SVG is completed when painting ends, so this must come before bytes is used.
  painter.end();
  return WithPixelSize(bytes, view.size());
}

}  // namespace kestro::ui
