// The success-probability graph: what the window shows, the animation's pauses and keys,
// Close during a drawing, several windows, the summary file and a vanished tally file.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/ui/graph_fixture.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/shared/twips.h"
#include "ui/shared/window_services.h"

using namespace kestro;
using namespace kestro::ui;
using graph_test::CircleOutlinedIn;

namespace {

struct CurveCase {
  int kind, tricks;
  QColor colour;
  const char* english;
};
// The order matters: the drawing numbers its curves 1 to 6 in this order, and legend n is looked
// up as entry n - 1. Legend texts are matched exactly, spacing included. Suit 9 and suit 11 share
// a colour, so colour alone does not identify a curve.
const CurveCase kCurves[6] = {
    {kSuitContract, 9, QColor(255, 0, 255), "Suit 9 Tricks."},
    {kSuitContract, 10, QColor(255, 0, 0), "Suit 10 Tricks."},
    {kSuitContract, 11, QColor(255, 0, 255), "Suit 11Tricks."},
    {kNotrumpContract, 8, QColor(0, 100, 0), "Notrump 8 Tricks."},
    {kNotrumpContract, 9, QColor(0, 0, 255), "Notrump 9 Tricks."},
    {kNotrumpContract, 12, QColor(0, 0, 0), "Notrump 12 Tricks."},
};

// The result is dereferenced without a check, so the letters must form a valid option set; "none"
// stands for the empty one.
OptionSet Options(const char* letters) { return *OptionSet::FromLetters(letters); }

QStringList Texts(const GraphCanvas& canvas) {
  QStringList texts;
  for (const GraphCanvas::DrawnText& text : canvas.DrawnTexts()) texts << text.text;
  return texts;
}

// Returns the first entry with exactly this text, or nullptr. The pointer is borrowed from the
// canvas's list, so use it before more is drawn or the window goes away.
const GraphCanvas::DrawnText* FindText(const GraphCanvas& canvas, const QString& text) {
  for (const GraphCanvas::DrawnText& drawn : canvas.DrawnTexts())
    if (drawn.text == text) return &drawn;
  return nullptr;
}

// One program run: its state, the graphs, and a folder with tally files.
struct Run {
  UiState ui;
  RunState run;
  std::unique_ptr<GraphWindows> graphs;

  explicit Run(const QString& name) {
    run.folder = graph_test::FreshFolder(name);
    graphs = std::make_unique<GraphWindows>(ui, run);
  }
  // The graphs go first, while the ui and run state they work on are still alive.
  ~Run() { graphs.reset(); }
  // Writes a tally file for these options without selecting them, so a test can prepare several
  // files and then switch between them with Choose. A failed write ends the test program.
  void Write(const char* letters, const graph_test::PercentFunction& percent = graph_test::StandardPercent) {
    graph_test::WriteTally(run.folder, Options(letters), graph_test::TallyWith(percent));
  }
  // The names are derived from the options and lead to the tally file, so the two must always be
  // changed together.
  void Choose(const char* letters) {
    run.options = Options(letters);
    run.optionNames = MakeOptionNames(run.options);
  }
  // Newly opened windows are added at the back of the list. Gives nullptr when none is open, for
  // example after a failed opening.
  GraphWindow* Last() const {
    const QList<GraphWindow*> windows = graphs->ProbabilityWindows();
    return windows.isEmpty() ? nullptr : windows.back();
  }
};

}  // namespace

class GraphProbabilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitutes(); }

  void window_layout_and_titles_data();
  void window_layout_and_titles();
  void curves_have_their_colours_and_zero_rule();
  void japanese_texts();
  void marks_light_up_during_the_pause();
  void f1_shortens_pauses_until_a_drawing_completes();
  void f11_removes_pauses_for_good();
  void close_during_a_drawing_ends_it();
  void window_deleted_during_a_drawing();
  void closing_one_window_leaves_another_drawing();
  void same_graph_twice_and_summary_file();
  void vanished_tally_file_shows_a_message();
  void comments_button_and_closing();
};

