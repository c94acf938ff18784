// The window "Evaluate hands": the counts of a pair in its table, the library's pairs
// like it as kestro-hand finds them, a bad hand marked with its place, typing that
// starts one lookup after the pause, the vulnerability and scoring answered from the
// last lookup, both languages with a mnemonic for every field, copy, and the library
// opened from the menu and the language switch followed.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "base/number_text.h"
#include "tests/ui/main_window_steps.h"
#include "tests/ui/ui_test_support.h"
#include "ui/evaluate/evaluate_window.h"
#include "ui/main/library_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"

using kestro::test::ProgramFolder;
using kestro::ui::EvaluateWindow;
using kestro::ui::MainWindow;

namespace {

// Ends the run on failure, since without a library none of the windows built from this source
// could be tested.
kestro::AnalysisSource LibrarySource(const ProgramFolder& folder) {
  kestro::AnalysisSource source;
  if (!kestro::ChooseAnalysisSource(folder.fsPath(), false, source).ok()) qFatal("no library");
  return source;
}

// The cell of the counts table in the row named `row` and the column named `column`.
QString Cell(const QTableWidget& table, const QString& row, const QString& column) {
  // Cells are found by the header texts shown, so the tests do not depend on row order, but the
  // names must be in the window's current language. Both headers need an item in each section, as
  // they are read without a null check.
  for (int r = 0; r < table.rowCount(); ++r)
    for (int c = 0; c < table.columnCount(); ++c)
      if (table.verticalHeaderItem(r)->text() == row && table.horizontalHeaderItem(c)->text() == column)
        return table.item(r, c) ? table.item(r, c)->text() : QString();
  // Differs from any expected value, so a missing row or column fails the comparison and names
  // what was sought. A cell that exists without an item gives an empty string instead.
  return QStringLiteral("(no cell %1, %2)").arg(row, column);
}

// The two hands are written differently, one with commas and one with spaces, so both notations
// have to be read.
const QString kNorth = QStringLiteral("SAKQ2, HJ4, DKT93, CA82");
const QString kSouth = QStringLiteral("SJ98 HQ32 DA54 CJT76");

}  // namespace

