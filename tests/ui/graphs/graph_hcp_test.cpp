// The HCP frequency graph: bars of the observed shares for 1..39 HCP, the theory curve
// over 0..40, its texts in both languages, the single window, and odd files.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "tests/ui/graph_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/graphs/hcp_graph.h"
#include "ui/shared/window_services.h"

using kestro::Language;

using namespace kestro;
using namespace kestro::ui;
using graph_test::ColourNear;
using graph_test::PixelAt;

namespace {

// Pixels are compared with these colours exactly, so a change of shade in the drawing code needs
// the same change here.
const QColor kBackground(230, 230, 230);
const QColor kBarFill(255, 176, 128);
const QColor kBarOutline(128, 128, 224);

// 400 hands at every HCP 1..39 except 20 (600) and 21 (none), and 500 each at 0 and 40,
// which must not show as bars.
HcpFrequency Frequencies() {
  HcpFrequency frequency{};
  for (int i = 1; i <= 39; ++i) frequency[i] = 400;
  frequency[20] = 600;
  frequency[21] = 0;
  // Both ends count in the total although they get no bar: 37 x 400 + 600 + 0 + 2 x 500 = 16400.
  // The bar at 1 HCP is therefore 400 / 16400 = 2.44 % high; a total without the ends would make
  // it 2.60 %.
  frequency[0] = frequency[40] = 500;  // 16400 in all
  return frequency;
}

QStringList Texts(const GraphCanvas& canvas) {
  QStringList texts;
  for (const GraphCanvas::DrawnText& text : canvas.DrawnTexts()) texts << text.text;
  return texts;
}

// One independent program state per test. The graphs member is declared last and so destroyed
// first, while the ui and run objects it was built on still exist.
struct Run {
  UiState ui;
  RunState run;
  std::unique_ptr<GraphWindows> graphs;

  // The frequency file has to be in the folder before a graph is opened, because opening is what
  // reads it. Tests change ui afterwards, and the change counts from the next opening.
  explicit Run(const QString& name, const HcpFrequency& frequency = Frequencies()) {
    run.folder = graph_test::FreshFolder(name);
    graph_test::WriteHcpFrequency(run.folder, frequency);
    graphs = std::make_unique<GraphWindows>(ui, run);
  }
};

}  // namespace

class GraphHcpTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test, so the substitutes are in place for every
  // canvas drawn here.
  void initTestCase() { InstallFontSubstitutes(); }

  void bars_and_theory_curve();
  void texts_in_both_languages_data();
  void texts_in_both_languages();
  void one_window_raised_not_redrawn();
  void all_counts_zero_data();
  void all_counts_zero();
  void vanished_file_shows_a_message();
  void comments_topic();
};

void GraphHcpTest::bars_and_theory_curve() {
  Run r(QStringLiteral("hcp-bars"));
  r.graphs->OpenHcpFrequencyGraph();
  GraphWindow* window = r.graphs->HcpWindow();
  QVERIFY(window != nullptr);
  QCOMPARE(window->windowTitle(), QStringLiteral("[Frequency vs HCP]"));
  QCOMPARE(r.ui.commentTopic, kestro::ui::CommentTopic::kHcpGraph);
  const GraphCanvas& p = *window->canvas();
  QVERIFY(p.isVisible());

  const double total = 16400;
  // The expected height is worked out from the written counts and not from anything the window
  // computed.
  const auto percent = [&](int i) { return 100.0 * Frequencies()[i] / total; };
  // Opening the graph also loads the file into the run state, and all 41 counts must survive the
  // trip.
  QCOMPARE(r.run.hcpFrequency, Frequencies());
  // Inside a bar its fill; at its top its outline.
  for (const int i : {1, 5, 12, 20, 39}) {
    // Percentages grow upwards as negative y. For 1 HCP the three samples lie at -1.22 (half
    // height, fill), -2.44 (top, outline) and -2.74 (just above, background).
    QCOMPARE(PixelAt(p, i - 0.25, -percent(i) / 2), kBarFill);
    QVERIFY2(ColourNear(p, i - 0.25, -percent(i), kBarOutline), qPrintable(QString::number(i)));
    QCOMPARE(PixelAt(p, i - 0.25, -percent(i) - 0.3), kBackground);
  }
  // No bar at 21 (no hands), none at 0 and 40 (never drawn).
  QCOMPARE(PixelAt(p, 21, -1), kBackground);
  // With 500 of 16400 hands a bar at either end would be 3.05 % high, so it would reach well past
  // the sampled height of 1.5 %. The samples sit just outside the plot, clear of the frame line at
  // x = 0.
  QCOMPARE(PixelAt(p, -0.3, -1.5), kBackground);
  QCOMPARE(PixelAt(p, 40.3, -1.5), kBackground);

  // The theory: circles outlined in black over 0..40, at 8.2 % for 20 HCP.
  QVERIFY(qAbs(r.run.theory[20] - 0.08222167f) < 1e-6f);
  // Theory values are fractions, hence the factor -100 to get a height in per cent on the upward
  // axis.
  for (const int a : {0, 10, 20, 33, 40})
    QVERIFY2(graph_test::CircleOutlinedIn(p, a, -100.0 * r.run.theory[a], Qt::black), qPrintable(QString::number(a)));
  // The centre of a mark has its own light fill, which differs from the background's 230, so a
  // mark left unfilled would fail here.
  QCOMPARE(PixelAt(p, 20, -100.0 * r.run.theory[20]), QColor(254, 254, 254));
  // The black line between the circles.
  QVERIFY(ColourNear(p, 20.5, -50.0 * (r.run.theory[20] + r.run.theory[21]), Qt::black, 2));
  // Frame and grid.
  QVERIFY(ColourNear(p, 0, -5, QColor(0, 0, 255)));
  // The 9 % level is above the curve, which reaches 8.2 % at 20 HCP, so neither a mark nor a bar
  // can cover the grid here.
  QVERIFY(ColourNear(p, 15, -9, QColor(160, 160, 255)));
}