void GraphProbabilityTest::window_layout_and_titles_data() {
  QTest::addColumn<QString>("letters");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("code");  // "" when none is drawn
  // Only the dummy points option turns "HCP " into "Points "; the other options just add their
  // code, which is drawn with a leading space.
  QTest::newRow("none") << "none" << "Graph(none)" << "HCP " << "";
  QTest::newRow("option 7 only") << "U" << "Graph(U)" << "HCP " << " (U)";
  QTest::newRow("dummy points") << "D" << "Graph(D)" << "Points " << " (D)";
  QTest::newRow("two options") << "DL" << "Graph(DL)" << "Points " << " (DL)";
}

void GraphProbabilityTest::window_layout_and_titles() {
  QFETCH(QString, letters);
  QFETCH(QString, caption);
  QFETCH(QString, title);
  QFETCH(QString, code);
  Run r(QStringLiteral("titles"));
  // Without pauses the drawing runs to its end inside OpenProbabilityGraph, so the finished canvas
  // can be examined as soon as the call returns.
  r.ui.drawing.noPauses = true;
  // The temporary byte array lives until the end of the whole call, so the pointer passed to Write
  // stays valid.
  r.Write(letters.toLatin1().constData());
  r.Choose(letters.toLatin1().constData());
  r.graphs->OpenProbabilityGraph();

  GraphWindow* window = r.Last();
  QVERIFY(window != nullptr);
  QCOMPARE(window->windowTitle(), caption);
  QVERIFY(window->isVisible());
  QVERIFY(window->canvas()->isVisible());
  // The title bar must offer no close, minimise or maximise button; closing goes through the
  // window's own Close button, which also has to end a running drawing.
  QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
  QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
  QCOMPARE(window->size(), QSize(Twips(9045), Twips(6630)));
  QCOMPARE(window->canvas()->geometry(), TwipsRect(30, 15, 8880, 5985));
  QCOMPARE(window->commentsButton()->text(), QStringLiteral("Comments on the Graph"));
  QCOMPARE(window->closeButton()->text(), QStringLiteral("Close"));
  QCOMPARE(r.ui.commentTopic, kestro::ui::CommentTopic::kProbabilityGraph);

  const QStringList texts = Texts(*window->canvas());
  // The heading is drawn in pieces, and the checks that follow rely on their order: title, fixed
  // part, then the option code if there is one.
  const int at = texts.indexOf(title);
  QVERIFY2(at >= 0, qPrintable(texts.join('|')));
  QCOMPARE(texts[at + 1], QStringLiteral(" dealt to a pair of players"));
  if (code.isEmpty()) {
    QCOMPARE(texts[at + 2], QStringLiteral(" 0 "));  // the first tick label follows
  } else {
    QCOMPARE(texts[at + 2], code);
    // The option code continues the title's line.
    const GraphCanvas::DrawnText* codeText = FindText(*window->canvas(), code);
    const GraphCanvas::DrawnText* rest = FindText(*window->canvas(), QStringLiteral(" dealt to a pair of players"));
    QCOMPARE(codeText->at.y(), 9.5);
    // The code must start where the fixed part ends. The width is measured after the drawing is
    // over, so this also needs the canvas to be left with a font that gives the heading's width.
    QVERIFY(qAbs(codeText->at.x() - (rest->at.x() + window->canvas()->TextWidth(rest->text))) < 1e-9);
  }
  QVERIFY(texts.contains(QStringLiteral("Success Probability(%)")));
  for (const char* label : {" 0 ", " 50 ", " 100 ", " 20 ", " 25 ", " 40 "}) QVERIFY(texts.contains(label));
  // This text comes last and therefore shows that the drawing ran to completion.
  QCOMPARE(texts.back(), QStringLiteral("Finished."));
}

