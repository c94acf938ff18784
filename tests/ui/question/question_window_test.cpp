// The window "Ask a question": its first question answered in the issue's own sentence;
// the pickers written into the condition and a typed condition read back into them,
// with what they cannot show kept and an error marked; the table against kestro-compare
// --where for the same condition; which changes start a pass and which only answer
// again; too few pairs said plainly; both languages; copy, CSV and the picture with its
// caption; mnemonics; the library opened from the menu followed.
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "analysis/decisions/decision_report.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/main/library_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"
#include "ui/question/question_window.h"

using kestro::test::ProgramFolder;
using kestro::ui::MainWindow;
using kestro::ui::QuestionWindow;

namespace {

// It aborts with qFatal because QVERIFY leaves the enclosing function with a bare return, which
// cannot compile in a function that returns a value.
kestro::AnalysisSource LibrarySource(const ProgramFolder& folder) {
  kestro::AnalysisSource source;
  if (!kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok()) qFatal("no library");
  return source;
}

// A file that cannot be opened reads as empty, so a missing CSV reaches CompareRows as one blank
// line, gives no rows, and fails the caller's check on the number of rows.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of kestro-compare's CSV for a count, kind and target: points -> (hands, successes).
QMap<double, QPair<qint64, qint64>> CompareRows(const QString& csv, const QString& kind, int target) {
  // Keyed by the points as a double. The lookups compare exactly, which works because whole counts
  // have an exact double form.
  QMap<double, QPair<qint64, qint64>> rows;
  for (const QString& line : QString::fromUtf8(ReadAll(csv)).split(QLatin1Char('\n'))) {
    const QStringList cells = line.split(QLatin1Char(','));
    // Lines with fewer than ten cells go first, so the indexes below stay in range, the blank
    // piece after the last line break included. A first cell other than HCP drops the lines of
    // other counts.
    if (cells.size() < 10 || cells[0] != QStringLiteral("HCP") || cells[1] != kind || cells[2].toInt() != target)
      continue;
    rows[cells[3].toDouble()] = {cells[4].toLongLong(), cells[6].toLongLong()};
  }
  return rows;
}

}  // namespace

// The slots share one folder with the sample library and otherwise stand alone: each builds its
// own UiState and window, so no picks carry over. Those that write files there use different
// names. The last test makes a folder of its own, because it needs a smaller library.
class QuestionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void firstQuestionInPlainWords();
  void pickersWriteTheCondition();
  void typedConditionSetsThePickers();
  void tableEqualsKestroCompareWhere();
  void onlyTheirPairsStartAPass();
  void fewPairsSaidPlainly();
  void bothLanguagesAndMnemonics();
  void copyCsvAndPicture();
  void followsTheLibraryOpened();

 private:
  std::unique_ptr<ProgramFolder> folder_;
};

// Qt Test runs this slot once before the tests. A failure to set up the folder would therefore
// reach every test that calls LibrarySource(*folder_).
void QuestionWindowTest::initTestCase() {
  folder_ = std::make_unique<ProgramFolder>();
  // The name given here is the one copyCsvAndPicture expects in the caption, as "Library:
  // Library.bin (100,000 deals)".
  folder_->CopyIn(kestro::test::SampleLibraryPath(), QStringLiteral("Library.bin"));
}

