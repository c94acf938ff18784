// Taking numbers and pictures out of the windows: the table's copy and CSV against the
// tally file, the graphs' PNG and SVG, the overwrite question, the bands that leave the
// default picture alone, the tooltips' numbers, and File > Export the current tally as
// CSV against kestro-compare.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QProcess>
#include <QSvgRenderer>
#include <QtTest>
#include <optional>
#include <cmath>
#include <fstream>
#include <memory>

#include "analysis/comparison/comparison.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/graph_fixture.h"
#include "tally/result_files.h"
#include "tests/ui/ui_test_support.h"
#include "ui/compare/compare_window.h"
#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/shared/tally_export.h"
#include "ui/shared/window_services.h"

using namespace kestro::test;

using kestro::ScanOutcome;
using kestro::test::ProgramFolder;
using kestro::ui::ExportDialogs;
using kestro::ui::GraphWindow;
using kestro::ui::MainWindow;
using kestro::ui::TableWindow;

namespace {

// Answers to the export's questions: the path to choose (and its filter), whether to
// replace; what was asked is recorded.
struct Answers {
  QString path;
  int filter = 0;
  bool replace = true;
  int replaceQuestions = 0;
  QStringList failures;
  QStringList titles;
  bool refused = false;  // a "No" sends the user back to the dialog, who then cancels

  ExportDialogs Dialogs() {
    ExportDialogs dialogs;
    dialogs.chooseSaveFile = [this](QWidget*, const QString& title, const QString&, const QStringList&, int* chosen,
                                    kestro::Language) {
      titles << title;
      *chosen = filter;
      if (refused) {
        refused = false;
        return QString();
      }
      return path;
    };
    dialogs.confirmReplace = [this](QWidget*, const QString&, kestro::Language) {
      ++replaceQuestions;
      refused = !replace;
      return replace;
    };
    dialogs.reportFailure = [this](QWidget*, const QString& message, kestro::Language) { failures << message; };
    return dialogs;
  }
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Lines of the tally file split into values: [line][value].
QList<QStringList> TallyFileValues(const QString& path) {
  QList<QStringList> lines;
  for (const QByteArray& line : ReadAll(path).split('\n'))
    lines << QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return lines;
}

// The tally file line of a contract kind and trick count: notrump lines 2..15, suit 16..29.
int TallyLine(int kind, int tricks) { return (kind == kestro::kNotrumpContract ? 1 : 15) + tricks; }

// The 95% Wilson interval, worked out here as the textbook gives it.
std::pair<double, double> Wilson(double successes, double hands) {
  const double z = 1.959963984540054, p = successes / hands, n = hands;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {centre - half, centre + half};
}

// The tally file of the standard curves (1000 hands a column) in a fresh folder, and
// graph windows over it that draw without pauses.
struct GraphFolder {
  explicit GraphFolder(const QString& name) {
    run.folder = graph_test::FreshFolder(name);
    graph_test::WriteTally(run.folder, {}, graph_test::TallyWith(graph_test::StandardPercent));
    ui.drawing.noPauses = true;
  }
  GraphWindow* Open() {
    graphs.OpenProbabilityGraph();
    return graphs.ProbabilityWindows().back();
  }

  kestro::RunState run;
  kestro::ui::UiState ui;
  kestro::ui::GraphWindows graphs{ui, run};
};

// Runs what opens a modal dialog or a popup menu, and hands the first one that shows to
// look, which answers or closes it.
template <typename Widget>
void WhileShown(const std::function<void()>& open, const std::function<void(Widget&)>& look) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* shown = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                                   : QApplication::activeModalWidget();
    if (auto* widget = qobject_cast<Widget*>(shown); widget != nullptr && !seen) {
      seen = true;
      const QPointer<Widget> open(widget);
      look(*widget);
      // A failed check leaves it open: closed here, so the test goes on.
      if (!open.isNull() && open->isVisible()) open->close();
    }
  });
  poll.start(10);
  open();
  QVERIFY(seen);
}

