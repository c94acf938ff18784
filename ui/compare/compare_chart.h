// The comparison's chart: the success curve of each ticked count for one contract kind
// and trick target, each with its 95% band. The points axis is the counts' own units
// when they share one scale, or each count's percentile among the hands, which puts
// every count on one axis.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "analysis/comparison/comparison.h"
#include "ui/compare/compare_texts.h"

#include <QColor>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace kestro::ui {

// The trick targets offered for a contract kind.
const int* TargetsOf(int kind);

// Counts of one scale share a points axis: the option combinations and HCP count
// points; each other evaluation has a scale of its own.
QString ScaleOf(const CountId& id);
bool ShareOneScale(const std::vector<const CountTally*>& counts);

// The value plotted for a count's points value: the value itself, or on a percentile
// axis the share of the hands below it plus half of those at it.
double AxisValue(const CountTally& count, int kind, double value, bool percentile);

// The hover text of a count's plotted point at a points value; empty when the count has
// no point there.
QString PointText(const CompareTexts& texts, const CountTally& count, int kind, int target, double value,
                  bool percentile);

struct ComparePlot {
  int kind = kNotrumpContract;
  int target = 0;
  bool percentile = false;
  std::vector<const CountTally*> counts;  // ticked, in table order
  // Each count's place among all counts of the comparison, which fixes its colour
  // whatever else is ticked; empty: the counts' own order.
  std::vector<int> colourSlots;
};

// The colour of the count in a colour slot.
QColor CountColour(int slot);

// The chart of the plot. Hovering over a curve shows, over tipParent, the text that
// pointText gives for the count's name and the nearest plotted points value.
QChart* BuildCompareChart(const CompareTexts& texts, const ComparePlot& plot, QWidget* tipParent,
                          std::function<QString(const QString& name, double value)> pointText);

// The chart as the view shows it, as SVG of the view's pixel size.
QByteArray ChartViewSvg(QChartView& view, const QString& title);

}  // namespace kestro::ui