void QuestionWindowTest::firstQuestionInPlainWords() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  window.show();
  // Nothing is pressed or set: the window asks its first question by itself. The macro runs the
  // event loop while it waits, and a plain loop on Finished() would not let queued events in.
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // 1,371 / 2,370 = 0.5785, hence 57.8%. The interval depends on its formula: the plain normal
  // one, 0.5785 ± 1.96 × 0.0101, would round to 55.9–59.8%, so a change of method shows in the
  // lower bound.
  QCOMPARE(window.Sentence(),
           QStringLiteral("Of 2,370 pairs with 25 HCP, both hands balanced or semi-balanced and no 8-card major fit, "
                          "1,371 make 3NT: 57.8% (95%: 55.8–59.8%)."));
  // The wording and the unit are pinned here, while the score itself is left free.
  QVERIFY2(window.ScoreText().startsWith(QStringLiteral("Expected score ")), qPrintable(window.ScoreText()));
  QVERIFY(window.ScoreText().contains(QStringLiteral("IMPs a board against 2NT (95%: ")));
  QCOMPARE(window.result().dealsRead, 100000);
  // The table has every value of those hands, the range in bold; the chart the curve.
  QVERIFY(window.model()->rowCount() > 20);
  // Counted because the comparisons inside the loop run for bold rows alone; with no bold row they
  // would pass without checking anything.
  int bold = 0;
  for (int row = 0; row < window.model()->rowCount(); ++row)
    if (window.model()->item(row, 0)->font().bold()) {
      ++bold;
      QCOMPARE(window.model()->item(row, 0)->text(), QStringLiteral("25"));
      QCOMPARE(window.model()->item(row, 1)->text(), QStringLiteral("2,370"));
      QCOMPARE(window.model()->item(row, 3)->text(), QStringLiteral("57.8%"));
    }
  QCOMPARE(bold, 1);
  QVERIFY(window.chart()->Curve().size() > 15);
  // PointText takes the count's value and not a row number: 25 here is 25 HCP, the same row as the
  // bold one in the table.
  QCOMPARE(window.chart()->PointText(25), QStringLiteral("25: makes 57.8% (95%: 55.8–59.8%) of 2,370 pairs"));
}

// Drives the pickers through their setters and compares the text they write. The text is read
// straight after the calls, so it has to be rewritten at once, while the sentence is read after
// the wait, since it needs the new pass.
void QuestionWindowTest::pickersWriteTheCondition() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QCOMPARE(window.ConditionText(),
           QStringLiteral("hcp(north) + hcp(south) == 25\n"
                          "&& shape(north, any 4333 + any 4432 + any 5332 + any 5422 + any 6322)\n"
                          "&& shape(south, any 4333 + any 4432 + any 5332 + any 5422 + any 6322)\n"
                          "&& not (spades(north) + spades(south) >= 8 || hearts(north) + hearts(south) >= 8)"));
  // A range with no upper end is written as ">= 23", where the starting range of 25 to 25 was
  // written as "== 25".
  window.SetRange(23, std::nullopt);
  window.SetShape(kestro::kNorth, kestro::HandShapeChoice::kFiveCardMajor);
  // kAny adds no clause, so the south shape line disappears from the text instead of becoming a
  // test that is true for all hands.
  window.SetShape(kestro::kSouth, kestro::HandShapeChoice::kAny);
  // "Longest fit of 9" takes two halves: some suit has exactly 9 cards, and no suit has more. With
  // 9 spades and 10 hearts the first half holds, but hearts <= 9 fails, so the pair is left out.
  window.SetFit(kestro::FitChoice::kLongestFitOf, 9);
  QCOMPARE(window.ConditionText(),
           QStringLiteral("hcp(north) + hcp(south) >= 23\n"
                          "&& (spades(north) >= 5 || hearts(north) >= 5)\n"
                          "&& ((spades(north) + spades(south) == 9 || hearts(north) + hearts(south) == 9 || "
                          "diamonds(north) + diamonds(south) == 9 || clubs(north) + clubs(south) == 9) && "
                          "spades(north) + spades(south) <= 9 && hearts(north) + hearts(south) <= 9 && "
                          "diamonds(north) + diamonds(south) <= 9 && clubs(north) + clubs(south) <= 9)"));
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY2(window.Sentence().startsWith(QStringLiteral("Of ")), qPrintable(window.Sentence()));
  QVERIFY(window.Sentence().contains(
      QStringLiteral(" pairs with 23 HCP or more, North with a 5-card major and a longest fit of exactly 9 cards, ")));
  // Zar has no form in the language: its range stays beside the condition, and says so.
  window.SetCount(QStringLiteral("Zar"));
  window.SetRange(50, 55);
  // The earlier ">= 23" clause has to go when the count changes; left behind, it would still
  // filter the pairs by HCP beneath a range given in Zar.
  QVERIFY(!window.ConditionText().contains(QStringLiteral("hcp")));
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY2(window.Sentence().contains(QStringLiteral("with 50 Zar to 55")), qPrintable(window.Sentence()));
  // Both ends belong to the range: rows of 50 and 55 are in it, rows of 49 and 56 are not. The
  // comparison works both ways, so a row wrongly marked fails as well as one wrongly left
  // unmarked.
  for (const kestro::QuestionRow& row : window.answer().rows) QCOMPARE(row.inRange, row.points >= 50 && row.points <= 55);
}