QStringList ActionTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

bool SameImage(const QImage& a, const QImage& b) {
  return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kestro::ui::InstallFontSubstitutes(); }
  void tableCopyEqualsTheTallyFile();
  void tableCsvAndTheReplaceQuestion();
  void tableTooltipNumbers();
  void graphPictureLoadsBackWithTheCanvasSize();
  void bandsLeaveTheDefaultPictureUnchanged();
  void bandPressedDuringTheDrawing();
  void graphTooltipNumbers();
  void tallyCsvEqualsTheComparison();
  void everySaveAsksBeforeReplacing();
  void dialogsAndMenusSpeakTheLanguage();
};

void ExportTest::tableCopyEqualsTheTallyFile() {
  ProgramFolder folder;
  folder.WriteSampleDeals(3000);
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  kestro::test::Press(*window);
  QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
  // Read back from the file, as Show Table does.
  window->tableWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::mouseClick(TableButton(*window), Qt::LeftButton);
  TableWindow* table = window->tableWindow();
  QVERIFY(table != nullptr);

  QGuiApplication::clipboard()->clear();
  QApplication::setActiveWindow(table);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 6);
  QStringList header = lines[0].split(QLatin1Char('\t'));
  QCOMPARE(header.takeFirst(), QStringLiteral("Points"));
  QCOMPARE(header.first(), QStringLiteral("20"));
  QCOMPARE(header.last(), QStringLiteral("31"));

  const QList<QStringList> file = TallyFileValues(folder.file(QStringLiteral("DataFiles/(none)Kestro.dat")));
  struct Row {
    const char* caption;
    int kind, tricks;
  };
  // From the top of the window down.
  const Row rows[5] = {{"Suit 11 tricks", 0, 11}, {"Suit 10 tricks", 0, 10}, {"Suit  9 tricks", 0, 9},
                       {"NT  9 tricks", -1, 9},   {"NT  8 tricks", -1, 8}};
  long long total = 0;
  for (int r = 0; r < 5; ++r) {
    QStringList cells = lines[r + 1].split(QLatin1Char('\t'));
    QCOMPARE(cells.takeFirst(), QString::fromLatin1(rows[r].caption));
    QCOMPARE(cells.size(), 12);
    const QStringList& values = file[TallyLine(rows[r].kind, rows[r].tricks)];
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(cells[i], values[20 + i]);
      total += cells[i].toLongLong();
    }
  }
  QVERIFY(total > 0);
}

void ExportTest::tableCsvAndTheReplaceQuestion() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  Answers answers;
  window->ui().exportDialogs = answers.Dialogs();
  kestro::test::Press(*window);
  TableWindow* table = window->tableWindow();
  QVERIFY(table != nullptr);
  const QString csv = folder.file(QStringLiteral("counts"));  // no suffix: .csv is added

  answers.path = csv;
  QCOMPARE(table->SaveTableAsCsv(), csv + QStringLiteral(".csv"));
  QCOMPARE(answers.replaceQuestions, 0);
  QString expected = kestro::ui::TabSeparated(table->ShownTable()).replace(QLatin1Char('\t'), QLatin1Char(','));
  QCOMPARE(QString::fromUtf8(ReadAll(csv + QStringLiteral(".csv"))), expected);
  QVERIFY(expected.startsWith(QStringLiteral("Points,20,21,")));

  // An existing name is asked about: kept when the answer is no, replaced when yes.
  QFile::remove(csv + QStringLiteral(".csv"));
  QFile own(csv + QStringLiteral(".csv"));
  QVERIFY(own.open(QIODevice::WriteOnly));
  own.write("mine");
  own.close();
  answers.replace = false;
  const qsizetype asked = answers.titles.size();
  QCOMPARE(table->SaveTableAsCsv(), QString());
  QCOMPARE(answers.replaceQuestions, 1);
  QCOMPARE(answers.titles.size(), asked + 2);  // "No" went back to the file dialog
  QCOMPARE(ReadAll(csv + QStringLiteral(".csv")), QByteArray("mine"));
  answers.replace = true;
  QCOMPARE(table->SaveTableAsCsv(), csv + QStringLiteral(".csv"));
  QCOMPARE(answers.replaceQuestions, 2);
  QCOMPARE(QString::fromUtf8(ReadAll(csv + QStringLiteral(".csv"))), expected);
  // No temporary file is left beside it.
  QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("counts*")}, QDir::Files).size(), 1);

  // A folder that does not exist: nothing written, the failure told.
  answers.path = folder.file(QStringLiteral("missing/counts.csv"));
  QCOMPARE(table->SaveTableAsCsv(), QString());
  QCOMPARE(answers.failures.size(), 1);
}

