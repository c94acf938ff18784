/*
 * Draws the HCP graph in one pass, with no pauses, on a canvas whose coordinates are the data's
 * own: x is the HCP and y the percentage with its sign turned, since y grows downwards. Counts
 * become fractions first; then come titles, frame, grid and scales, then the bars or a message
 * when there are no counts, and last the theory curve with a tooltip on each circle. Later steps
 * cover earlier ones, so the order matters.
 */
#include "ui/graphs/hcp_graph.h"

#include "stats/wilson.h"

namespace kestro::ui {

namespace {

const QColor kBarFill(255, 176, 128);
const QColor kBarOutline(128, 128, 224);

const QString kArial = QStringLiteral("Arial");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

const InEachLanguage<const char*> kHorizontalTitle = {"HCP dealt to a pair of players", "ペアの HCP"};
const InEachLanguage<const char*> kVerticalTitle = {"Frequency(%)", "出現頻度(%)"};
const InEachLanguage<const char*> kNoFrequencies = {"No HCP frequencies were recorded in HCPfreq.dat.",
                                       "HCPfreq.dat には HCP の出現頻度が記録されていません."};

// The tooltip of the mark at h HCP: the theory, and what the library showed.
QString HcpMarkTip(int hcp, const HcpFrequency& frequency, double theory, Language language) {
  // Summed as a double, so many large counts cannot overflow an int.
  double total = 0;
  for (const int32_t count : frequency) total += count;
  const QString percent = QString::number(100 * theory, 'f', 3);
  QString tip = language == Language::kEnglish ? QStringLiteral("%1 HCP: %2% in theory").arg(hcp).arg(percent)
                              : QStringLiteral("%1 HCP: 理論値 %2%").arg(hcp).arg(percent);
  // Without hands there is no share to give, and the divisions below would be by zero.
  if (total <= 0) return tip;
  const Interval interval = WilsonInterval(frequency[hcp] / total, total);
  const QString observed = QString::number(100 * frequency[hcp] / total, 'f', 3);
  const QString low = QString::number(100 * interval.low, 'f', 3), high = QString::number(100 * interval.high, 'f', 3);
  // The numbered placeholders let the Japanese text name the total before the count while the
  // arguments keep one order. The total is a double, so it is printed with no decimals to read as
  // a whole number.
  tip += language == Language::kEnglish ? QStringLiteral("\nObserved: %1% (95% interval %2–%3%), %4 of %5 hands")
                             .arg(observed, low, high)
                             .arg(frequency[hcp])
                             .arg(total, 0, 'f', 0)
                       : QStringLiteral("\n観測値: %1% (95% 区間 %2–%3%), %5 ハンド中 %4")
                             .arg(observed, low, high)
                             .arg(frequency[hcp])
                             .arg(total, 0, 'f', 0);
  return tip;
}

struct AxisLabel {
  const char* text;
  double x;
};
// x is where the text begins, a little left of the value it names, so that the label sits roughly
// under its tick: "10" starts at 9.1.
const AxisLabel kAxisLabels[] = {{"0", -0.4},   {"10", 9.1},  {"15", 14.1}, {"20", 19.2},
                                 {"25", 24.2}, {"30", 29.2}, {"35", 34.2}, {"40", 39.2}};

}  // namespace

std::array<float, kPointColumns> ObservedFractions(const HcpFrequency& frequency) {
  std::array<float, kPointColumns> observed{};
  double total = 0;
  for (const int32_t count : frequency) total += count;
  if (total <= 0) return observed;
  // For example, 80 hands of 1000 give 0.08, which the graph draws as a bar up to y = -8.
  for (int i = 0; i < kPointColumns; ++i) observed[i] = static_cast<float>(frequency[i] / total);
  return observed;
}

void DrawHcpFrequencyGraph(GraphCanvas& p, const HcpFrequency& frequency, const HcpDistribution& theory,
                           Language language, const InEachLanguage<QString>& fonts) {
  const std::array<float, kPointColumns> observed = ObservedFractions(frequency);
  bool anyCount = false;
  for (const int32_t count : frequency) anyCount = anyCount || count > 0;

  p.SetBackColor(kGraphBackground);
  p.SetFont(kArial, 12);
  // Left, top, right, bottom: the plot itself is 0..40 by -10..0, so its frame holds up to 10%,
  // and the rest is margin for the labels and the message.
  p.SetScale(-5, -11, 42, 1.5);
  p.Clear();
  p.show();

  if (language == Language::kJapanese) p.SetFont(kGothic, 12);
  p.CurrentX = language == Language::kEnglish ? 15 : 18;
  p.CurrentY = 0.8;
  p.Print(QString::fromUtf8(kHorizontalTitle[language]));
  p.CurrentX = 3;
  p.CurrentY = -9;
  p.Print(QString::fromUtf8(kVerticalTitle[language]));
  if (language == Language::kJapanese) p.SetFont(kArial, 12);

  p.Line(0, -10, 0, 0, kGraphFrame);
  p.LineTo(40, 0, kGraphFrame);
  p.LineTo(40, -10, kGraphFrame);
  p.LineTo(0, -10, kGraphFrame);

  for (const int x : {10, 15, 20, 25, 30}) p.Line(x, 0, x, -10, kGraphGrid);

  p.ForeColor = Qt::black;
  for (int i = 0; i <= 10; ++i) {
    p.Line(0, -i, 0.5, -i, kGraphFrame);
    p.Line(40, -i, 39.5, -i, kGraphFrame);
    p.CurrentX = i == 10 ? -2.2 : -1.5;
    p.CurrentY = -i - 0.22;
    p.PrintNumber(i);
  }
  for (const int x : {10, 20, 30, 40}) {
    p.Line(x, -10, x, -9.99, kGraphFrame);
    p.Line(x, 0, x, 0.01, kGraphFrame);
  }
  for (int x = 5; x <= 35; x += 5) p.Line(x, 0, x, 0.01, kGraphFrame);

  for (const AxisLabel& label : kAxisLabels) {
    p.CurrentX = label.x;
    p.CurrentY = 0.1;
    p.Print(QString::fromLatin1(label.text));
  }

  // Bars for 1..39 HCP only; the circles of the theory cover 0..40. The fills come
  // first so that no bar covers its neighbour's outline.
  if (anyCount) {
    // Each bar is one HCP wide and centred on its value; together they span 0.5 to 39.5, so none
    // crosses the frame's sides.
    for (int i = 1; i <= 39; ++i) p.FillBox(i - 0.5, 0, i + 0.5, -100.0 * observed[i], kBarFill);
    for (int i = 1; i <= 39; ++i) p.OutlineBox(i - 0.5, 0, i + 0.5, -100.0 * observed[i], kBarOutline);
  } else {
    // Nothing is drawn in the band between the top of the canvas and the plot frame: the
    // message stands there, centred, clear of the theory curve, the grid and the labels.
    p.ForeColor = Qt::black;
    if (language == Language::kJapanese) p.SetFont(fonts.japanese, 12);
    const QString message = QString::fromUtf8(kNoFrequencies[language]);
    // 20 is the middle of the plot's width and -10.5 the middle of the band from -11 to -10; half
    // the text's size is taken off to centre it.
    p.CurrentX = 20 - p.TextWidth(message) / 2;
    p.CurrentY = -10.5 - p.TextHeight() / 2;
    p.Print(message);
    p.SetFont(kArial, 12);
  }

  DrawCurve2(p, theory, Qt::black);
  for (int a = 0; a <= 40; ++a)
    p.AddMark(a, -100.0 * theory[a], kMarkRadius, HcpMarkTip(a, frequency, theory[a], language));
}

void DrawCurve2(GraphCanvas& p, const std::array<float, kPointColumns>& values, const QColor& colour) {
  p.ForeColor = Qt::black;
  // The pen starts on the axis at 40 HCP, so the first segment rises straight up to that value;
  // the line then runs leftwards to 0.
  p.CurrentX = 40;
  p.CurrentY = 0;
  for (int i = 40; i >= 0; --i) p.LineTo(i, -100.0 * values[i], colour);
  for (int a = 0; a <= 40; ++a) {
    p.Circle(a, -100.0 * values[a], kMarkRadius, kMarkFill, Qt::black);
    p.Circle(a, -100.0 * values[a], kMarkRadius, QColor(), colour);
  }
}

}  // namespace kestro::ui