void GraphProbabilityTest::curves_have_their_colours_and_zero_rule() {
  Run r(QStringLiteral("colours"));
  r.ui.drawing.noPauses = true;
  r.Write("none");
  r.Choose("none");
  r.graphs->OpenProbabilityGraph();
  const GraphCanvas& p = *r.Last()->canvas();

  // Each curve at 25 points: the mark keeps its light fill and the curve's outline.
  for (const CurveCase& curve : kCurves) {
    // The values at 25 points are 52.5, 32.5 and 10 for the suit curves and 70, 42 and 0 for
    // notrump. They lie far enough apart for a mark to be tested without its neighbours.
    const double v = graph_test::StandardPercent(curve.kind, curve.tricks, 25);
    QVERIFY2(CircleOutlinedIn(p, 25, -v, curve.colour), curve.english);
    QCOMPARE(graph_test::PixelAt(p, 25, -v), QColor(254, 254, 254));
    // The thick line runs between the marks.
    const double between = (v + graph_test::StandardPercent(curve.kind, curve.tricks, 26)) / 2;
    // For suit 9 tricks the values 52.5 and 55 put the middle of the line at 53.75 %. The wider
    // reach of 2 pixels allows for rounding along the slope.
    QVERIFY2(graph_test::ColourNear(p, 25.5, -between, curve.colour, 2), curve.english);
  }
  // Notrump 12 tricks is 0 from 20 to 32 points: at 0 % up to 30, at 100 % above.
  QVERIFY(CircleOutlinedIn(p, 30, 0, Qt::black));
  // The value here is 0 as at 30 points, but the mark belongs at the top of the plot.
  QVERIFY(CircleOutlinedIn(p, 31, -100, Qt::black));
  QVERIFY(CircleOutlinedIn(p, 32, -100, Qt::black));
  // The reach of 8 pixels rules out a second mark left at the bottom as well as a slightly
  // misplaced one.
  QVERIFY(!graph_test::ColourNear(p, 31, 0, Qt::black, 8));
  // At 33 points the value is 2 x (33 - 32) = 2 %, so the curve comes back down to its real
  // height.
  QVERIFY(CircleOutlinedIn(p, 33, -2, Qt::black));

  // Legends in their rows and colours, in curve order.
  QStringList legends;
  for (int n = 1; n <= 6; ++n) {
    const GraphCanvas::DrawnText* legend = FindText(p, QString::fromLatin1(kCurves[n - 1].english));
    QVERIFY2(legend != nullptr, kCurves[n - 1].english);
    // The rows are 6.5 units apart, from y = -43.5 for the first curve to y = -11 for the sixth.
    QCOMPARE(legend->at, QPointF(32.5, 6.5 * n - 50));
    QCOMPARE(legend->color, kCurves[n - 1].colour);
  }
  const GraphCanvas::DrawnText* finished = FindText(p, QStringLiteral("Finished."));
  QVERIFY(finished != nullptr);
  QCOMPARE(finished->at, QPointF(36, 9.5));
  QCOMPARE(finished->color, QColor(Qt::black));

  // Fixed elements: the background, the frame and the 50 % line.
  QCOMPARE(graph_test::PixelAt(p, 22, -80), QColor(230, 230, 230));
  QVERIFY(graph_test::ColourNear(p, 20, -75, QColor(0, 0, 255)));
  // Here the nearest curves are at 45 and 64 %, which leaves the 50 % line visible.
  QVERIFY(graph_test::ColourNear(p, 22, -50, QColor(160, 160, 255)));
}

