// The window "The hand you hold": the hands and the condition checked as they are typed,
// the presets following your seat, a run whose tables and ticked contracts are the
// simulation's own figures, Stop keeping what was solved, the deals saved as PBN, both
// languages, and the menu entry.
#include <QApplication>
#include <QtTest>
#include <memory>

#include "simulation/partnership_tricks.h"
#include "library/pbn_form.h"
#include "solver/dds_library.h"
#include "tests/ui/ui_test_support.h"
#include "ui/hand/hand_table.h"
#include "ui/hand/hand_window.h"
#include "ui/main/main_window.h"
#include "ui/main/menu_bar.h"

using kestro::test::ProgramFolder;
using kestro::ui::HandWindow;
using kestro::ui::MainWindow;

// Drives HandWindow through its setters and reads the outcome back from its error texts, tables,
// status line and worker. Each test builds its own window, so nothing carries over from one to the
// next. The two tests that call Start skip without DDS; they wait for Running() to turn false
// before they rely on the final tally, because solving goes on after Start returns. The last test
// reaches the window through the main menu instead of building it directly.
class HandWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void handsAndConditionAreCheckedAsTyped();
  void aRunShowsTheSimulationsFigures();
  void stopKeepsWhatIsSolvedAndTheDealsAreSaved();
  void japaneseAndTheMenu();
};

// One window is carried through all the steps, so each check builds on the fields set before it.
// The thirteen-card hand stays in place from its second setting on, which leaves the partner's
// cards and the condition to decide whether CanStart holds.
void HandWindowTest::handsAndConditionAreCheckedAsTyped() {
  kestro::ui::UiState ui;
  HandWindow window(ui, 2);
  QVERIFY(!window.CanStart());
  // Five spades, four hearts, two diamonds and one club make 12 cards. The next hand adds the club
  // king and reaches 13.
  window.SetHand(QStringLiteral("AQ542 KJ87 32 A"));
  QVERIFY(window.HandError().contains(QStringLiteral("A hand holds 13 cards, not 12")));
  QVERIFY(!window.CanStart());
  window.SetHand(QStringLiteral("AQ542 KJ87 32 AK"));
  QVERIFY(window.HandError().isEmpty());
  // Partner's hand may be given in part: two cards pass where your own hand must have 13. Neither
  // card is in your hand, whereas the spade ace tried next is.
  window.SetPartner(QStringLiteral("SK HQ"));
  QVERIFY(window.HandError().isEmpty());
  window.SetPartner(QStringLiteral("SA"));
  QVERIFY(window.HandError().contains(QStringLiteral("SA is given to the other hand too")));
  window.SetPartner(QString());
  // Compared with Available() rather than true, because a build without DDS must refuse to start
  // even when every field is in order.
  QCOMPARE(window.CanStart(), kestro::dds::Available());

  // The presets speak of your partner and opponents by their seats.
  window.SetPreset(1);
  QVERIFY(window.ConditionText().startsWith(QStringLiteral("hcp(north) >= 15")));
  // Moving the seat alone rewrites the condition, with no new SetPreset: partner is North for
  // South, but East for West.
  window.SetSeat(kestro::kWest);
  QVERIFY(window.ConditionText().startsWith(QStringLiteral("hcp(east) >= 15")));
  window.SetSeat(kestro::kSouth);
  window.SetPreset(3);
  QVERIFY(window.ConditionText().contains(QStringLiteral("hcp(west) < 12")));
  QVERIFY(window.ConditionText().contains(QStringLiteral("hcp(east) < 12")));
  // A condition of your own, checked as it is typed.
  window.SetCondition(QStringLiteral("hcp(north) >= 10 &&"));
  QVERIFY(window.ConditionError().contains(QStringLiteral("Condition, line 1, column")));
  QVERIFY(!window.CanStart());
  window.SetCondition(QStringLiteral("hcp(north) >= 10"));
  QVERIFY(window.ConditionError().isEmpty());
  QCOMPARE(window.CanStart(), kestro::dds::Available());
}