void ExportTest::tableTooltipNumbers() {
  ProgramFolder folder;
  folder.WriteSampleDeals(3000);
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  kestro::test::Press(*window);
  TableWindow* table = window->tableWindow();
  const kestro::TrickTally& tally = window->run().tally;
  // Row 4 is suit 10 tricks; at 25 points.
  double hands = 0, made = 0;
  for (int tricks = 0; tricks <= 13; ++tricks) {
    hands += tally.Hands(0, tricks, 25);
    if (tricks >= 10) made += tally.Hands(0, tricks, 25);
  }
  QVERIFY(hands > 20 && made > 0);
  const auto [low, high] = Wilson(made, hands);
  const QString tip = table->CellToolTip(4, 25);
  QVERIFY2(tip.startsWith(QStringLiteral("Suit 10 tricks at 25 points: %1 hands").arg(tally.Hands(0, 10, 25))),
           qPrintable(tip));
  const QString rate = QStringLiteral("Suit 10 or more tricks: %1% (95% interval %2–%3%) of %4 hands")
                           .arg(100 * made / hands, 0, 'f', 1)
                           .arg(100 * low, 0, 'f', 1)
                           .arg(100 * high, 0, 'f', 1)
                           .arg(hands);
  QVERIFY2(tip.endsWith(rate), qPrintable(tip + " / " + rate));
  // In Japanese after the toggle, the same numbers.
  QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
  const QString japanese = table->CellToolTip(4, 25);
  QVERIFY2(japanese.startsWith(QStringLiteral("スート 10 トリック, 25 点: %1 ハンド").arg(tally.Hands(0, 10, 25))),
           qPrintable(japanese));
  QVERIFY2(japanese.endsWith(QStringLiteral("スート 10 トリック以上: %1% (95% 区間 %2–%3%), %4 ハンド中")
                                 .arg(100 * made / hands, 0, 'f', 1)
                                 .arg(100 * low, 0, 'f', 1)
                                 .arg(100 * high, 0, 'f', 1)
                                 .arg(hands)),
           qPrintable(japanese));
}