void GraphProbabilityTest::japanese_texts() {
  Run r(QStringLiteral("japanese"));
  r.ui.language = kestro::Language::kJapanese;
  r.ui.drawing.noPauses = true;
  // Both files are written first; the test then opens two graphs in turn from the same program
  // state.
  for (const char* letters : {"none", "D"}) r.Write(letters);

  r.Choose("none");
  r.graphs->OpenProbabilityGraph();
  GraphWindow* plain = r.Last();
  QCOMPARE(plain->closeButton()->text(), QStringLiteral("閉じる"));
  QCOMPARE(plain->commentsButton()->text(), QStringLiteral("グラフの説明"));
  QCOMPARE(plain->closeButton()->font().family(), r.ui.fonts.japanese);
  QStringList texts = Texts(*plain->canvas());
  // The Japanese heading is drawn in another order than the English one: the vertical title first,
  // then the pair, then the kind of points.
  QCOMPARE(texts.mid(0, 3), (QStringList{"成功確率(%)", "ペアの", " HCP"}));
  QCOMPARE(FindText(*plain->canvas(), "ペアの")->at, QPointF(25, 9.5));
  QCOMPARE(FindText(*plain->canvas(), "ペアの")->family, QStringLiteral("ＭＳ ゴシック"));
  // Latin parts of a Japanese heading keep Arial, so the font has to change within one line.
  QCOMPARE(FindText(*plain->canvas(), " HCP")->family, QStringLiteral("Arial"));
  const char* const legends[6] = {"スート 9 トリック",      "スート 10 トリック",     "スート 11 トリック",
                                  "ノートランプ 8 トリック", "ノートランプ 9 トリック", "ノートランプ 12 トリック"};
  for (const char* legend : legends) {
    const GraphCanvas::DrawnText* drawn = FindText(*plain->canvas(), QString::fromUtf8(legend));
    QVERIFY2(drawn != nullptr, legend);
    QCOMPARE(drawn->family, r.ui.fonts.japanese);
  }
  QCOMPARE(texts.back(), QStringLiteral("完了しました."));
  // The font must be back to Arial after the last Japanese text.
  QCOMPARE(plain->canvas()->FontName(), QStringLiteral("Arial"));

  r.Choose("D");
  r.graphs->OpenProbabilityGraph();
  texts = Texts(*r.Last()->canvas());
  // With dummy points the Japanese word replaces " HCP", and the option code follows it.
  QCOMPARE(texts.mid(0, 4), (QStringList{"成功確率(%)", "ペアの", "点数", " (D)"}));
  QCOMPARE(FindText(*r.Last()->canvas(), " (D)")->family, QStringLiteral("Arial"));
}

void GraphProbabilityTest::marks_light_up_during_the_pause() {
  Run r(QStringLiteral("marks"));
  r.Write("none");
  r.Choose("none");
  // Scales only the real waiting time; the pause length reported to the hook stays unscaled, as
  // the F1 test shows with its values of 500 and 200.
  r.graphs->probe.pauseScale = 0.01;
  bool lit = false, turned = false;
  // The hook runs once a mark is drawn and before its pause. At q = 20 the first mark must be
  // cyan; by q = 21 it must have turned to the curve's magenta. Removing the pauses after that
  // lets the other 124 marks be drawn without waiting.
  r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int) {
    const double v20 = graph_test::StandardPercent(kSuitContract, 9, 20);
    if (curve == 1 && q == 20) lit = CircleOutlinedIn(*window.canvas(), 20, -v20, QColor(0, 255, 255));
    if (curve == 1 && q == 21) turned = CircleOutlinedIn(*window.canvas(), 20, -v20, QColor(255, 0, 255));
    // The drawing stops for good after these two looks.
    if (curve == 1 && q == 21) r.ui.drawing.noPauses = true;
  };
  r.graphs->OpenProbabilityGraph();
  QVERIFY(lit);
  QVERIFY(turned);
}

void GraphProbabilityTest::f1_shortens_pauses_until_a_drawing_completes() {
  Run r(QStringLiteral("f1"));
  r.Write("none");
  r.Choose("none");
  r.graphs->probe.pauseScale = 0.01;
  QList<int> pauses;
  // The hook runs before the pause, so a timer of 0 ms started here fires inside the pause, when
  // events are handled. The key is sent to a focused button to show that F1 works wherever the
  // focus is.
  r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int pauseMs) {
    pauses << pauseMs;
    // F1 with the focus on the Close button, during the pause of the third point.
    if (curve == 1 && q == 22) {
      window.closeButton()->setFocus();
      QTimer::singleShot(0, window.closeButton(), [&window] { QTest::keyClick(window.closeButton(), Qt::Key_F1); });
    }
  };
  r.graphs->OpenProbabilityGraph();
  // Six curves with 21 points each, 20 to 40, make 126 marks.
  QCOMPARE(pauses.size(), 6 * 21);
  QCOMPARE(pauses.mid(0, 3), (QList<int>{500, 500, 500}));
  // The pause in which F1 arrives was already reported as 500, so the 200 ms pauses begin with the
  // fourth mark and cover the other 123.
  QCOMPARE(pauses.mid(3).count(200), 6 * 21 - 3);
  QVERIFY(!r.ui.drawing.fastDrawing);  // cleared by the completed drawing
  QCOMPARE(Texts(*r.Last()->canvas()).back(), QStringLiteral("Finished."));

  pauses.clear();
  r.graphs->probe.onPointMarked = [&](GraphWindow&, int, int, int pauseMs) { pauses << pauseMs; };
  r.graphs->OpenProbabilityGraph();
  // F1 holds for one completed drawing only; the next one starts with full pauses again.
  QCOMPARE(pauses.count(500), 6 * 21);
}