void HandWindowTest::aRunShowsTheSimulationsFigures() {
  if (!kestro::dds::Available()) QSKIP("this build has no DDS");
  kestro::ui::UiState ui;
  HandWindow window(ui, 4);
  window.show();
  window.SetHand(QStringLiteral("AQ542 KJ87 32 AK"));
  // Picking a preset can replace the condition text, as presets 1 and 3 do in the test above, so
  // the test's own condition has to be set after it.
  window.SetPreset(0);
  window.SetCondition(QStringLiteral("hcp(north) >= 8"));
  window.SetDeals(40);
  window.SetSeed(3);
  window.Start();
  QVERIFY(window.Running());
  // QTRY keeps the event loop turning while it polls, so the window can take in the worker's
  // progress and the end of the run.
  QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 240000);
  QVERIFY2(window.StatusText().startsWith(QStringLiteral("40 deals kept of")), qPrintable(window.StatusText()));
  QVERIFY(window.StatusText().contains(QStringLiteral("(seed 3)")));
  const kestro::simulation::PartnershipTricks tricks = window.worker().Take().tricks;
  QCOMPARE(tricks.deals, int64_t{40});
  // Every kept deal holds your hand and meets the condition.
  for (const kestro::ui::HandDeal& deal : window.worker().Deals()) {
    // Two of the thirteen cards are sampled, the spade ace and the club king. CardIndex takes the
    // suit first, spades being 0 and clubs 3, then the rank counted down from the ace.
    QCOMPARE(deal.cards[kestro::CardIndex(0, 0)], uint8_t{kestro::kSouth});
    QCOMPARE(deal.cards[kestro::CardIndex(3, 1)], uint8_t{kestro::kSouth});
    int northPoints = 0;
    // North's points are counted afresh from the cards, so the condition is checked without the
    // code that evaluated it. The remainder by 13 gives the rank whatever the suit.
    for (int card = 0; card < kestro::kCards; ++card)
      if (deal.cards[card] == kestro::kNorth) northPoints += kestro::CardPoints(kestro::kRankLetters[card % 13]);
    QVERIFY(northPoints >= 8);
  }
  // The tables say what the tally says.
  double notrumpShare = 0;
  // Rows 0 to 13 stand for the 14 possible trick counts, and column 0 is notrump. The last
  // character of each cell is cut off before the number is read; the tolerance of 0.5 allows for
  // the rounding of each share.
  for (int row = 0; row < 14; ++row) notrumpShare += window.trickTable()->item(row, 0)->text().chopped(1).toDouble();
  QVERIFY(std::abs(notrumpShare - 100) < 0.5);
  // Row 14 holds the mean. Spades are strain 0 in the tally but column 1 in the table, since
  // notrump comes first there.
  QCOMPARE(window.trickTable()->item(14, 1)->text(), QString::number(tricks.Mean(0), 'f', 2));
  const kestro::simulation::ContractOdds game = kestro::simulation::OddsOf(tricks, 4, 0, false);
  // The row is the level less one, so 4♠ is row 3, column 1, and 6NT below is row 5, column 0.
  QTableWidgetItem* fourSpades = window.contractTable()->item(3, 1);
  QCOMPARE(fourSpades->text(), QStringLiteral("%1% (%2–%3)")
                                   .arg(QString::number(100 * game.makes, 'f', 0), QString::number(100 * game.interval.low, 'f', 0),
                                        QString::number(100 * game.interval.high, 'f', 0)));
  // Ticking 4♠ and 6NT lists them with their score and gain at the vulnerability chosen.
  fourSpades->setCheckState(Qt::Checked);
  window.contractTable()->item(5, 0)->setCheckState(Qt::Checked);
  QCOMPARE(window.tickedTable()->rowCount(), 2);
  QCOMPARE(window.tickedTable()->item(0, 0)->text(), QStringLiteral("4♠"));
  QCOMPARE(window.tickedTable()->item(0, 2)->text(), QString::number(game.score, 'f', 0));
  // The comparison contract is not simply one level lower: 4♠ is set beside 3♠, but 6NT beside
  // 3NT.
  QCOMPARE(window.tickedTable()->item(0, 3)->text(), QStringLiteral("3♠"));
  QCOMPARE(window.tickedTable()->item(1, 3)->text(), QStringLiteral("3NT"));
  // Changing the vulnerability must refresh rows already listed, from the same tally and without
  // another run.
  window.SetVulnerable(true);
  QCOMPARE(window.tickedTable()->item(0, 2)->text(),
           QString::number(kestro::simulation::OddsOf(tricks, 4, 0, true).score, 'f', 0));
}