void ExportTest::graphPictureLoadsBackWithTheCanvasSize() {
  GraphFolder folder(QStringLiteral("export-picture"));
  kestro::RunState& run = folder.run;
  kestro::ui::GraphWindows& graphs = folder.graphs;
  Answers answers;
  folder.ui.exportDialogs = answers.Dialogs();
  GraphWindow* window = folder.Open();
  const QSize canvas = window->canvas()->size();
  const QString base = QString::fromStdString((run.folder / "picture").string());

  answers.path = base + QStringLiteral(".png");
  QCOMPARE(window->SavePicture(), answers.path);
  const QImage png(answers.path);
  QCOMPARE(png.size(), canvas);
  QVERIFY(SameImage(png, window->canvas()->PictureImage(1.0)));

  // The SVG filter without a suffix gives .svg; the picture holds the same texts.
  answers.path = base;
  answers.filter = 1;
  QCOMPARE(window->SavePicture(), base + QStringLiteral(".svg"));
  QSvgRenderer svg(base + QStringLiteral(".svg"));
  QVERIFY(svg.isValid());
  QCOMPARE(svg.defaultSize(), canvas);
  const QString svgText = QString::fromUtf8(ReadAll(base + QStringLiteral(".svg")));
  QVERIFY(svgText.contains(QStringLiteral("Suit 10 Tricks.")));
  QVERIFY(!svgText.contains(QStringLiteral("Finished.")));  // a note of the canvas, not of the graph

  // Ctrl+S asks, Ctrl+C copies the canvas.
  answers.path = base + QStringLiteral("-key.png");
  answers.filter = 0;
  QApplication::setActiveWindow(window);
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(QImage(answers.path).size(), canvas);
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(SameImage(QGuiApplication::clipboard()->image(), window->canvas()->Image()));

  // The HCP frequency graph saves the same way.
  kestro::HcpFrequency frequency{};
  for (int i = 0; i <= 40; ++i) frequency[i] = 100 + i;
  graph_test::WriteHcpFrequency(run.folder, frequency);
  graphs.OpenHcpFrequencyGraph();
  answers.path = base + QStringLiteral("-hcp.svg");
  answers.filter = 0;  // the suffix decides
  QCOMPARE(graphs.HcpWindow()->SavePicture(), answers.path);
  QCOMPARE(QSvgRenderer(answers.path).defaultSize(), graphs.HcpWindow()->canvas()->size());
}

void ExportTest::bandsLeaveTheDefaultPictureUnchanged() {
  // 1000 hands a column: the bands are a few points wide.
  GraphFolder folder(QStringLiteral("export-bands"));
  kestro::RunState& run = folder.run;
  kestro::ui::UiState& ui = folder.ui;
  kestro::ui::GraphWindows& graphs = folder.graphs;
  GraphWindow* window = folder.Open();
  QVERIFY(window->HasBands());
  QVERIFY(!window->BandsShown());
  const QImage drawn = window->canvas()->Image().copy();

  // Suit 10 tricks at 25 points: 32.5%, interval about 29.7..35.5; half-way between the
  // curve and the interval's end the background turns into the band's tint.
  const QColor background = graph_test::PixelAt(*window->canvas(), 25.5, -35.2);
  QCOMPARE(background, kestro::ui::kGraphBackground);
  QTest::keyClick(window, Qt::Key_B);
  QVERIFY(window->BandsShown());
  QVERIFY(!SameImage(window->canvas()->Image(), drawn));
  const QColor tinted = graph_test::PixelAt(*window->canvas(), 25.5, -35.2);
  QVERIFY(tinted != background);
  QVERIFY(tinted.red() > tinted.green());  // the red of suit 10 tricks

  QTest::keyClick(window, Qt::Key_B);
  QVERIFY(!window->BandsShown());
  QVERIFY(SameImage(window->canvas()->Image(), drawn));

  // A second window of the same graph, never toggled, draws the same picture; the
  // drawing flags are as they were.
  ui.drawing.fastDrawing = true;
  graphs.OpenProbabilityGraph();
  GraphWindow* second = graphs.ProbabilityWindows().back();
  QVERIFY(second != window);
  QVERIFY(SameImage(second->canvas()->Image(), drawn));
  QTest::keyClick(second, Qt::Key_B);
  QVERIFY(ui.drawing.noPauses);

  // The HCP frequency graph has no bands: B does nothing there.
  graph_test::WriteHcpFrequency(run.folder, kestro::HcpFrequency{});
  graphs.OpenHcpFrequencyGraph();
  const QImage hcp = graphs.HcpWindow()->canvas()->Image().copy();
  QTest::keyClick(graphs.HcpWindow(), Qt::Key_B);
  QVERIFY(SameImage(graphs.HcpWindow()->canvas()->Image(), hcp));
}