void GraphProbabilityTest::f11_removes_pauses_for_good() {
  Run r(QStringLiteral("f11"));
  r.Write("none");
  r.Choose("none");
  r.graphs->probe.pauseScale = 0.01;
  QList<int> pauses;
  r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int pauseMs) {
    pauses << pauseMs;
    // This is mark number 22: all 21 of the first curve and one of the second. It still reports
    // 500, and the 104 after it report 0.
    if (curve == 2 && q == 20)
      QTimer::singleShot(0, window.canvas(), [&window] { QTest::keyClick(window.commentsButton(), Qt::Key_F11); });
  };
  r.graphs->OpenProbabilityGraph();
  QCOMPARE(pauses.mid(0, 22).count(500), 22);
  QCOMPARE(pauses.mid(22).count(0), 6 * 21 - 22);
  QVERIFY(r.ui.drawing.noPauses);

  pauses.clear();
  // Unlike F1, the F11 setting outlives the completed drawing, so the second graph has no pause at
  // all.
  r.graphs->OpenProbabilityGraph();
  QCOMPARE(pauses.count(0), 6 * 21);
  QCOMPARE(r.graphs->ProbabilityWindows().size(), 2);
}

void GraphProbabilityTest::close_during_a_drawing_ends_it() {
  Run r(QStringLiteral("close"));
  r.Write("none");
  r.Choose("none");
  // Set in advance so that the test can tell an interrupted drawing, which keeps this flag, from a
  // completed one, which clears it.
  r.ui.drawing.fastDrawing = true;
  r.graphs->probe.pauseScale = 0.01;
  QList<QPair<int, int>> marks;
  QPointer<GraphWindow> closed;
  r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int) {
    marks << qMakePair(curve, q);
    if (curve == 2 && q == 25) {
      closed = &window;
      // The click is delivered during the pause after this mark, while OpenProbabilityGraph is
      // still running further up the call stack.
      QTimer::singleShot(0, window.closeButton(), [&window] { QTest::mouseClick(window.closeButton(), Qt::LeftButton); });
    }
  };
  r.graphs->OpenProbabilityGraph();
  // No mark may follow the one during whose pause Close was pressed.
  QCOMPARE(marks.back(), qMakePair(2, 25));
  // The window leaves the list at once, although the object itself may live until the event loop
  // runs again.
  QVERIFY(r.graphs->ProbabilityWindows().isEmpty());
  QVERIFY(closed.isNull() || !closed->isVisible());
  if (!closed.isNull()) {
    const QStringList texts = Texts(*closed->canvas());
    // The legend of curve 2 is already there although its marks are incomplete, while curve 3 has
    // left no trace.
    QVERIFY(texts.contains(QStringLiteral("Suit 10 Tricks.")));
    QVERIFY(!texts.contains(QStringLiteral("Suit 11Tricks.")));
    QVERIFY(!texts.contains(QStringLiteral("Finished.")));
  }
  QVERIFY(r.ui.drawing.fastDrawing);  // an unfinished drawing leaves it
  // The stop request must be used up by the drawing it ended; a leftover one could end the next
  // drawing too.
  QVERIFY(!r.ui.drawing.stopDrawing);
  QTest::qWait(1);
  QVERIFY(closed.isNull());  // the window deletes itself

  // A new opening draws everything again.
  marks.clear();
  r.graphs->probe.onPointMarked = [&](GraphWindow&, int curve, int q, int) { marks << qMakePair(curve, q); };
  r.ui.drawing.noPauses = true;
  r.graphs->OpenProbabilityGraph();
  QCOMPARE(marks.size(), 6 * 21);
  QCOMPARE(Texts(*r.Last()->canvas()).back(), QStringLiteral("Finished."));
}