void QuestionWindowTest::typedConditionSetsThePickers() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // Typed as a user would: synonyms, other brackets and order, a clause no picker has.
  window.SetConditionText(QStringLiteral(
      "hcps(north)+hcps(south) >= 22 and hcp(north)+hcp(south) <= 24 and shape(south, any 4432+any 4333+any 5332)\n"
      "and (spade(north)+spade(south) >= 8 or heart(north)+heart(south) >= 8) and hcp(north) > hcp(south)"));
  // Read before the wait below: the text is taken apart when it is set, and does not depend on the
  // pass.
  const kestro::QuestionCondition& read = window.Condition();
  // The two ends come from separate clauses, >= 22 and <= 24, which are joined into one range.
  QCOMPARE(read.low, std::optional<double>(22));
  QCOMPARE(read.high, std::optional<double>(24));
  QCOMPARE(read.north, kestro::HandShapeChoice::kAny);
  // The shapes were typed in another order than the pickers write them, so the match has to be on
  // the set of shapes and not on the text. North has no shape clause and reads as kAny.
  QCOMPARE(read.south, kestro::HandShapeChoice::kBalanced);
  QCOMPARE(read.fit, kestro::FitChoice::kMajorFit);
  // What no picker can show is kept as a clause of its own. It still filters the pairs, and the
  // sentence below names it after "where".
  QCOMPARE(read.kept, std::vector<std::string>{"hcp(north) > hcp(south)"});
  QVERIFY(window.ConditionError().isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QVERIFY2(window.Sentence().contains(QStringLiteral(
               "with 22 to 24 HCP, South balanced and an 8-card major fit, where hcp(north) > hcp(south), ")),
           qPrintable(window.Sentence()));
  // The text stays as typed until a picker changes.
  QVERIFY(window.ConditionText().startsWith(QStringLiteral("hcps(north)+hcps(south) >= 22 and")));
  // Taken before the faulty text is set, to show further down that an error leaves the last answer
  // standing.
  const QString answered = window.Sentence();

  // An error: marked at its place, said below, and the last answer stays.
  window.SetConditionText(QStringLiteral("hcp(north) + hcp(south) >= 22\n&& shape(north, any 4333 + )"));
  QVERIFY2(window.ConditionError().startsWith(QStringLiteral("Line 2, column ")), qPrintable(window.ConditionError()));
  auto* box = window.findChild<QPlainTextEdit*>();
  QVERIFY(box != nullptr);
  // markedLine is a property of the box, where 0 stands for no mark. A property that was not set
  // would also read as 0, so this check for 2 is what gives the later check for 0 its meaning.
  QCOMPARE(box->property("markedLine").toInt(), 2);
  QCOMPARE(window.Sentence(), answered);
  // A picker changed writes a condition that compiles again.
  window.SetShape(kestro::kNorth, kestro::HandShapeChoice::kUnbalanced);
  // The picker writes the whole condition anew, so the broken text is replaced and the error goes
  // with it.
  QVERIFY(window.ConditionError().isEmpty());
  QCOMPARE(box->property("markedLine").toInt(), 0);
  QVERIFY(window.ConditionText().contains(
      QStringLiteral("not shape(north, any 4333 + any 4432 + any 5332 + any 5422 + any 6322)")));
  // A condition the pickers cannot split is kept whole.
  window.SetConditionText(QStringLiteral("shape(north, any 4333) || shape(south, any 4333)"));
  // Neither side of a top-level "or" has to hold by itself. Reading the first side into North's
  // picker would demand a 4333 north hand and lose the pairs where just the south hand has that
  // shape.
  QCOMPARE(window.Condition().north, kestro::HandShapeChoice::kAny);
  QCOMPARE(window.Condition().kept, std::vector<std::string>{"shape(north, any 4333) || shape(south, any 4333)"});
}