void GraphHcpTest::texts_in_both_languages_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("horizontal");
  QTest::addColumn<QPointF>("horizontalAt");
  QTest::addColumn<QString>("vertical");
  QTest::newRow("English") << 0 << "HCP dealt to a pair of players" << QPointF(15, 0.8) << "Frequency(%)";
  QTest::newRow("Japanese") << 1 << "ペアの HCP" << QPointF(18, 0.8) << "出現頻度(%)";
}

void GraphHcpTest::texts_in_both_languages() {
  QFETCH(int, languageNumber);
  const kestro::Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, horizontal);
  QFETCH(QPointF, horizontalAt);
  QFETCH(QString, vertical);
  Run r(QStringLiteral("hcp-texts"));
  r.ui.language = language;
  r.graphs->OpenHcpFrequencyGraph();
  const GraphCanvas& p = *r.graphs->HcpWindow()->canvas();
  // The list keeps the order of drawing, so the indexes below fix that order too: the two titles,
  // eleven vertical labels, then the horizontal ones.
  const QVector<GraphCanvas::DrawnText>& texts = p.DrawnTexts();
  QCOMPARE(texts[0].text, horizontal);
  QCOMPARE(texts[0].at, horizontalAt);
  QCOMPARE(texts[1].text, vertical);
  QCOMPARE(texts[1].at, QPointF(3, -9));
  QCOMPARE(texts[0].family, language == Language::kEnglish ? QStringLiteral("Arial") : QStringLiteral("ＭＳ ゴシック"));
  // Vertical labels as numbers, horizontal ones as plain texts.
  QStringList expected;
  for (int i = 0; i <= 10; ++i) expected << QStringLiteral(" %1 ").arg(i);
  expected << "0" << "10" << "15" << "20" << "25" << "30" << "35" << "40";
  // Comparing the whole rest of the list also proves that no further text, such as the message for
  // zero counts, is drawn with normal data.
  QCOMPARE(Texts(p).mid(2), expected);
  QCOMPARE(texts[2 + 10].at, QPointF(-2.2, -10.22));
  // Index 14 is the second horizontal label, "10": two titles and eleven vertical labels come
  // first, then "0" at index 13.
  QCOMPARE(texts[2 + 11 + 1].at, QPointF(9.1, 0.1));
  // Even after Japanese titles the canvas must be left with Arial as its current font.
  QCOMPARE(p.FontName(), QStringLiteral("Arial"));
  QCOMPARE(r.graphs->HcpWindow()->closeButton()->text(), language == Language::kEnglish ? QStringLiteral("Close") : QStringLiteral("閉じる"));
}

void GraphHcpTest::one_window_raised_not_redrawn() {
  Run r(QStringLiteral("hcp-single"));
  r.graphs->OpenHcpFrequencyGraph();
  // A guarded pointer, because the window deletes itself after closing and the test has to notice
  // that.
  QPointer<GraphWindow> first = r.graphs->HcpWindow();
  const QImage before = first->canvas()->Image();

  // A changed file is not read while the window is open.
  HcpFrequency changed{};
  for (int i = 1; i <= 39; ++i) changed[i] = 1;
  graph_test::WriteHcpFrequency(r.run.folder, changed);
  r.graphs->OpenHcpFrequencyGraph();
  QCOMPARE(r.graphs->HcpWindow(), first.data());
  QCOMPARE(first->canvas()->Image(), before);
  // The counts in the run state must stay in step with the picture on screen, so the second call
  // may not reload them either.
  QCOMPARE(r.run.hcpFrequency, Frequencies());

  // Closed on an option change; the next opening draws afresh.
  r.graphs->CloseHcpFrequencyGraph();
  QVERIFY(!first->isVisible());
  // Closing hides the window at once but deletes it later from the event loop, which has to run
  // before the pointer becomes null.
  QTest::qWait(1);
  QVERIFY(first.isNull());
  r.graphs->OpenHcpFrequencyGraph();
  QVERIFY(r.graphs->HcpWindow() != nullptr);
  QCOMPARE(r.run.hcpFrequency, changed);
  // Now every bar from 1 to 39 has the same height, 1 / 39 = 2.56 %, without the peak at 20 or the
  // gap at 21.
  QVERIFY(r.graphs->HcpWindow()->canvas()->Image() != before);
  r.graphs->CloseHcpFrequencyGraph();
  r.graphs->CloseHcpFrequencyGraph();  // twice is harmless
}

