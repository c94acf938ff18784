#include "ui/decision/decision_chart.h"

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

#include "ui/decision/decision_texts.h"

namespace kestro::ui {
namespace {

const QColor kVulnerabilityColours[kVulnerabilities] = {QColor(0, 110, 0), QColor(200, 0, 0)};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

int Decimals(Scoring scoring) { return scoring == Scoring::kTotal ? 0 : scoring == Scoring::kImps ? 2 : 3; }

// A round step (1, 2 or 5 times a power of ten) that cuts the span into at most 8.
double RoundStep(double span) {
  if (!(span > 0)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(span / 8)));
  for (;; power *= 10)
    for (const double step : {1.0, 2.0, 5.0})
      if (span / (step * power) <= 8) return step * power;
}

// Ticks at multiples of a round step, so the labels read 15, 20, 25 or -0.4, -0.2, 0.
void RoundTicks(QValueAxis* axis, double from, double to) {
  axis->setRange(from, to);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(RoundStep(to - from));
}

}  // namespace

DecisionChart::DecisionChart(QWidget* parent) : QChartView(new QChart(), parent) {
  setRenderHint(QPainter::Antialiasing);
  setMinimumHeight(320);
}

void DecisionChart::Clear() {
  for (auto& rows : shown_) rows.clear();
  QChart* old = chart();
  setChart(new QChart());
  delete old;
}

void DecisionChart::Show(const DecisionReport& report, const QString& count, Decision decision, Scoring scoring,
                         Language language) {
  language_ = language;
  const DecisionTexts& texts = kDecisionTexts[language];
  for (auto& rows : shown_) rows.clear();
  for (const DecisionRow& row : report.rows)
    if (QString::fromStdString(row.count) == count && row.decision == decision && row.scoring == scoring &&
        row.hands >= kMinDecisionHands)
      shown_[row.vulnerable].push_back(row);

  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  double low = std::numeric_limits<double>::infinity(), high = -low, bottom = 0, top = 0;
  for (int vulnerable = 0; vulnerable < kVulnerabilities; ++vulnerable) {
    const std::vector<DecisionRow>& rows = shown_[vulnerable];
    if (rows.empty()) continue;
    auto* gain = new QLineSeries;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    gain->setName(Text(texts.vulnerabilities[vulnerable]));
    const bool band = std::all_of(rows.begin(), rows.end(), [](const DecisionRow& row) {
      return std::isfinite(row.gainLow) && std::isfinite(row.gainHigh);
    });
    for (const DecisionRow& row : rows) {
      gain->append(row.points, row.gain);
      low = std::min(low, row.points);
      high = std::max(high, row.points);
      bottom = std::min(bottom, row.gain);
      top = std::max(top, row.gain);
      if (!band) continue;
      upper->append(row.points, row.gainHigh);
      lower->append(row.points, row.gainLow);
      bottom = std::min(bottom, row.gainLow);
      top = std::max(top, row.gainHigh);
    }
    const QColor colour = kVulnerabilityColours[vulnerable];
    if (band) {
      auto* area = new QAreaSeries(upper, lower);
      QColor fill = colour;
      fill.setAlpha(50);
      area->setBrush(fill);
      area->setPen(Qt::NoPen);
      chart->addSeries(area);
      area->attachAxis(xAxis);
      area->attachAxis(yAxis);
      for (QLegendMarker* marker : chart->legend()->markers(area)) marker->setVisible(false);
    } else {
      delete upper;
      delete lower;
    }
    // Not vulnerable solid, vulnerable dashed: at matchpoints the two curves are one.
    gain->setPen(QPen(colour, 2, vulnerable == 1 ? Qt::DashLine : Qt::SolidLine));
    gain->setPointsVisible(true);
    chart->addSeries(gain);
    gain->attachAxis(xAxis);
    gain->attachAxis(yAxis);
    connect(gain, &QLineSeries::hovered, this, [this, vulnerable](const QPointF& point, bool state) {
      const std::vector<DecisionRow>& curve = shown_[vulnerable];
      if (!state || curve.empty()) {
        QToolTip::hideText();
        return;
      }
      const auto nearest = std::min_element(curve.begin(), curve.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.points - point.x()) < std::abs(b.points - point.x());
      });
      QToolTip::showText(QCursor::pos(), PointText(vulnerable, nearest->points), this);
    });
  }
  if (low > high) {
    low = 0;
    high = 40;
  }
  // The zero line: above it bidding higher pays.
  auto* zero = new QLineSeries;
  zero->append(low, 0);
  zero->append(high, 0);
  zero->setPen(QPen(Qt::black, 1, Qt::DashLine));
  chart->addSeries(zero);
  zero->attachAxis(xAxis);
  zero->attachAxis(yAxis);
  for (QLegendMarker* marker : chart->legend()->markers(zero)) marker->setVisible(false);
  RoundTicks(xAxis, std::floor(low), std::max(std::ceil(high), std::floor(low) + 1));
  xAxis->setLabelFormat(QStringLiteral("%g"));
  xAxis->setTitleText(Text(texts.valueAxis).arg(count));
  const double margin = std::max(1e-9, (top - bottom) * 0.05);
  RoundTicks(yAxis, bottom - margin, top + margin);
  yAxis->setLabelFormat(QStringLiteral("%g"));
  yAxis->setTitleText(Text(texts.gainAxis).arg(Text(texts.units[static_cast<int>(scoring)])));
  chart->setTitle(Text(texts.decisions[static_cast<int>(decision)]) + QStringLiteral(", ") +
                  Text(texts.scorings[static_cast<int>(scoring)]));
  QChart* old = this->chart();
  setChart(chart);
  delete old;
}

QString DecisionChart::PointText(int vulnerable, double points) const {
  if (vulnerable < 0 || vulnerable >= kVulnerabilities) return {};
  const DecisionTexts& texts = kDecisionTexts[language_];
  for (const DecisionRow& row : shown_[vulnerable]) {
    if (std::abs(row.points - points) > 1e-9) continue;
    const int decimals = Decimals(row.scoring);
    return Text(texts.pointText)
        .arg(Text(texts.vulnerabilities[vulnerable]), QString::number(row.points),
             QString::number(row.gain, 'f', decimals), QString::number(row.gainLow, 'f', decimals),
             QString::number(row.gainHigh, 'f', decimals), QString::number(100.0 * row.makeRate, 'f', 1))
        .arg(row.hands);
  }
  return {};
}

std::vector<std::pair<double, double>> DecisionChart::Curve(int vulnerable) const {
  std::vector<std::pair<double, double>> curve;
  if (vulnerable < 0 || vulnerable >= kVulnerabilities) return curve;
  for (const DecisionRow& row : shown_[vulnerable]) curve.emplace_back(row.points, row.gain);
  return curve;
}

}  // namespace kestro::ui