// Checks the window's counts against a separate program run on the same folder and condition, so
// the expected numbers are not written here. The south shape stays at its starting value in both
// cases, since the loop does not set it.
void QuestionWindowTest::tableEqualsKestroCompareWhere() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // The target is the level plus the six tricks of the book: 3 notrump needs 9, 4 spades needs 10.
  // kind is the word in the CSV's second column, which says "suit" where the --contract argument
  // names the suit.
  const struct {
    kestro::ContractRule rule;
    const char* contract;
    int level;
    const char* kind;
    int target;
    kestro::HandShapeChoice north;
    kestro::FitChoice fit;
  } cases[] = {
      {kestro::ContractRule::kNotrump, "notrump", 3, "notrump", 9, kestro::HandShapeChoice::kBalancedOrSemiBalanced,
       kestro::FitChoice::kNoMajorFit},
      {kestro::ContractRule::kSpades, "spades", 4, "suit", 10, kestro::HandShapeChoice::kFiveCardMajor,
       kestro::FitChoice::kFitOfAtLeast},
  };
  // KESTRO_BIN_DIR has to be defined by the build as a string literal, because it is joined to the
  // program's name at compile time.
  const QString tool = QStringLiteral(KESTRO_BIN_DIR "/kestro-compare");
  // Both cases use the same window, so the second starts from the first one's picks and from an
  // open range.
  for (const auto& c : cases) {
    window.SetRule(c.rule);
    window.SetGoal(kestro::QuestionGoal{kestro::GoalKind::kLevel, c.level});
    window.SetShape(kestro::kNorth, c.north);
    window.SetFit(c.fit, 8);
    QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
    // The pass's condition is the box's without the range, which only chooses rows.
    window.SetRange(std::nullopt, std::nullopt);
    // With the range left in, --where would filter by it too. In the first case the starting range
    // of 25 would leave the tool a single HCP row, while the window has rows for the other values
    // as well.
    const QString condition = window.ConditionText();
    QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
    const QString csv = folder_->file(QStringLiteral("compare-%1.csv").arg(c.contract));
    QProcess compare;
    compare.start(tool, {QStringLiteral("--folder"), folder_->path(), QStringLiteral("--counts"), QStringLiteral("HCP"),
                         QStringLiteral("--contract"), QString::fromLatin1(c.contract), QStringLiteral("--where"),
                         condition, QStringLiteral("--csv"), csv});
    // False also when the program could not be started, so a tool that was not built fails here
    // and not at the row count.
    QVERIFY(compare.waitForFinished(120000));
    QCOMPARE(compare.exitCode(), 0);
    const auto rows = CompareRows(csv, QString::fromLatin1(c.kind), c.target);
    // Guards against a CSV that is missing or has no line for this kind and target.
    QVERIFY(rows.size() > 10);
    int compared = 0;
    for (const kestro::QuestionRow& row : window.answer().rows) {
      // Looked up first, because operator[] on a const map gives zeros for a missing key and would
      // hide which value is absent.
      QVERIFY2(rows.contains(row.points), qPrintable(QString::number(row.points)));
      QCOMPARE(row.pairs, rows[row.points].first);
      QCOMPARE(row.makes, rows[row.points].second);
      ++compared;
    }
    // The loop shows that the window's rows are in the CSV. With one row for each value, equal
    // numbers then show that the CSV has no row the window lacks.
    QCOMPARE(compared, rows.size());
  }
}

