/*
 * Animates six success curves on a window's canvas: each is drawn whole, then its marks are gone
 * through one by one with a pause at each. Run lays down the bands, the fixed parts and then the
 * curves. A pause runs a local event loop, in which the window may close or the program state may
 * go, so Stopped is asked after it before anything is touched. DrawInstantly takes the same path
 * without pauses to redraw the picture with or without the bands.
 */
#include "ui/graphs/probability_graph.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

#include "ui/shared/success_rate.h"

namespace kestro::ui {

namespace {

const QColor kMarkLight(0, 255, 255);
constexpr int kSlowPauseMs = 500, kFastPauseMs = 200;

struct Curve {
  int kind;
  int tricks;
  QColor colour;
  InEachLanguage<const char*> legend;
};

// The order is that of drawing and of the legend's rows; DrawCurve finds its legend by the running
// number, so the table must be walked from its start.
const Curve kCurves[6] = {
    {kSuitContract, 9, QColor(255, 0, 255), {"Suit 9 Tricks.", "スート 9 トリック"}},
    {kSuitContract, 10, QColor(255, 0, 0), {"Suit 10 Tricks.", "スート 10 トリック"}},
    {kSuitContract, 11, QColor(255, 0, 255), {"Suit 11Tricks.", "スート 11 トリック"}},
    {kNotrumpContract, 8, QColor(0, 100, 0), {"Notrump 8 Tricks.", "ノートランプ 8 トリック"}},
    {kNotrumpContract, 9, QColor(0, 0, 255), {"Notrump 9 Tricks.", "ノートランプ 9 トリック"}},
    {kNotrumpContract, 12, QColor(0, 0, 0), {"Notrump 12 Tricks.", "ノートランプ 12 トリック"}},
};

const QString kArial = QStringLiteral("Arial");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Gives a percentage. An exact zero above 30 points is plotted as 100: at 31 points 0 becomes 100,
// at 30 it stays 0. DrawBand has to recognise this substitute.
double PlottedValue(const SuccessTable& success, int kind, int tricks, int points) {
  const float value = 100.0f * success.At(kind, tricks, points);
  if (points > 30 && value == 0.0f) return 100.0;
  return value;
}

ProbabilityDrawing::ProbabilityDrawing(GraphWindow* window, UiState& ui, const SuccessTable& success,
                                       const QString& optionCode, bool anyPointOption, const DrawingProbe& probe,
                                       std::shared_ptr<bool> alive)
    : window_(window),
      ui_(ui),
      success_(success),
      optionCode_(optionCode),
      anyPointOption_(anyPointOption),
      language_(ui.language),
      fonts_(ui.fonts),
      probe_(probe),
      alive_(std::move(alive)) {}

// The order of the tests matters: a window that is gone must not be asked whether it is closed.
bool ProbabilityDrawing::Stopped() const { return !*alive_ || window_.isNull() || window_->Closed(); }

void ProbabilityDrawing::SetCounts(const TrickTally& tally) {
  counts_ = tally;
  haveCounts_ = true;
}

void ProbabilityDrawing::DrawInstantly(bool bands) {
  if (Stopped()) return;
  instant_ = true;
  bands_ = bands && haveCounts_;
  // Run clears shared flags, which an animation paused in another window may still need, so they
  // are put back afterwards.
  const DrawingFlags flags = ui_.drawing;
  Run();
  ui_.drawing = flags;
  instant_ = false;
  bands_ = false;
}

bool ProbabilityDrawing::Run() {
  n_ = 0;
  ui_.drawing.stopDrawing = false;
  GraphCanvas& p = *window_->canvas();
  p.SetBackColor(kGraphBackground);
  p.SetFont(kArial, 12);
  // x is in points and y in negated percentages, so 50% lies at y = -50; the plot is 20..40 by
  // -100..0, the rest margin.
  p.SetScale(15, -112, 42, 17);
  p.Clear();
  p.show();
  // The bands lie behind everything else, so the grid, the titles and the legends
  // stay readable where they are wide.
  if (bands_)
    for (const Curve& curve : kCurves) DrawBand(curve.kind, curve.tricks, curve.colour);
  DrawFixedElements();

  bool complete = true;
  for (const Curve& curve : kCurves) {
    if (!DrawCurve(curve.kind, curve.tricks, curve.colour)) {
      complete = false;
      break;
    }
  }
  // A drawing whose program state has gone touches nothing more.
  if (!*alive_) return false;
  // p is used again only if the window is still there, since its canvas may have gone during a
  // pause.
  if (complete && !Stopped()) {
    ui_.drawing.fastDrawing = false;
    p.ForeColor = Qt::black;
    p.CurrentX = 36;
    p.CurrentY = 9.5;
    if (language_ == Language::kEnglish) {
      p.SetFont(fonts_.english, 12);
      p.PrintNote(QStringLiteral("Finished."));
    } else {
      p.SetFont(fonts_.japanese, 12);
      p.PrintNote(Text("完了しました."));
      p.SetFont(kArial, 12);
    }
  }
  ui_.drawing.stopDrawing = false;
  return complete;
}

void ProbabilityDrawing::DrawFixedElements() {
  GraphCanvas& p = *window_->canvas();

  p.Line(20, -50, 40, -50, kGraphGrid);
  for (const int x : {25, 30, 35}) p.Line(x, 0, x, -100, kGraphGrid);

  // The vertical title stands on a patch of background that blanks the grid behind it.
  if (language_ == Language::kEnglish) {
    // The patch is measured from the title with extra spaces around it, so it reaches past the
    // text at both ends.
    p.FillBox(31.5, -60.5, 31.5 + p.TextWidth(QStringLiteral(" Success  Probability (%) ")),
              -60.5 + 1.2 * p.TextHeight(), kGraphBackground);
    p.CurrentX = 32;
    p.CurrentY = -59;
    p.Print(QStringLiteral("Success Probability(%)"));
    p.CurrentX = 20;
    p.CurrentY = 9.5;
    p.Print(anyPointOption_ ? QStringLiteral("Points ") : QStringLiteral("HCP "));
    p.Print(QStringLiteral(" dealt to a pair of players"));
  } else {
    p.SetFont(kGothic, 12);
    p.FillBox(33, -70, 33 + p.TextWidth(Text(" 成功確率(%) ")), -70 + 1.5 * p.TextHeight(), kGraphBackground);
    p.CurrentX = 33.5;
    p.CurrentY = -68;
    p.Print(Text("成功確率(%)"));
    p.CurrentX = 25;
    p.CurrentY = 9.5;
    p.Print(Text("ペアの"));
    if (anyPointOption_) {
      p.Print(Text("点数"));
      p.SetFont(kArial, 12);
    } else {
      p.SetFont(kArial, 12);
      p.Print(QStringLiteral(" HCP"));
    }
  }
  if (optionCode_ != QStringLiteral("(none)")) {
    p.Print(QStringLiteral(" ") + optionCode_);
    p.EndLine();
  }

  p.Line(20, -100, 20, 0, kGraphFrame);
  p.LineTo(40, 0, kGraphFrame);
  p.LineTo(40, -100, kGraphFrame);
  p.LineTo(20, -100, kGraphFrame);

  p.ForeColor = Qt::black;
  for (int v = 0; v <= 100; v += 10) {
    p.Line(20, -v, 20.3, -v, kGraphFrame);
    p.Line(40, -v, 39.7, -v, kGraphFrame);
    // Longer numbers begin further left so that they end near the frame.
    p.CurrentX = v == 0 ? 18.75 : v == 100 ? 18.3 : 18.5;
    p.CurrentY = -v - 2.4;
    p.PrintNumber(v);
  }
  for (int q = 20; q <= 40; q += 5) {
    p.Line(q, -100, q, -98, kGraphFrame);
    p.Line(q, 0, q, 2, kGraphFrame);
    p.CurrentX = q - 0.6;
    p.CurrentY = 3;
    p.PrintNumber(q);
  }
}

void ProbabilityDrawing::DrawBand(int kind, int tricks, const QColor& colour) {
  GraphCanvas& p = *window_->canvas();
  // Lower edge left to right, upper edge back. A column without hands, or one whose
  // zero is plotted at the top, has no interval: the band closes on the curve there.
  QVector<QPointF> lower, upper;
  for (int q = 20; q <= 40; ++q) {
    const double v = PlottedValue(success_, kind, tricks, q);
    const RateWithInterval rate = SuccessAt(counts_, kind, tricks, q);
    // The rates must agree within rounding: with hands but no success at 35 points the rate is 0
    // while the curve is at 100, so the interval would not belong to the point drawn.
    const bool known = rate.hands > 0 && std::abs(100 * rate.rate - v) < 1e-3;
    lower.push_back(QPointF(q, known ? -100 * rate.low : -v));
    // Put in front, so the upper edge runs from 40 back to 20 and the joined list goes round the
    // band without crossing itself.
    upper.push_front(QPointF(q, known ? -100 * rate.high : -v));
  }
  QColor band = colour;
  band.setAlpha(60);
  p.FillPolygon(lower + upper, band);
}

bool ProbabilityDrawing::DrawCurve(int kind, int tricks, const QColor& colour) {
  if (Stopped()) return false;
  GraphCanvas& p = *window_->canvas();
  n_ = n_ + 1;
  // The rows are 6.5 apart: the first curve's legend is at -43.5, the sixth's at -11.
  const double y = 6.5 * n_ - 50;
  p.FillBox(32, y - 1, 32 + 7, y - 1 + p.TextHeight() + 1, kGraphBackground);
  p.ForeColor = colour;
  p.CurrentX = 32.5;
  p.CurrentY = y;
  const Curve& curve = kCurves[n_ - 1];
  if (language_ == Language::kEnglish) {
    p.Print(QString::fromUtf8(curve.legend.english));
  } else {
    p.SetFont(fonts_.japanese, 12);
    p.Print(QString::fromUtf8(curve.legend.japanese));
    p.SetFont(fonts_.english, 12);
  }

  p.DrawWidth = 2;
  p.CurrentX = 20;
  p.CurrentY = -PlottedValue(success_, kind, tricks, 20);
  for (int q = 21; q <= 40; ++q) p.LineTo(q, -PlottedValue(success_, kind, tricks, q), colour);

  p.DrawWidth = 1;
  QElapsedTimer clock;
  clock.start();
  for (int q = 20; q <= 40; ++q) {
    // Read anew at each mark, so a changed flag takes effect from the next one on. Six curves of
    // 21 marks make 126 pauses: about 63 seconds at 500 ms, 25 at 200.
    const int pauseMs =
        instant_ || ui_.drawing.noPauses ? 0 : ui_.drawing.fastDrawing ? kFastPauseMs : kSlowPauseMs;
    // Fixed before the mark is drawn, so that the drawing time counts as part of the pause: with
    // 500 ms and 30 spent, 470 are waited.
    const qint64 deadline = clock.elapsed() + static_cast<qint64>(pauseMs * probe_.pauseScale);
    const double v = PlottedValue(success_, kind, tricks, q);
    p.Circle(q, -v, kMarkRadius, kMarkFill, kMarkLight);
    if (haveCounts_) {
      const QString where = language_ == Language::kEnglish ? QStringLiteral("%1 at %2 points") : QStringLiteral("%1, %2 点");
      p.AddMark(q, -v, kMarkRadius,
                where.arg(TargetText(kind, tricks, language_)).arg(q) + QStringLiteral("\n") +
                    RateText(SuccessAt(counts_, kind, tricks, q), language_));
    }
    if (probe_.onPointMarked && !instant_) probe_.onPointMarked(*window_, n_, q, pauseMs);
    if (pauseMs > 0) {
      if (!PauseUntil(deadline - clock.elapsed())) return false;
    } else if (Stopped()) {
      return false;
    }
    window_->canvas()->Circle(q, -v, kMarkRadius, QColor(), colour);
  }
  return true;
}

// Takes the time left, not a clock reading; zero or less skips the wait but still checks for a
// stop.
bool ProbabilityDrawing::PauseUntil(qint64 remainingMs) {
  if (Stopped()) return false;
  if (remainingMs > 0) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(window_.data(), &GraphWindow::closing, &loop, &QEventLoop::quit);
    // A window may be deleted without being closed first, as when its owner goes, so its
    // destruction ends the wait too.
    QObject::connect(window_.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(remainingMs));
    // Events are handled here; another graph opened meanwhile runs inside this call, and this
    // drawing resumes only after that one has returned.
    loop.exec();
  }
  return !Stopped();
}

}  // namespace kestro::ui