void ExportTest::bandPressedDuringTheDrawing() {
  GraphFolder folder(QStringLiteral("export-bands-drawing"));
  kestro::ui::GraphWindows& graphs = folder.graphs;
  folder.ui.drawing.noPauses = false;
  graphs.probe.pauseScale = 0.001;
  int presses = 0;
  // B during curve 2: the picture gets its bands once the drawing has ended.
  graphs.probe.onPointMarked = [&](GraphWindow& window, int curve, int points, int) {
    if (curve == 2 && points == 30 && presses++ == 0) QTest::keyClick(&window, Qt::Key_B);
  };
  graphs.OpenProbabilityGraph();
  GraphWindow* window = graphs.ProbabilityWindows().back();
  QCOMPARE(presses, 1);
  QVERIFY(window->BandsShown());
  QVERIFY(graph_test::PixelAt(*window->canvas(), 25.5, -35.2) != kestro::ui::kGraphBackground);
  // Every curve and "Finished." are there.
  bool finished = false;
  for (const auto& text : window->canvas()->DrawnTexts()) finished = finished || text.text == QStringLiteral("Finished.");
  QVERIFY(finished);
}

void ExportTest::graphTooltipNumbers() {
  GraphFolder folder(QStringLiteral("export-tooltips"));
  kestro::RunState& run = folder.run;
  kestro::ui::UiState& ui = folder.ui;
  kestro::ui::GraphWindows& graphs = folder.graphs;
  GraphWindow* window = folder.Open();
  // Suit 10 tricks at 25 points: 325 of 1000 hands; its Wilson interval worked out by
  // hand is 0.2967..0.3547.
  const QString tip = window->canvas()->MarkTipAt(window->canvas()->ToPixel(25, -32.5));
  QCOMPARE(tip, QStringLiteral("Suit 10 or more tricks at 25 points\n32.5% (95% interval 29.7–35.5%) of 1000 hands"));
  // Notrump 12 tricks at 34 points: 4%, 40 of 1000 hands; interval 0.0295..0.0541.
  QCOMPARE(window->canvas()->MarkTipAt(window->canvas()->ToPixel(34, -4)),
           QStringLiteral("Notrump 12 or more tricks at 34 points\n4.0% (95% interval 3.0–5.4%) of 1000 hands"));
  // Away from every mark: nothing.
  QCOMPARE(window->canvas()->MarkTipAt(window->canvas()->ToPixel(22.5, -95)), QString());

  // In Japanese.
  ui.language = kestro::Language::kJapanese;
  graphs.OpenProbabilityGraph();
  GraphWindow* japanese = graphs.ProbabilityWindows().back();
  QCOMPARE(japanese->canvas()->MarkTipAt(japanese->canvas()->ToPixel(25, -32.5)),
           QStringLiteral("スート 10 トリック以上, 25 点\n32.5% (95% 区間 29.7–35.5%), 1000 ハンド中"));

  // The HCP frequency graph: the theory and what the library showed.
  kestro::HcpFrequency frequency{};
  frequency[20] = 50;
  frequency[21] = 150;
  graph_test::WriteHcpFrequency(run.folder, frequency);
  ui.language = kestro::Language::kEnglish;
  graphs.OpenHcpFrequencyGraph();
  kestro::ui::GraphCanvas& canvas = *graphs.HcpWindow()->canvas();
  const QString hcpTip = canvas.MarkTipAt(canvas.ToPixel(20, -100.0 * run.theory[20]));
  const auto [low, high] = Wilson(50, 200);
  QCOMPARE(hcpTip, QStringLiteral("20 HCP: %1% in theory\nObserved: 25.000% (95% interval %2–%3%), 50 of 200 hands")
                       .arg(100.0 * run.theory[20], 0, 'f', 3)
                       .arg(100 * low, 0, 'f', 3)
                       .arg(100 * high, 0, 'f', 3));
}