void QuestionWindowTest::onlyTheirPairsStartAPass() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // The starting count is kept in a variable, so the test depends on the increases and not on how
  // many passes the first question took.
  const int passes = window.Passes();
  // The range, the contract, the vulnerability and the scoring answer from the same pass.
  window.SetRange(24, 26);
  window.SetGoal(kestro::QuestionGoal{kestro::GoalKind::kGame});
  window.SetVulnerable(true);
  window.SetScoring(kestro::Scoring::kMatchpoints);
  // A plain QVERIFY on purpose: waiting here would let a needless pass run to its end unnoticed.
  QVERIFY(window.Finished());
  QCOMPARE(window.Passes(), passes);
  QVERIFY2(window.Sentence().contains(QStringLiteral("with 24 to 26 HCP,")), qPrintable(window.Sentence()));
  QVERIFY(window.ScoreText().contains(QStringLiteral("matchpoints a board")));
  // A word typed in the box starts one pass after the pause, however many keys it takes.
  auto* box = window.findChild<QPlainTextEdit*>();
  // Keys go in at the cursor, and the text has several lines; typed elsewhere, the new clause
  // would split an existing one.
  box->moveCursor(QTextCursor::End);
  QTest::keyClick(box, Qt::Key_Return);
  // Return and these 19 characters are 20 edits, and some of the texts on the way compile by
  // themselves, such as the one ending in ">= 1". They still have to make one pass together.
  QTest::keyClicks(box, QStringLiteral("&& hcp(north) >= 10"));
  QTRY_VERIFY_WITH_TIMEOUT(window.Passes() == passes + 1, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // Gives a late second pass time to start; without the pause the count below could be taken too
  // early to see it.
  QTest::qWait(300);
  QCOMPARE(window.Passes(), passes + 1);
  // The range of 24 to 26 is still read into its picker, so the typed clause alone is kept.
  QCOMPARE(window.Condition().kept, std::vector<std::string>{"hcp(north) >= 10"});
  // The rule and the declarer change the pairs' tricks: a pass each.
  window.SetDeclarer(kestro::kSouth);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  // passes still dates from before the typing: one pass for the typed clause and one for the
  // declarer.
  QCOMPARE(window.Passes(), passes + 2);
  QVERIFY(window.Sentence().contains(QStringLiteral(", South declaring:")));
}

// Moves the range to where pairs run out. A range needs no new pass, so the answers are read
// without waiting. The loop at the end takes counts from the cells' text: "2,370" does not convert
// to a number and gives 0, which is why cells with a comma are left out.
void QuestionWindowTest::fewPairsSaidPlainly() {
  kestro::ui::UiState ui;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  window.SetRange(35, 35);
  QVERIFY(window.answer().Few());
  QVERIFY2(window.Sentence().endsWith(QStringLiteral(" pairs: too few to say much.")), qPrintable(window.Sentence()));
  // The number comes from the answer, so the check is on the sentence agreeing with it and not on
  // what the library holds.
  QVERIFY(window.Sentence().contains(QStringLiteral(" Only %1 pairs").arg(window.answer().total.pairs)));
  // A pack has 4 × (4 + 3 + 2 + 1) = 40 HCP, so this range asks for pairs holding all of them or
  // all but one. With no pairs there is no rate to give, and the sentence takes another form.
  window.SetRange(39, 40);
  QCOMPARE(window.answer().total.pairs, 0);
  QCOMPARE(window.Sentence(),
           QStringLiteral("No pair with 39 to 40 HCP, both hands balanced or semi-balanced and no 8-card major fit is "
                          "in the library."));
  // Rows of few pairs are grey and say why.
  for (int row = 0; row < window.model()->rowCount(); ++row)
    if (window.model()->item(row, 1)->text().toInt() < 30 && !window.model()->item(row, 1)->text().contains(','))
      QVERIFY(!window.model()->item(row, 0)->toolTip().isEmpty());
}