void GraphProbabilityTest::window_deleted_during_a_drawing() {
  Run r(QStringLiteral("deleted"));
  r.Write("none");
  r.Choose("none");
  int marks = 0;
  // With pauses the window is gone before a wait begins, without them before the next mark is
  // drawn; the drawing has to notice both.
  for (const bool pauses : {true, false}) {
    r.ui.drawing.noPauses = !pauses;
    r.graphs->probe.pauseScale = 0.01;
    marks = 0;
    r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int) {
      ++marks;
      // The harshest case: the window is destroyed inside the hook, so the drawing code may not
      // touch it once the hook returns.
      if (curve == 3 && q == 30) delete &window;
    };
    r.graphs->OpenProbabilityGraph();
    // Two full curves and the points 20 to 30 of the third: 42 + 11 = 53 marks.
    QCOMPARE(marks, 2 * 21 + 11);
    QVERIFY(r.graphs->ProbabilityWindows().isEmpty());
  }
}

void GraphProbabilityTest::closing_one_window_leaves_another_drawing() {
  Run r(QStringLiteral("two-windows"));
  // (D) draws its curves ten points lower than (none).
  r.Write("none");
  // The lower limit of 0 is needed because some curves start below 10 %; suit 11 tricks, for
  // instance, would be 5 - 10 = -5 at 20 points and give negative tallies.
  r.Write("D", [](int kind, int tricks, int q) { return qMax(0.0, graph_test::StandardPercent(kind, tricks, q) - 10); });
  r.graphs->probe.pauseScale = 0.01;
  QPointer<GraphWindow> first, second;
  bool secondFinished = false;
  r.graphs->probe.onPointMarked = [&](GraphWindow& window, int curve, int q, int) {
    // The first window to report a mark is the (none) graph, since the second is opened only from
    // that mark's pause.
    if (first.isNull()) first = &window;
    // While the first graph waits at its first mark, the second one is opened; the
    // first is closed while the second draws.
    if (&window == first && curve == 1 && q == 20)
      QTimer::singleShot(0, &window, [&] {
        r.Choose("D");
        r.graphs->OpenProbabilityGraph();
        // Looked at as soon as the inner call returns, before the interrupted outer drawing
        // resumes, so the second graph must have been finished by its own call.
        secondFinished = Texts(*second->canvas()).contains(QStringLiteral("Finished."));
      });
    if (&window != first.data()) {
      second = &window;
      // The first window is closed from within the second one's drawing; the stop must reach the
      // first drawing and leave this one alone.
      if (curve == 2 && q == 20) first->closeButton()->click();
    }
  };
  r.Choose("none");
  r.graphs->OpenProbabilityGraph();
  QVERIFY(secondFinished);
  QVERIFY(!second.isNull());
  QCOMPARE(r.graphs->ProbabilityWindows(), QList<GraphWindow*>{second.data()});
  QCOMPARE(second->windowTitle(), QStringLiteral("Graph(D)"));
  // The second window holds its own curves only, one set of legends.
  const GraphCanvas& p = *second->canvas();
  QCOMPARE(Texts(p).count(QStringLiteral("Suit 9 Tricks.")), 1);
  // Suit 10 tricks at 25 points is 32.5 % in (none) and 22.5 % here. Red at the lower height and
  // none at the higher shows that the first drawing did not spill into this canvas.
  QVERIFY(CircleOutlinedIn(p, 25, -(graph_test::StandardPercent(kSuitContract, 10, 25) - 10), QColor(255, 0, 0)));
  QVERIFY(!graph_test::ColourNear(p, 25, -graph_test::StandardPercent(kSuitContract, 10, 25), QColor(255, 0, 0), 3));
}