void ExportTest::tallyCsvEqualsTheComparison() {
  ProgramFolder folder;
  folder.WriteSampleDeals(2000);
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  Answers answers;
  window->ui().exportDialogs = answers.Dialogs();
  const QString tool = QStringLiteral(KESTRO_BIN_DIR "/kestro-compare");

  // The user scans (none), then (DL), exporting each; a rescan of (none) after (DL)
  // gives the first file again.
  const char* const sequence[3] = {"none", "DL", "none"};
  QByteArray first;
  for (int step = 0; step < 3; ++step) {
    const QString letters = QString::fromLatin1(sequence[step]);
    for (int i = 1; i <= 7; ++i) {
      const bool on = letters.contains(QString::fromLatin1("DLSBACU").at(i - 1));
      QTest::mouseClick(on ? OptionOn(*window, i) : OptionOff(*window, i), Qt::LeftButton);
    }
    QVERIFY(!window->menu()->exportCsv()->isEnabled() || step == 2);
    if (StartButton(*window)->text() != QStringLiteral("Start")) QTest::mouseClick(StartButton(*window), Qt::LeftButton);
    kestro::test::Press(*window);
    QCOMPARE(window->lastOutcome(), ScanOutcome::kFinished);
    QVERIFY(window->menu()->exportCsv()->isEnabled());

    answers.path = folder.file(QStringLiteral("tally-%1.csv").arg(step));
    window->menu()->exportCsv()->trigger();
    const QByteArray written = ReadAll(answers.path);
    QVERIFY(written.startsWith("count,kind,target,points,hands,weighted_hands,successes,rate,wilson_low,wilson_high\n"));
    QVERIFY(written.contains(QStringLiteral("\n(%1),notrump,9,25,").arg(letters).toLatin1()));

    // The same code run on its own over the folder's library.
    kestro::AnalysisSource source;
    QVERIFY(kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok());
    std::vector<kestro::SuccessRow> rows;
    QVERIFY(kestro::ComputeCombinationRows(source, *kestro::OptionSet::FromLetters(letters.toStdString()), {}, rows).ok());
    QCOMPARE(written, QByteArray::fromStdString(kestro::FormatSuccessCsv(rows)));
    // The rates are those of the program's success table, drawn from the tally file.
    kestro::TrickTally fromFile{};
    fromFile.Clear();
    QVERIFY(kestro::ReadTallyFile(folder.fsPath(), window->run().optionNames.resultKey, fromFile).ok());
    kestro::SuccessTable success{};
    kestro::ComputeSuccessTable(fromFile, success);
    for (const kestro::SuccessRow& row : rows)
      QCOMPARE(row.rate, success.At(row.kind, row.target, static_cast<int>(row.points)));
    if (step == 0) first = written;
    if (step == 2) QCOMPARE(written, first);

    // And kestro-compare itself (built with the tests), on a copy of the folder: the
    // window holds its own folder for its whole run.
    {
      const QString theirs = folder.file(QStringLiteral("compare-%1.csv").arg(step));
      const QString copy = folder.file(QStringLiteral("copy-%1").arg(step));
      QVERIFY(QDir().mkpath(copy + QStringLiteral("/DataFiles")));
      QVERIFY(QFile::copy(folder.file(QStringLiteral("Library.bin")), copy + QStringLiteral("/Library.bin")));
      for (const QString& name : QDir(folder.file(QStringLiteral("DataFiles"))).entryList(QDir::Files))
        if (name != QStringLiteral("Kestro.lock"))
          QVERIFY(QFile::copy(folder.file(QStringLiteral("DataFiles/") + name), copy + QStringLiteral("/DataFiles/") + name));
      QProcess compare;
      compare.start(tool, {QStringLiteral("--folder"), copy, QStringLiteral("--counts"),
                           QStringLiteral("(%1)").arg(letters), QStringLiteral("--csv"), theirs});
      QVERIFY(compare.waitForFinished(120000));
      QCOMPARE(compare.exitCode(), 0);
      QCOMPARE(written, ReadAll(theirs));
    }
  }
}

