// The chart of the window "Ask a question": the make rate of the contract against the
// count's value, with its 95% Wilson band, and the range asked shaded behind; only
// values held by enough pairs to say something (kMinDecisionHands) are drawn. Hovering
// the curve shows the exact numbers of the nearest value.
#pragma once

#include <QChartView>
#include <QString>
#include <optional>
#include <vector>

#include "analysis/questions/question.h"

namespace kestro::ui {

class QuestionChart : public QChartView {
  Q_OBJECT

 public:
  explicit QuestionChart(QWidget* parent = nullptr);

  void Show(const QuestionAnswer& answer, const QString& count, const QString& contract, int language);
  void Clear();

  // The values drawn: (points, make rate).
  std::vector<std::pair<double, double>> Curve() const;
  // The hover text at a value drawn ("" when none is).
  QString PointText(double points) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitToSize();

  QString title_;
  std::vector<QuestionRow> shown_;
  int language_ = 0;
};

}  // namespace kestro::ui