void GraphProbabilityTest::same_graph_twice_and_summary_file() {
  Run r(QStringLiteral("summary"));
  r.ui.drawing.noPauses = true;
  r.Write("DL");
  r.Write("D");
  r.Choose("DL");
  r.graphs->OpenProbabilityGraph();
  GraphWindow* first = r.Last();
  first->move(10, 10);
  r.graphs->OpenProbabilityGraph();
  QCOMPARE(r.graphs->ProbabilityWindows().size(), 2);
  // Unlike the HCP graph, which has a single window, a repeated opening here gives a second window
  // with the same title.
  QVERIFY(r.Last() != first);
  QCOMPARE(r.Last()->windowTitle(), first->windowTitle());
  QVERIFY(first->isVisible());

  const std::string header =
      "  Every time you draw a figure using this software, \r\n"
      "this file will record Success Probabilities \r\n"
      "for 3NT and 4S contracts with 24, 25 and 26 Pts,\r\n"
      "which will be of concern of many Bride players.\r\n";
  // 3NT: notrump 9 at 24..27 = 40, 42, 44, 46; 4S: suit 10 = 30, 32.5, 35, 37.5.
  const std::string dl = "(DL)       [3NT] 40.0, 42.0, 44.0, 46.0  [4S] 30.0, 32.5, 35.0, 37.5\r\n";
  // The graph was drawn twice, yet its line appears once. The file is read in binary, so the line
  // ends are compared as well.
  QCOMPARE(graph_test::ReadText(r.run.folder / "KestroPlay.txt"), header + dl);

  r.Choose("D");
  r.graphs->OpenProbabilityGraph();
  // The option code is padded to 11 characters, (D) with eight spaces and (DL) with seven, which
  // keeps the columns aligned.
  const std::string d = "(D)        [3NT] 40.0, 42.0, 44.0, 46.0  [4S] 30.0, 32.5, 35.0, 37.5\r\n";
  QCOMPARE(graph_test::ReadText(r.run.folder / "KestroPlay.txt"), header + dl + d);
}

void GraphProbabilityTest::vanished_tally_file_shows_a_message() {
  Run r(QStringLiteral("vanished"));
  r.ui.drawing.noPauses = true;
  int missing = 0;
  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::resultFileMissing, [&] { ++missing; });
  // The options are chosen but no tally was written for them, so the opening has nothing to read.
  r.Choose("DL");
  r.graphs->OpenProbabilityGraph();
  QCOMPARE(missing, 1);
  QVERIFY(r.graphs->ProbabilityWindows().isEmpty());
  QMessageBox* box = r.graphs->LastMessage();
  QVERIFY(box != nullptr);
  QVERIFY(box->isVisible());
  // A modal box would block the rest of the program; this one has to leave the call free to
  // return.
  QVERIFY(!box->isModal());
  QVERIFY(box->text().contains(QStringLiteral("DataFiles/(DL)Kestro.dat")));
  // The summary records only graphs that were drawn, so a failed opening must not even create the
  // file.
  QVERIFY(!std::filesystem::exists(r.run.folder / "KestroPlay.txt"));
}

void GraphProbabilityTest::comments_button_and_closing() {
  Run r(QStringLiteral("comments"));
  r.ui.drawing.noPauses = true;
  int shown = 0, closedComments = 0;
  kestro::ui::CommentTopic topic = kestro::ui::CommentTopic::kTable;
  r.Write("none");
  r.Choose("none");
  r.graphs->OpenProbabilityGraph();
  // With nobody listening for the comment window the buttons do nothing harmful.
  r.Last()->commentsButton()->click();
  QCOMPARE(r.ui.commentTopic, kestro::ui::CommentTopic::kProbabilityGraph);

  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::commentRequested, [&] {
    ++shown;
    topic = r.ui.commentTopic;
  });
  QObject::connect(r.graphs.get(), &kestro::ui::GraphWindows::graphClosed, [&] { ++closedComments; });
  // Opening set the graph's topic already; another value is planted so that the click itself has
  // to restore it before the signal is sent.
  r.ui.commentTopic = kestro::ui::CommentTopic::kTable;
  r.Last()->commentsButton()->click();
  // The earlier click came before the connection was made and so does not count.
  QCOMPARE(shown, 1);
  QCOMPARE(topic, kestro::ui::CommentTopic::kProbabilityGraph);
  r.Last()->closeButton()->click();
  QCOMPARE(closedComments, 1);
  QVERIFY(r.ui.drawing.stopDrawing);  // set by Close; the next drawing clears it
  // The window must be off the list as soon as the click returns, without waiting for its
  // deletion.
  QVERIFY(r.graphs->ProbabilityWindows().isEmpty());
}

QTEST_MAIN(GraphProbabilityTest)
#include "graph_probability_test.moc"