void ExportTest::everySaveAsksBeforeReplacing() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  Answers answers;
  window->ui().exportDialogs = answers.Dialogs();
  window->ui().drawing.noPauses = true;
  kestro::test::Press(*window);
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  QTest::mouseClick(HcpGraphButton(*window), Qt::LeftButton);
  GraphWindow* graph = window->graphs().ProbabilityWindows().back();
  kestro::AnalysisSource source;
  QVERIFY(kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok());
  kestro::ui::CompareWindow compare(window->ui(), source, 1);
  QTRY_VERIFY_WITH_TIMEOUT(compare.Finished(), 60000);

  const struct {
    const char* file;
    std::function<QString()> save;
  } saves[] = {
      {"table.csv", [&] { return window->tableWindow()->SaveTableAsCsv(); }},
      {"graph.png", [&] { return graph->SavePicture(); }},
      {"graph.svg", [&] { return graph->SavePicture(); }},
      {"hcp.png", [&] { return window->graphs().HcpWindow()->SavePicture(); }},
      {"tally.csv", [&] { return kestro::ui::ExportCurrentTally(window.get(), window->run(), window->ui()); }},
      {"comparison.csv", [&] { return compare.SaveTableAsCsv(); }},
      {"chart.svg", [&] { return compare.SaveChart(); }},
  };
  for (const auto& save : saves) {
    const QString path = folder.file(QString::fromLatin1(save.file));
    answers.path = path;
    QFile own(path);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    // No: the file stays as it was.
    answers.replace = false;
    answers.replaceQuestions = 0;
    QCOMPARE(save.save(), QString());
    QCOMPARE(answers.replaceQuestions, 1);
    QCOMPARE(ReadAll(path), QByteArray("mine"));
    // Yes: replaced whole, and nothing else is left beside it.
    answers.replace = true;
    QCOMPARE(save.save(), path);
    QCOMPARE(answers.replaceQuestions, 2);
    const QByteArray written = ReadAll(path);
    QVERIFY2(written.size() > 100, save.file);
    if (path.endsWith(QStringLiteral(".png"))) QVERIFY(!QImage::fromData(written).isNull());
    if (path.endsWith(QStringLiteral(".svg"))) QVERIFY(QSvgRenderer(written).isValid());
    QCOMPARE(QDir(folder.path()).entryList({QString::fromLatin1(save.file) + QStringLiteral("*")}, QDir::Files),
             QStringList{QString::fromLatin1(save.file)});
  }
  QVERIFY(answers.failures.isEmpty());
  // The dialogs' titles name the action without the menus' "…".
  for (const QString& title : answers.titles) QVERIFY2(!title.isEmpty() && !title.endsWith(QChar(0x2026)), qPrintable(title));
}