void GraphHcpTest::all_counts_zero_data() {
  QTest::addColumn<int>("languageNumber");
  QTest::addColumn<QString>("message");
  QTest::newRow("English") << 0 << "No HCP frequencies were recorded in HCPfreq.dat.";
  QTest::newRow("Japanese") << 1 << "HCPfreq.dat には HCP の出現頻度が記録されていません.";
}

void GraphHcpTest::all_counts_zero() {
  QFETCH(int, languageNumber);
  const kestro::Language language = kestro::test::LanguageNumbered(languageNumber);
  QFETCH(QString, message);
  Run r(QStringLiteral("hcp-zero"), HcpFrequency{});
  r.ui.language = language;
  r.graphs->OpenHcpFrequencyGraph();
  GraphCanvas& p = *r.graphs->HcpWindow()->canvas();
  // A total of 0 leaves no shares to compute. No bar may appear even close to the base line, while
  // the theory curve, which needs no counts, is still drawn.
  for (int i = 1; i <= 39; ++i) QVERIFY(!ColourNear(p, i, -0.05, kBarFill, 1));
  QVERIFY(graph_test::CircleOutlinedIn(p, 20, -100.0 * r.run.theory[20], Qt::black));

  // The message lies inside the canvas, where nothing else is drawn: outside the plot
  // frame (which holds the curve, the bars and the grid) and clear of every other text.
  const auto box = [&p](const GraphCanvas::DrawnText& text) {
    // Text is measured in the canvas's current font, so the font of the text in question is set
    // first. This changes the canvas, which is why p is not const here.
    p.SetFont(text.family, 12);
    return QRectF(text.at, QSizeF(p.TextWidth(text.text), p.TextHeight()));
  };
  const QVector<GraphCanvas::DrawnText> texts = p.DrawnTexts();
  const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& text) { return text.text == message; });
  QVERIFY(found != texts.end());
  const QRectF messageBox = box(*found);
  // The rectangle spans x from -5 to 42 and y from -11 to 1.5; the plot frame in the next check is
  // 0 to 40 by -10 to 0.
  QVERIFY(QRectF(-5, -11, 47, 12.5).contains(messageBox));
  QVERIFY(!messageBox.intersects(QRectF(0, -10, 40, 10)));
  for (const GraphCanvas::DrawnText& text : texts)
    if (text.text != message) QVERIFY2(!messageBox.intersects(box(text)), qPrintable(text.text));
  // It is seen: black text in its box.
  bool black = false;
  // Steps along the middle of the box from left to right and stops at the first black pixel found.
  for (double x = messageBox.left(); x < messageBox.right() && !black; x += 0.05)
    black = ColourNear(p, x, messageBox.center().y(), Qt::black, 2);
  QVERIFY(black);
}

void GraphHcpTest::vanished_file_shows_a_message() {
  Run r(QStringLiteral("hcp-vanished"));
  // The constructor has written the file, so only the file is taken away and the DataFiles folder
  // remains.
  std::filesystem::remove(r.run.folder / kHcpFrequencyFile);
  int missing = 0;
  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::resultFileMissing, [&] { ++missing; });
  r.ui.language = kestro::Language::kJapanese;
  r.graphs->OpenHcpFrequencyGraph();
  QCOMPARE(missing, 1);
  // On failure no window may be left behind; the message takes its place.
  QVERIFY(r.graphs->HcpWindow() == nullptr);
  QVERIFY(r.graphs->LastMessage() != nullptr);
  QVERIFY(r.graphs->LastMessage()->text().contains(QStringLiteral("DataFiles/HCPfreq.dat")));
  QVERIFY(r.graphs->LastMessage()->text().contains(QStringLiteral("読めません")));
}

void GraphHcpTest::comments_topic() {
  Run r(QStringLiteral("hcp-comments"));
  kestro::ui::CommentTopic topic = kestro::ui::CommentTopic::kTable;
  int closedComments = 0;
  // The topic is read inside the handler, which proves that it is set before the signal goes out
  // and not after.
  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::commentRequested, [&] { topic = r.ui.commentTopic; });
  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::graphClosed, [&] { ++closedComments; });
  r.graphs->OpenHcpFrequencyGraph();
  // Opening has already set the HCP topic, so another one is put in its place; otherwise the click
  // could do nothing and still pass.
  r.ui.commentTopic = kestro::ui::CommentTopic::kProbabilityGraph;
  r.graphs->HcpWindow()->commentsButton()->click();
  QCOMPARE(topic, kestro::ui::CommentTopic::kHcpGraph);
  r.graphs->CloseHcpFrequencyGraph();
  QCOMPARE(closedComments, 1);
}

// Besides main(), this supplies the application object that the widgets need and from which
// FreshFolder takes the program's folder.
QTEST_MAIN(GraphHcpTest)
#include "graph_hcp_test.moc"
