// The chart of the window "When to bid": for one count, decision and scoring, the
// expected gain per board of bidding the higher contract against the count's value, one
// curve per vulnerability with its 95% band from the resampled replicates, and a zero
// line; hovering a curve shows the exact numbers of the nearest value.
#pragma once

#include <QChartView>
#include <QString>
#include <vector>

#include "base/interface_language.h"
#include "analysis/decisions/decision_report.h"

namespace kestro::ui {

class DecisionChart : public QChartView {
  Q_OBJECT

 public:
  explicit DecisionChart(QWidget* parent = nullptr);

  // Draws the rows of the report for the count, decision and scoring; only values with
  // kMinDecisionHands hands or more are drawn.
  void Show(const DecisionReport& report, const QString& count, Decision decision, Scoring scoring, Language language);
  void Clear();

  // The hover text of a vulnerability's point at a value ("" when there is none).
  QString PointText(int vulnerable, double points) const;
  // The values drawn for a vulnerability: (points, gain).
  std::vector<std::pair<double, double>> Curve(int vulnerable) const;

 private:
  std::vector<DecisionRow> shown_[kVulnerabilities];
  Language language_ = Language::kEnglish;
};

}  // namespace kestro::ui