void QuestionWindowTest::bothLanguagesAndMnemonics() {
  kestro::ui::UiState ui;
  // Set before the window is made, so that the texts of the constructor and of the first answer
  // are tested in Japanese, not just those of Retranslate.
  ui.language = kestro::Language::kJapanese;
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  QCOMPARE(window.windowTitle(), QStringLiteral("質問する"));
  QCOMPARE(window.Sentence(),
           QStringLiteral("25 HCP, 両手ともバランスかセミバランス, 8 枚のメジャー・フィットなしのペア 2,370 組のうち, "
                          "1,371 組が 3NT を作ります: 57.8% (95%: 55.8–59.8%)."));
  QVERIFY(window.ScoreText().startsWith(QStringLiteral("期待スコア ")));
  QCOMPARE(window.model()->horizontalHeaderItem(1)->text(), QStringLiteral("ペア"));
  // English comes first and Japanese last, so the loop changes the language both ways and leaves
  // the window in Japanese, as the title check after it expects.
  for (int language : {0, 1}) {
    ui.language = language == 1 ? kestro::Language::kJapanese : kestro::Language::kEnglish;
    window.Retranslate();
    // Every field has a label that names it with a mnemonic of its own.
    QSet<QChar> mnemonics;
    int labels = 0;
    for (QLabel* label : window.findChildren<QLabel*>()) {
      // A label with no buddy is plain text: a mnemonic in it would move the focus nowhere.
      if (label->buddy() == nullptr) continue;
      ++labels;
      const int at = label->text().indexOf(QLatin1Char('&'));
      QVERIFY2(at >= 0 && at + 1 < label->text().size(), qPrintable(label->text()));
      // Lower case, because Alt with a letter does not tell "P" from "p"; the two would clash.
      const QChar key = label->text()[at + 1].toLower();
      QVERIFY2(!mnemonics.contains(key), qPrintable(label->text()));
      mnemonics.insert(key);
    }
    // A label that lost its buddy would be skipped above without a failure, and this number
    // catches it. A new field with a label has to raise it.
    QCOMPARE(labels, 11);
    // The buttons share the set with the labels, since a key used by both would be ambiguous
    // within the window.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      QVERIFY2(button->text().contains(QLatin1Char('&')), qPrintable(button->text()));
      const QChar key = button->text()[button->text().indexOf(QLatin1Char('&')) + 1].toLower();
      QVERIFY2(!mnemonics.contains(key), qPrintable(button->text()));
      mnemonics.insert(key);
    }
  }
  QCOMPARE(window.windowTitle(), QStringLiteral("質問する"));
  ui.language = kestro::Language::kEnglish;
  window.Retranslate();
  QCOMPARE(window.windowTitle(), QStringLiteral("Ask a question"));
  // Read straight after Retranslate with no wait: the sentence is made again from the answer
  // already there.
  QVERIFY(window.Sentence().startsWith(QStringLiteral("Of 2,370 pairs with 25 HCP")));
  QCOMPARE(window.model()->horizontalHeaderItem(1)->text(), QStringLiteral("Pairs"));
}