// The tests that build an EvaluateWindow directly share the sample library in folder_;
// followsTheLibraryOpened needs a library it can replace, so it has its own folder and main
// window.
class EvaluateWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<ProgramFolder>();
    folder_->CopyIn(kestro::test::SampleLibraryPath(), QStringLiteral("Library.bin"));
  }

  void countsAndThePairsLikeThemAsKestroHandFindsThem() {
    kestro::ui::UiState ui;
    EvaluateWindow window(ui, LibrarySource(*folder_), 2);
    window.SetHands(kNorth, kSouth, kestro::kNorth);
    QVERIFY(window.ErrorText().isEmpty());
    // Read before the wait below: the counts come from the hands alone and must be there when
    // SetHands returns, while the library lookup may still be running.
    const QTableWidget& counts = *window.counts();
    // North's 17 is 9 in spades (AKQ), 1 in hearts (J), 3 in diamonds (K) and 4 in clubs (A).
    QCOMPARE(Cell(counts, "HCP", "North"), QStringLiteral("17"));
    QCOMPARE(Cell(counts, "HCP", "South"), QStringLiteral("8"));
    QCOMPARE(Cell(counts, "HCP", "North-South together"), QStringLiteral("25"));
    // Six losers: none in AKQ2, two in J4, two in KT93 and two in A82.
    QCOMPARE(Cell(counts, "LTC", "North"), QStringLiteral("6"));
    QCOMPARE(Cell(counts, "Shape", "South"), QStringLiteral("4-3-3-3 balanced"));
    // Spades, diamonds and clubs all have seven cards between the hands; the tie goes to spades,
    // which is why the sentence below speaks of a major.
    QCOMPARE(Cell(counts, "Longest fit", "North-South together"), QStringLiteral("7 spades"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 60000);
    QCOMPARE(window.Lookups(), 1);
    QVERIFY(!window.answers().empty());
    // The same pairs and make rates as the tool's.
    QProcess tool;
    // The tool reads the same library file as the window, so the two numbers of pairs must be
    // equal.
    tool.start(QStringLiteral(KESTRO_BIN_DIR "/kestro-hand"),
               {kNorth, kSouth, "--seat", "north", "--library", folder_->file("Library.bin"), "--json"});
    QVERIFY(tool.waitForFinished(60000));
    const QString json = QString::fromUtf8(tool.readAllStandardOutput());
    // The "few" that follows is part of the pattern, so that another field called "pairs" is not
    // picked up.
    const QRegularExpressionMatch match = QRegularExpression("\"pairs\": ([0-9]+), \"few\"").match(json);
    QVERIFY2(match.hasMatch(), qPrintable(json));
    QCOMPARE(window.answers().front().pairs, match.captured(1).toLongLong());
    const QString pairs = QString::fromStdString(kestro::ThousandsText(window.answers().front().pairs));
    QVERIFY2(window.Sentence().startsWith("Of the library's pairs, " + pairs +
                                          " are like these: 25 HCP, both balanced, the longest fit 7 cards in a major."),
             qPrintable(window.Sentence()));
    QVERIFY2(window.Sentence().contains("Game makes "), qPrintable(window.Sentence()));
    // The vulnerability and the scoring answer from the same lookup.
    const QString imps = window.decisions()->item(0, 2)->text();
    window.SetScoring(kestro::Scoring::kTotal);
    window.SetVulnerable(true);
    // Still one: new scoring and vulnerability are worked out from the answers already held,
    // without reading the library again.
    QCOMPARE(window.Lookups(), 1);
    QVERIFY(window.decisions()->item(0, 2)->text() != imps);
    QVERIFY(window.decisions()->item(0, 2)->text().endsWith("total points"));
    // Copy: the counts, the sentence and the decisions.
    window.Copy();
    const QString copied = QGuiApplication::clipboard()->text();
    // Cells are separated by tabs, in the order name, North, South, together, so a spreadsheet
    // splits them into columns.
    QVERIFY(copied.contains("HCP\t17\t8\t25"));
    QVERIFY(copied.contains(window.Sentence()));
  }

  void aBadHandIsMarkedWithItsPlaceAndTypingStartsOneLookup() {
    kestro::ui::UiState ui;
    EvaluateWindow window(ui, LibrarySource(*folder_), 2);
    window.SetHands(QStringLiteral("AKQ2.J4.KX93.A82"), QString());
    // Characters are counted from 1 with the dots included: AKQ2. takes 1 to 5, J4. takes 6 to 8,
    // K is 9 and X is 10.
    QVERIFY2(window.ErrorText().contains("'X' is not a card") && window.ErrorText().contains("at character 10"),
             qPrintable(window.ErrorText()));
    // A hand that cannot be read leaves no counts behind and starts no lookup.
    QCOMPARE(window.counts()->rowCount(), 0);
    QCOMPARE(window.Lookups(), 0);
    // Typed key by key, the hand is read once, after the pause.
    auto* first = window.findChild<QLineEdit*>();
    QVERIFY(first != nullptr);
    first->clear();
    // Sends 16 separate key presses, most of which leave an incomplete hand. A lookup or an error
    // for each would show in the checks below.
    QTest::keyClicks(first, QStringLiteral("AKQ2.J4.KT93.A82"));
    // Both conditions are needed: during the pause after the last key, Finished alone could
    // already be true though no lookup has begun.
    QTRY_VERIFY_WITH_TIMEOUT(window.Finished() && window.Lookups() == 1, 60000);
    QVERIFY(window.ErrorText().isEmpty());
    QVERIFY2(window.Sentence().contains("hold a hand like this one: 17 HCP, balanced"), qPrintable(window.Sentence()));
  }

  void bothLanguagesAndMnemonics() {
    kestro::ui::UiState ui;
    EvaluateWindow window(ui, LibrarySource(*folder_), 2);
    window.SetHands(kNorth, kSouth, kestro::kNorth);
    QTRY_VERIFY_WITH_TIMEOUT(window.Finished(), 60000);
    ui.language = kestro::Language::kJapanese;
    window.Retranslate();
    QCOMPARE(window.windowTitle(), QStringLiteral("手を評価する"));
    QCOMPARE(Cell(*window.counts(), "HCP", "南北 の合計"), QStringLiteral("25"));
    QVERIFY2(window.Sentence().startsWith("ライブラリのペアのうち"), qPrintable(window.Sentence()));
    QCOMPARE(window.decisions()->horizontalHeaderItem(0)->text(), QStringLiteral("ビッド"));
    window.SetHands(QStringLiteral("AKQ2.J4.KX93.A82"), QString());
    // The Japanese message gives the place, without the English words about the card.
    QCOMPARE(window.ErrorText(), QStringLiteral("手: 10 文字目に誤りがあります"));
    // English comes first and Japanese second, so the window is left in Japanese for the title
    // check after the loop.
    for (int language : {0, 1}) {
      ui.language = language == 1 ? kestro::Language::kJapanese : kestro::Language::kEnglish;
      window.Retranslate();
      QSet<QChar> mnemonics;
      int labels = 0;
      for (QLabel* label : window.findChildren<QLabel*>()) {
        // A mnemonic on a label moves the focus to its buddy, so labels without one have no key to
        // check.
        if (label->buddy() == nullptr) continue;
        ++labels;
        const int at = label->text().indexOf(QLatin1Char('&'));
        // Also makes sure a character follows the ampersand, since the next line reads it.
        QVERIFY2(at >= 0 && at + 1 < label->text().size(), qPrintable(label->text()));
        const QChar key = label->text()[at + 1].toLower();
        // Two fields with the same key would make the shortcut ambiguous. Letters are compared in
        // lower case because the shortcut ignores case.
        QVERIFY2(!mnemonics.contains(key), qPrintable(label->text()));
        mnemonics.insert(key);
      }
      // Labels without a buddy are skipped above, so a field that lost its link would go unnoticed
      // without this number.
      QCOMPARE(labels, 6);
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("手を評価する"));
    ui.language = kestro::Language::kEnglish;
    window.Retranslate();
    QCOMPARE(window.windowTitle(), QStringLiteral("Evaluate hands"));
    // The English detail returns after the switch, so the window must keep the error itself and
    // not just the text shown in Japanese.
    QVERIFY2(window.ErrorText().contains("'X' is not a card"), qPrintable(window.ErrorText()));
  }

  void followsTheLibraryOpened() {
    ProgramFolder folder;
    // A size unlike the 200 deals opened later, so the status text tells which library was
    // answered from.
    folder.WriteSampleDeals(20000);
    MainWindow::Options options;
    options.programFolder = folder.path();
    options.fontInstalled = [](const QString&) { return false; };
    options.openWebPage = [](const QString&) { return true; };
    MainWindow main(options);
    QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
    QCOMPARE(main.menu()->evaluate()->text(), QStringLiteral("&Evaluate hands…"));
    main.menu()->evaluate()->trigger();
    QPointer<EvaluateWindow> window = main.menu()->evaluateWindow();
    QVERIFY(window != nullptr);
    window->SetHands(kNorth, QString());
    QTRY_VERIFY_WITH_TIMEOUT(window->Finished(), 60000);
    QVERIFY2(window->StatusText().contains("20,000 deals"), qPrintable(window->StatusText()));
    // Changes the library of the main window while the evaluate window stays open; nothing is
    // called on the latter, which has to follow by itself.
    QVERIFY(kestro::ui::UseLibraryFiles(main, {kestro::test::TestDataPath("first200.bin")}));
    // Finished may still be true from the first library, so the new number of deals is awaited as
    // well. The colon pins the start of the number: "1,200 deals" would not match.
    QTRY_VERIFY_WITH_TIMEOUT(window->Finished() && window->StatusText().contains(": 200 deals"), 60000);
    // Retranslate is not called here: the click on the main window must reach the open window and
    // the menu text.
    QTest::mouseClick(kestro::test::LanguageLabel(main), Qt::LeftButton);
    QCOMPARE(window->windowTitle(), QStringLiteral("手を評価する"));
    QCOMPARE(main.menu()->evaluate()->text(), QStringLiteral("手を評価する(&E)…"));
    QTest::mouseClick(kestro::test::LanguageLabel(main), Qt::LeftButton);
    QCOMPARE(window->windowTitle(), QStringLiteral("Evaluate hands"));
    window->close();
    // Delivers the delete that closing the window posted, so the QPointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
  }

 private:
  std::unique_ptr<ProgramFolder> folder_;
};

QTEST_MAIN(EvaluateWindowTest)
#include "evaluate_window_test.moc"
