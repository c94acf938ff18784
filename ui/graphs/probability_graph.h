// The success-probability graph: six curves over 20..40 points drawn point by point,
// each point lit up and held for a moment so the user can follow the curve. The pauses
// hand control to the event loop; the drawing ends at a pause when its window closes.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "base/interface_language.h"
#include "stats/theory.h"
#include "ui/graphs/graph_window.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

// What a drawing reports as it goes, and how long its pauses last; for tests.
struct DrawingProbe {
  // At every point mark once its light circle is drawn, before its pause (pauseMs 0
  // when there is none).
  std::function<void(GraphWindow& window, int curve, int points, int pauseMs)> onPointMarked;
  double pauseScale = 1.0;  // real pause = nominal pause × scale
};

// The value plotted at points q: the success probability in per cent, except that a
// probability of exactly 0 above 30 points is plotted at the 100 % level.
double PlottedValue(const SuccessTable& success, int kind, int tricks, int points);

class ProbabilityDrawing {
 public:
  // The table and texts are copied: a drawing started from this one's pause must not
  // change what this one draws.
  ProbabilityDrawing(GraphWindow* window, UiState& ui, const SuccessTable& success, const QString& optionCode,
                     bool anyPointOption, const DrawingProbe& probe, std::shared_ptr<bool> alive);

  // Draws the whole graph; false when the window closed before all six curves were drawn.
  bool Run();

  // The counts behind the success table: each point mark then explains itself in a
  // tooltip (rate, hands, 95% interval), and the bands can be drawn.
  void SetCounts(const TrickTally& tally);
  // Draws the finished picture at once, with each curve's 95% band behind it or without;
  // the shared drawing flags are neither read nor changed. Without bands the picture is
  // the one that Run leaves.
  void DrawInstantly(bool bands);

 private:
  void DrawFixedElements();
  bool DrawCurve(int kind, int tricks, const QColor& colour);
  void DrawBand(int kind, int tricks, const QColor& colour);
  // Waits until the deadline; false when the drawing has to end.
  bool PauseUntil(qint64 deadlineMs);
  bool Stopped() const;

  QPointer<GraphWindow> window_;
  UiState& ui_;
  SuccessTable success_;
  QString optionCode_;
  bool anyPointOption_;
  Language language_;
  InEachLanguage<QString> fonts_;
  DrawingProbe probe_;
  std::shared_ptr<bool> alive_;
  int n_ = 0;  // the curve being drawn, 1..6
  TrickTally counts_{};
  bool haveCounts_ = false;
  bool instant_ = false;
  bool bands_ = false;
};

}  // namespace kestro::ui
