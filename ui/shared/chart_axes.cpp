/*
 * Chooses the tick step of a chart axis and anchors the ticks at zero.
 */
#include "ui/shared/chart_axes.h"

#include <QValueAxis>
#include <cmath>

namespace kestro::ui {

double RoundStep(double span) {
  if (!(span > 0)) return 1;
  // Starts at or below the answer: for a span of 30 the power is 1, steps of 1 and 2 give 30 and
  // 15 parts, and 5 gives 6, which fits.
  double power = std::pow(10.0, std::floor(std::log10(span / 8)));
  for (;; power *= 10)
    for (const double step : {1.0, 2.0, 5.0})
      if (span / (step * power) <= 8) return step * power;
}

void RoundTicks(QValueAxis* axis, double from, double to) {
  axis->setRange(from, to);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(RoundStep(to - from));
}

}  // namespace kestro::ui