void QuestionWindowTest::copyCsvAndPicture() {
  kestro::ui::UiState ui;
  QString chosen;
  int filter = 0;
  ui.exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList&, int* f, kestro::Language) {
    *f = filter;
    return chosen;
  };
  // Says yes without asking; a real question box would hold the test until somebody answered it.
  ui.exportDialogs.confirmReplace = [](QWidget*, const QString&, kestro::Language) { return true; };
  QuestionWindow window(ui, LibrarySource(*folder_), 2);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 120000);
  window.Copy();
  const QString copied = QGuiApplication::clipboard()->text();
  QVERIFY(copied.startsWith(window.Sentence() + QLatin1Char('\n') + window.ScoreText() + QStringLiteral("\n\n")));
  // The leading line break ties 25 to the start of a row. The copied table separates cells with
  // tabs, so it can keep "2,370"; in the CSV below the comma is the separator and the same count
  // is 2370.
  QVERIFY(copied.contains(QStringLiteral("\n25\t2,370\t1,371\t57.8%\t55.8–59.8%\t")));

  chosen = folder_->file(QStringLiteral("question.csv"));
  QCOMPARE(window.SaveCsv(), chosen);
  const QStringList lines = QString::fromUtf8(ReadAll(chosen)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QVERIFY(lines.front().startsWith(QStringLiteral("HCP,Pairs,Make,Make rate,95% interval low,95% interval high,")));
  // The check inside the loop applies to the row of 25 alone, so its absence has to fail
  // separately. trimmed() there takes off a carriage return if the lines end with one.
  bool found = false;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("25,2370,1371,"))) {
      found = true;
      QVERIFY(line.trimmed().endsWith(QStringLiteral(",1")));
    }
  QVERIFY(found);

  // The picture: the chart with its caption beneath (the sentence, the library, the
  // count, the scoring, the date).
  const QStringList caption = window.PictureCaption();
  QCOMPARE(caption.front(), window.Sentence());
  QVERIFY(caption.join(QLatin1Char('\n')).contains(QStringLiteral("Library: Library.bin (100,000 deals)")));
  QVERIFY(caption.join(QLatin1Char('\n')).contains(QStringLiteral("Count: HCP; not vulnerable, IMPs")));
  QVERIFY(caption.back().contains(QDate::currentDate().toString(Qt::ISODate)));
  chosen = folder_->file(QStringLiteral("question.png"));
  QCOMPARE(window.SavePicture(), chosen);
  const QImage picture(chosen);
  QVERIFY(!picture.isNull());
  // The chart alone would be as high as its widget; the extra height is the room for the caption.
  QVERIFY(picture.height() > window.chart()->height());
  window.CopyPicture();
  // Compares the copied picture with the saved one by height, which shows that the caption was
  // copied too; the pixels are not compared.
  QCOMPARE(QGuiApplication::clipboard()->image().height(), picture.height());
}

// Goes through the main window and its menu, where the other tests build the question window
// directly. The two libraries differ in size, 20,000 and 200 deals, so dealsRead tells which one
// an answer came from.
void QuestionWindowTest::followsTheLibraryOpened() {
  ProgramFolder folder;
  folder.WriteSampleDeals(20000);
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  MainWindow main(options);
  QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(main.menu()->ask()->text(), QStringLiteral("&Ask a question…"));
  main.menu()->ask()->trigger();
  // A QPointer, because the window is deleted on closing and the last check needs a pointer that
  // turns null by itself.
  QPointer<QuestionWindow> window = main.menu()->questionWindow();
  QVERIFY(window != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(window->Finished(), 120000);
  QCOMPARE(window->result().dealsRead, 20000);
  // File › Open library…: the window asks the same question of the library opened.
  QVERIFY(kestro::ui::UseLibraryFiles(main, {kestro::test::TestDataPath("first200.bin")}));
  // Finished() may still be true of the old answer just after the switch. Waiting for the 200
  // deals as well makes sure that the checks below see the new library's answer.
  QTRY_VERIFY_WITH_TIMEOUT(window->Finished() && window->result().dealsRead == 200, 120000);
  QVERIFY(window->StatusText().contains(QStringLiteral("200 deals")));
  // The language switch reaches it.
  QTest::mouseClick(kestro::test::LanguageLabel(main), Qt::LeftButton);
  QCOMPARE(window->windowTitle(), QStringLiteral("質問する"));
  QTest::mouseClick(kestro::test::LanguageLabel(main), Qt::LeftButton);
  QCOMPARE(window->windowTitle(), QStringLiteral("Ask a question"));
  window->close();
  // Closing leaves the deletion as a posted event, and the test does not return to the event loop
  // by itself. Sending that event here makes the deletion happen before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window.isNull());
}

QTEST_MAIN(QuestionWindowTest)
#include "question_window_test.moc"