void ExportTest::dialogsAndMenusSpeakTheLanguage() {
  const ExportDialogs dialogs = kestro::ui::StandardExportDialogs();
  const struct {
    kestro::Language language;
    const char *fileName, *save, *yes, *no, *copy, *savePicture;
  } languages[] = {{kestro::Language::kEnglish, "File name:", "Save", "Yes", "No", "Copy", "Save the picture…"},
                   {kestro::Language::kJapanese, "ファイル名:", "保存", "はい", "いいえ", "コピー", "図を保存…"}};
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first40.bin"), "Library.bin");
  auto window = ReadyWindow(folder);
  QVERIFY(window);
  window->ui().drawing.noPauses = true;
  kestro::test::Press(*window);
  QTest::mouseClick(GraphButton(*window), Qt::LeftButton);
  TableWindow* table = window->tableWindow();
  GraphWindow* graph = window->graphs().ProbabilityWindows().back();
  for (const auto& language : languages) {
    if (window->ui().language != language.language) QTest::mouseClick(LanguageLabel(*window), Qt::LeftButton);
    // Qt's file dialog, with the program's words; cancelled.
    QString path = QStringLiteral("unchanged");
    QWidget parent;
    dialogs.openSaveFile(&parent, QStringLiteral("T"), QStringLiteral("x.csv"), {QStringLiteral("CSV (*.csv)")}, {}, 0,
                         language.language, [&](const QString& chosen, int, int) { path = chosen; });
    QFileDialog* dialog = parent.findChild<QFileDialog*>();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->labelText(QFileDialog::FileName), QString::fromUtf8(language.fileName));
    QCOMPARE(dialog->labelText(QFileDialog::Accept), QString::fromUtf8(language.save));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->reject();
    QCOMPARE(path, QString());
    // An existing file chosen: the program's question, left open without holding the
    // caller; No shows the file dialog again, Yes answers with the file.
    {
      const QString existing = folder.file("existing.csv");
      QVERIFY(kestro::ui::WriteWhole(existing, "old", nullptr));
      QWidget owner;
      std::optional<QString> answered;
      dialogs.openSaveFile(&owner, QStringLiteral("T"), existing, {QStringLiteral("CSV (*.csv)")}, {}, 0,
                           language.language, [&](const QString& chosen, int, int) { answered = chosen; });
      auto* files = owner.findChild<QFileDialog*>();
      QVERIFY(files != nullptr);
      files->selectFile(existing);
      for (const bool yes : {false, true}) {
        static_cast<QDialog*>(files)->accept();
        auto* question = owner.findChild<QMessageBox*>();
        QVERIFY(question != nullptr && question->isVisible());
        QVERIFY(!answered.has_value());
        question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        delete question;
        QCOMPARE(files->isVisible(), !yes);
      }
      QCOMPARE(answered, std::optional<QString>(existing));
    }
    // The replace question; answered No.
    bool replace = true;
    WhileShown<QMessageBox>([&] { replace = dialogs.confirmReplace(nullptr, folder.file("x.csv"), language.language); },
                            [&](QMessageBox& box) {
                              QCOMPARE(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(language.yes));
                              QCOMPARE(box.button(QMessageBox::No)->text(), QString::fromUtf8(language.no));
                              QCOMPARE(box.defaultButton(), box.button(QMessageBox::No));
                              box.button(QMessageBox::No)->click();
                            });
    QVERIFY(!replace);
    // The same question without holding the caller: it is open when the call returns.
    std::optional<bool> answer;
    dialogs.askReplace(&parent, folder.file("x.csv"), language.language, [&](bool yes) { answer = yes; });
    QMessageBox* asked = parent.findChild<QMessageBox*>();
    QVERIFY(asked != nullptr);
    QVERIFY(!answer.has_value());
    QCOMPARE(asked->button(QMessageBox::No)->text(), QString::fromUtf8(language.no));
    asked->button(QMessageBox::Yes)->click();
    QCOMPARE(answer, std::optional<bool>(true));
    // The right-click menus of the table and the graph.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), table->mapToGlobal(QPoint(5, 5)));
    WhileShown<QMenu>([&] { QApplication::sendEvent(table, &click); },
                      [&](QMenu& menu) {
                        QCOMPARE(ActionTexts(menu).first(), QString::fromUtf8(language.copy));
                        menu.close();
                      });
    WhileShown<QMenu>([&] { QApplication::sendEvent(graph, &click); },
                      [&](QMenu& menu) {
                        QCOMPARE(ActionTexts(menu).size(), 4);
                        QCOMPARE(ActionTexts(menu).first(), QString::fromUtf8(language.savePicture));
                        menu.close();
                      });
  }
}

QTEST_MAIN(ExportTest)
#include "export_test.moc"