void HandWindowTest::stopKeepsWhatIsSolvedAndTheDealsAreSaved() {
  if (!kestro::dds::Available()) QSKIP("this build has no DDS");
  kestro::ui::UiState ui;
  ProgramFolder folder;
  const QString saved = folder.file(QStringLiteral("hand.pbn"));
  // Answers in place of the save dialog: it picks the first filter and returns a path in the
  // test's folder.
  ui.exportDialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QStringList&, int* filter, kestro::Language) {
    *filter = 0;
    return saved;
  };
  HandWindow window(ui, 2);
  window.SetHand(QStringLiteral("SAKQ2 HA32 DKQ2 CA32"));
  // Far more deals than can be solved before Stop is called, so the run is certain to be cut
  // short; the check that fewer were kept relies on this.
  window.SetDeals(100000);
  window.SetSeed(5);
  window.Start();
  QVERIFY(window.Running());
  // Take() is polled while the worker is still solving. Waiting for five deals ensures that Stop
  // leaves something to save.
  QTRY_VERIFY_WITH_TIMEOUT(window.worker().Take().tricks.deals >= 5, 120000);
  window.Stop();
  QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 60000);
  QVERIFY2(window.StatusText().startsWith(QStringLiteral("Stopped: the figures are of the")), qPrintable(window.StatusText()));
  // Read only once the run has ended. A deal finished between Stop and the end would otherwise
  // make this count differ from the boards in the file.
  const int64_t kept = window.worker().Take().tricks.deals;
  QVERIFY(kept >= 5 && kept < 100000);
  QCOMPARE(window.SaveDeals(), saved);
  kestro::PbnFile file;
  QVERIFY(file.Open(saved.toStdString()).ok());
  kestro::PbnBoard board;
  kestro::Status status = kestro::Status::Ok();
  int64_t boards = 0;
  while (file.Next(board, status)) {
    ++boards;
    QCOMPARE(board.knownTricks, kestro::simulation::PartnershipRequest(kestro::kSouth));
    QCOMPARE(board.cards[kestro::CardIndex(0, 0)], uint8_t{kestro::kSouth});
  }
  // Next returns false at the end of the file and on a bad board alike; the status tells the two
  // apart.
  QVERIFY(status.ok());
  QCOMPARE(boards, kept);
}

void HandWindowTest::japaneseAndTheMenu() {
  ProgramFolder folder;
  folder.CopyIn(kestro::test::TestDataPath("first200.bin"), QStringLiteral("Library.bin"));
  MainWindow::Options options;
  options.programFolder = folder.path();
  options.fontInstalled = [](const QString&) { return false; };
  options.openWebPage = [](const QString&) { return true; };
  MainWindow main(options);
  QCOMPARE(main.Startup(), MainWindow::StartupResult::kReady);
  QCOMPARE(main.menu()->hand()->text(), QStringLiteral("The &hand you hold…"));
  main.menu()->hand()->trigger();
  // A QPointer, so it would turn null if the second press of the menu entry destroyed this window
  // instead of reusing it.
  QPointer<HandWindow> window = main.menu()->handWindow();
  QVERIFY(window != nullptr);
  QCOMPARE(window->windowTitle(), QStringLiteral("The hand you hold"));
  main.menu()->hand()->trigger();
  QCOMPARE(main.menu()->handWindow(), window.data());
  main.ui().language = kestro::Language::kJapanese;
  // Retranslating the menu must reach the hand window that is already open as well as the menu
  // entries.
  main.menu()->Retranslate();
  QCOMPARE(window->windowTitle(), QStringLiteral("あなたの手"));
  QCOMPARE(main.menu()->hand()->text(), QStringLiteral("あなたの手(&Y)…"));
  window->SetHand(QStringLiteral("AQ542 KJ87 32 A"));
  QVERIFY(window->HandError().contains(QStringLiteral("手は 13 枚です")));
  QCOMPARE(window->tabs()->tabText(0), QStringLiteral("ストレインごとのトリック"));
  window->close();
}

QTEST_MAIN(HandWindowTest)
#include "hand_window_test.moc"
