/*
 * Checks that PBN results files become the right Session, and that malformed ones are refused with
 * a useful message. Two stored files cover the two ways of writing results, a ScoreTable per board
 * and a game per table; short texts written to a scratch directory cover results kept apart from
 * their deals and files with one thing wrong. These go through ReadSession, which fills a Session
 * and returns a Status. The last test calls the parsers of single values directly, where a null
 * return means that the value was accepted. Scores are expected from North-South's side
 * throughout.
 */
#include "sessions/session_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sessions/result_values.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ScratchDir;
using kestro_test::TestData;
using kestro_test::WriteBytes;

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. After a failed read the caller still goes on with whatever the session holds,
// so the tests assert the number of boards before indexing them.
Session ReadOrFail(const std::vector<std::filesystem::path>& files) {
  Session session;
  const Status status = ReadSession(files, session);
  EXPECT_TRUE(status.ok()) << status.message();
  return session;
}

// club_pairs.pbn: four boards, every table in a ScoreTable whose columns come in the
// program's own order; a TotalScoreTable names the pairs.
TEST(SessionReader, ReadsEveryTableOfAScoreTableSession) {
  const Session session = ReadOrFail({TestData("sessions/club_pairs.pbn")});
  EXPECT_EQ(session.event, "Tuesday Pairs");
  EXPECT_EQ(session.date, "2026.03.03");
  EXPECT_TRUE(session.scoringGiven);
  EXPECT_EQ(session.scoring, SessionScoring::kMatchpoints);
  EXPECT_EQ(session.pairs.size(), 10u);
  ASSERT_EQ(session.boards.size(), 4u);

  const SessionBoard& first = session.boards[0];
  EXPECT_EQ(first.number, "1");
  EXPECT_EQ(first.dealer, kNorth);
  EXPECT_EQ(first.vulnerability, Vulnerability::kNone);
  EXPECT_TRUE(first.hasTricks);
  EXPECT_EQ(first.tricks.Tricks(kEast, 0), 8);  // East takes 8 tricks in spades
  ASSERT_EQ(first.tables.size(), 4u);
  // East declares and makes the contract, so the 110 points are East-West's and the sign is
  // negative.
  EXPECT_EQ(first.tables[0].scoreNorthSouth, -110);
  EXPECT_EQ(first.tables[0].declarer, kEast);
  EXPECT_EQ(first.tables[0].tricks, 8);
  EXPECT_EQ(first.tables[0].pairNorthSouth, "1");
  EXPECT_EQ(first.tables[0].pairEastWest, "6");
  EXPECT_EQ(first.tables[0].namesNorthSouth, "Cy Cedar - Di Dogwood");  // from the TotalScoreTable
  EXPECT_EQ(first.tables[1].contract, (BidContract{3, 2, Doubling::kDoubled}));
  // One off doubled, not vulnerable, costs 100; the minus sign shows that North-South declared.
  EXPECT_EQ(first.tables[1].scoreNorthSouth, -100);

  const SessionBoard& second = session.boards[1];
  EXPECT_EQ(second.vulnerability, Vulnerability::kNorthSouth);
  // Two spades are worth 60, doubled 120, which is enough for game: 120 + 500 for the vulnerable
  // game + 50 for making a doubled contract = 670.
  EXPECT_EQ(second.tables[2].scoreNorthSouth, 670);  // 2SX made, vulnerable
  EXPECT_EQ(second.tables[3].outcome, TableOutcome::kPassedOut);
  EXPECT_EQ(second.tables[3].scoreNorthSouth, 0);

  EXPECT_EQ(session.boards[2].tables.size(), 1u);  // played at one table only

  const SessionBoard& fourth = session.boards[3];
  ASSERT_EQ(fourth.tables.size(), 5u);
  EXPECT_EQ(fourth.tables[0].outcome, TableOutcome::kAdjusted);
  EXPECT_EQ(fourth.tables[0].adjusted, "A60");
  EXPECT_FALSE(fourth.tables[0].Counted());
  // Four hearts redoubled are 480, the vulnerable game 500, making it redoubled 100 and the
  // vulnerable overtrick 400: 1480, here to East-West.
  EXPECT_EQ(fourth.tables[2].scoreNorthSouth, -1480);  // 4HXX+1 vulnerable
  EXPECT_EQ(fourth.tables[3].outcome, TableOutcome::kUnknown);
  // Doubled and vulnerable, the first trick short costs 200 and the other three 300 apiece: 1100.
  EXPECT_EQ(fourth.tables[4].scoreNorthSouth, -1100);  // 5CX-4 vulnerable
  // One note for the adjusted table and one for the table of unknown result, in the order of the
  // rows.
  ASSERT_EQ(session.notes.size(), 2u);
  EXPECT_EQ(session.notes[0].kind, SessionNote::Kind::kAdjusted);
  EXPECT_EQ(session.notes[0].board, "4");
  EXPECT_EQ(session.notes[0].words, "A60");
  // A line of club_pairs.pbn itself: adding or removing lines above it there changes this number.
  EXPECT_EQ(session.notes[0].line, 82);
  EXPECT_EQ(session.notes[1].kind, SessionNote::Kind::kUnknown);
}

// club_teams.pbn: one game per table, "##" tags for every later game, "#" for the
// number and deal at the second table, scores and results in their several forms.
TEST(SessionReader, ReadsOneGamePerTableWithInheritedTags) {
  const Session session = ReadOrFail({TestData("sessions/club_teams.pbn")});
  EXPECT_EQ(session.event, "Friday Teams");
  EXPECT_EQ(session.date, "2026.03.06");
  EXPECT_EQ(session.scoring, SessionScoring::kImps);
  ASSERT_EQ(session.boards.size(), 2u);
  const SessionBoard& five = session.boards[0];
  EXPECT_EQ(five.number, "5");
  EXPECT_TRUE(five.hasTricks);
  ASSERT_EQ(five.tables.size(), 2u);
  EXPECT_EQ(five.tables[0].table, "Open");
  EXPECT_EQ(five.tables[0].namesNorthSouth, "Vic Violet - Xan Xylem");
  EXPECT_EQ(five.tables[0].namesEastWest, "Wyn Walnut - Una Umber");
  EXPECT_EQ(five.tables[0].scoreNorthSouth, -140);
  EXPECT_EQ(five.tables[1].table, "Closed");
  EXPECT_EQ(five.tables[1].scoreNorthSouth, -100);  // "-100": the declarer's side
  const SessionBoard& six = session.boards[1];
  EXPECT_FALSE(six.hasTricks);
  ASSERT_EQ(six.tables.size(), 2u);
  // The tricks are North-South's, and so is the loss of 50: they declared and fell one short, not
  // vulnerable.
  EXPECT_EQ(six.tables[0].tricks, 9);  // "NS 9"
  EXPECT_EQ(six.tables[0].scoreNorthSouth, -50);
  EXPECT_EQ(six.tables[1].tricks, 9);  // "+1" on 2H
  // Two hearts with an overtrick: 90 for nine tricks and 50 for a part score.
  EXPECT_EQ(six.tables[1].scoreNorthSouth, 140);
  EXPECT_TRUE(session.notes.empty());
}

// The hand records in one file and the results, games without a deal, in another;
// a board without Dealer and Vulnerable tags takes them from its number.
TEST(SessionReader, JoinsResultsToTheDealsOfAnotherFile) {
  ScratchDir scratch;
  // Holds nothing but the number and the cards, so dealer and vulnerability have to come from
  // somewhere else.
  WriteBytes(scratch.path() / "deals.pbn",
             "[Board \"3\"]\n[Deal \"N:A3.J972.AT83.985 T86.QT64.74.AK63 KQ74.3.KQJ92.QJT J952.AK85.65.742\"]\n\n");
  WriteBytes(scratch.path() / "results.pbn",
             "[Board \"3\"]\n[Contract \"4D\"]\n[Declarer \"S\"]\n[Result \"10\"]\n\n"
             "[Board \"3\"]\n[Contract \"4HX\"]\n[Declarer \"W\"]\n[Result \"7\"]\n[Score \"NS 800\"]\n\n");
  const Session session = ReadOrFail({scratch.path() / "deals.pbn", scratch.path() / "results.pbn"});
  ASSERT_EQ(session.boards.size(), 1u);
  const SessionBoard& board = session.boards[0];
  // Board 3 in the standard cycle: South deals and East-West are vulnerable.
  EXPECT_EQ(board.dealer, kSouth);
  EXPECT_EQ(board.vulnerability, Vulnerability::kEastWest);
  EXPECT_TRUE(board.conditionsFromNumber);
  ASSERT_EQ(board.tables.size(), 2u);
  // This game has no Score tag, so the score is worked out from the contract: 4 x 20 + 50 = 130.
  EXPECT_EQ(board.tables[0].scoreNorthSouth, 130);
  // Also proves that the derived vulnerability is used in the check of the score: three off
  // doubled is 200 + 300 + 300 = 800 vulnerable, but 500 if not, and a score that does not fit is
  // refused.
  EXPECT_EQ(board.tables[1].scoreNorthSouth, 800);  // 4HX-3, East-West vulnerable
  // One note for the board, not one for each of its two games.
  ASSERT_EQ(session.notes.size(), 1u);
  EXPECT_EQ(session.notes[0].kind, SessionNote::Kind::kConditionsFromNumber);
}

// Odd files are refused with the file, the line and the board, and what is wrong.
TEST(SessionReader, RefusesOddFilesNamingFileLineAndBoard) {
  const std::string deal3 = "[Deal \"N:A3.J972.AT83.985 T86.QT64.74.AK63 KQ74.3.KQJ92.QJT J952.AK85.65.742\"]\n";
  const std::string deal1 = "[Deal \"N:QT3.KQ.Q875.J942 K764.962.AJ4.AQ8 9.J543.KT92.KT76 AJ852.AT87.63.53\"]\n";
  const std::string head = "[Board \"3\"]\n[Dealer \"S\"]\n[Vulnerable \"EW\"]\n";
  // The expected part is compared after the path of the file has been shortened to F.
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // a part of the message
  };
  const Case cases[] = {
      {"a score that the contract and tricks do not score",
       head + deal3 + "[Contract \"4D\"]\n[Declarer \"S\"]\n[Result \"10\"]\n[Score \"NS 620\"]\n",
       "Board 3 (line 5 of F) is malformed: the score 620 (North-South's) is not what 4D by South taking 10 tricks "
       "scores not vulnerable (130)"},
      {"two deals for one board", head + deal3 + "\n" + head + deal1,
       "Board 3 (line 6 of F) gives another deal than Board 3 (line 1 of F)"},
      {"a ScoreTable row cut short",
       head + deal3 + "[ScoreTable \"PairId_NS;PairId_EW;Contract;Declarer;Result\"]\n1 2 4D S 10\n3 4 4D\n",
       "Board 3 (line 7 of F) is malformed: its ScoreTable ends in an incomplete row (5 columns, 8 elements)"},
      {"a contract above seven", head + deal3 + "[Contract \"8S\"]\n[Declarer \"S\"]\n[Result \"10\"]\n",
       "is malformed: the contract is not a level 1 to 7"},
      {"a result above thirteen", head + deal3 + "[Contract \"4S\"]\n[Declarer \"S\"]\n[Result \"14\"]\n",
       "the result is not a number of tricks from 0 to 13"},
      {"a declarer that is no seat", head + deal3 + "[Contract \"4S\"]\n[Declarer \"X\"]\n[Result \"10\"]\n",
       "the declarer is not N, E, S or W"},
      {"results of a board no file deals", "[Board \"9\"]\n[Contract \"4S\"]\n[Declarer \"S\"]\n[Result \"10\"]\n",
       "Board 9 (line 1 of F) gives results, but no file given holds its deal"},
      {"a result without any board", "[Contract \"4S\"]\n[Declarer \"S\"]\n[Result \"10\"]\n",
       "The game at line 1 of F gives a table's result but neither a Deal nor a Board tag"},
      {"an inherited contract", head + deal3 + "[Contract \"#\"]\n", "a table's Contract or Declarer is '#'"},
      {"a passed-out board with a score", head + deal3 + "[Contract \"Pass\"]\n[Score \"NS 50\"]\n",
       "the board is passed out, but its score is 50"},
      {"a vulnerability that is none of PBN's", "[Board \"3\"]\n[Vulnerable \"Some\"]\n" + deal3,
       "the Vulnerable tag is not None, NS, EW or All"},
      {"Score_NS and Score_EW that disagree",
       head + deal3 + "[ScoreTable \"Contract;Declarer;Result;Score_NS;Score_EW\"]\n4D S 10 130 -100\n",
       "Score_NS and Score_EW are not one score seen from both sides"},
      {"a deal that is no deal", head + "[Deal \"N:AKQ.x\"]\n", "of F is malformed"},
  };
  ScratchDir scratch;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::filesystem::path file = scratch.path() / "F";
    WriteBytes(file, test.text);
    // A fresh session for each case, so that no board of an earlier one can clash with the next.
    Session session;
    const Status status = ReadSession({file}, session);
    ASSERT_FALSE(status.ok());
    std::string message = status.message();
    // The scratch path differs from run to run, so each occurrence is replaced by F before
    // comparing. The replacement is shorter than the path, so the loop comes to an end.
    for (size_t at; (at = message.find(file.string())) != std::string::npos;) message.replace(at, file.string().size(), "F");
    EXPECT_NE(message.find(test.expected), std::string::npos) << message;
  }
}

// One ContractValue is reused for many values, so each parse is asserted before its kind is looked
// at; otherwise a refused value could be judged by what the last one left behind.
TEST(ResultValues, ContractsResultsAndScoresAsScoringProgramsWriteThem) {
  ContractValue contract;
  ASSERT_EQ(ParseContractValue("3NTXX", contract), nullptr);
  EXPECT_EQ(contract.kind, ContractValue::Kind::kContract);
  EXPECT_EQ(contract.contract, (BidContract{3, kNotrump, Doubling::kRedoubled}));
  // A star means doubled, just as X does.
  ASSERT_EQ(ParseContractValue("6H*", contract), nullptr);
  EXPECT_EQ(contract.contract, (BidContract{6, 1, Doubling::kDoubled}));
  for (const char* passed : {"Pass", "PASS", "P", "AP"}) {
    ASSERT_EQ(ParseContractValue(passed, contract), nullptr);
    EXPECT_EQ(contract.kind, ContractValue::Kind::kPassedOut) << passed;
  }
  // Both functions have to agree on what is adjusted, since a Contract may hold such a score in
  // place of a bid.
  for (const char* adjusted : {"A", "A+", "A-", "A60", "AVE+", "AVG-", "40%", "55.5%", "^420"}) {
    EXPECT_TRUE(IsAdjustedScore(adjusted)) << adjusted;
    ASSERT_EQ(ParseContractValue(adjusted, contract), nullptr);
    EXPECT_EQ(contract.kind, ContractValue::Kind::kAdjusted) << adjusted;
  }
  // Near misses: plain scores, words that merely begin with A, a percent sign without a number,
  // and a real contract.
  for (const char* notAdjusted : {"420", "-50", "AB", "Ann", "%", "4S"}) EXPECT_FALSE(IsAdjustedScore(notAdjusted)) << notAdjusted;
  EXPECT_NE(ParseContractValue("4Z", contract), nullptr);
  EXPECT_NE(ParseContractValue("4SXXX", contract), nullptr);

  // Needs ten tricks, the base from which the relative results below are counted.
  const BidContract fourSpades{4, 0, Doubling::kUndoubled};
  struct ResultCase {
    const char* value;
    int declarer;
    int tricks;
  };
  // "=", "+2" and "-3" count from the ten tricks needed, giving 10, 12 and 7. A result with a side
  // is turned into the declarer's: "NS 8" is 8 for South but 13 - 8 = 5 for East. Where both sides
  // are given, the declarer's own is taken. An unknown result is accepted and gives -1.
  for (const ResultCase& test : {ResultCase{"10", kNorth, 10}, ResultCase{"^9", kNorth, 9}, ResultCase{"=", kNorth, 10},
                                 ResultCase{"+2", kNorth, 12}, ResultCase{"-3", kNorth, 7}, ResultCase{"NS 8", kSouth, 8},
                                 ResultCase{"NS 8", kEast, 5}, ResultCase{"EW 6 NS 7", kWest, 6},
                                 ResultCase{"?", kNorth, -1}}) {
    // No case expects -2, so a parser that accepted the value without setting the tricks would be
    // noticed, even for "?".
    int tricks = -2;
    ASSERT_EQ(ParseResultValue(test.value, fourSpades, test.declarer, tricks), nullptr) << test.value;
    EXPECT_EQ(tricks, test.tricks) << test.value;
  }
  int tricks = 0;
  EXPECT_NE(ParseResultValue("+4", fourSpades, kNorth, tricks), nullptr);  // 14 tricks
  // The two sides must share thirteen tricks, and 8 + 6 is 14.
  EXPECT_NE(ParseResultValue("NS 8 EW 6", fourSpades, kNorth, tricks), nullptr);

  struct ScoreCase {
    const char* value;
    int declarer;
    int northSouth;
  };
  // A bare number belongs to the declarer's side, so 420 is +420 for South and -420 for West. With
  // a side named, the declarer does not matter: "NS -50" stays -50 though West declares, and "EW
  // 100" becomes -100.
  for (const ScoreCase& test : {ScoreCase{"420", kSouth, 420}, ScoreCase{"420", kWest, -420},
                                ScoreCase{"NS -50", kWest, -50}, ScoreCase{"EW 100", kNorth, -100},
                                ScoreCase{"EW -420 NS 420", kNorth, 420}}) {
    ScoreValue score;
    ASSERT_EQ(ParseScoreTag(test.value, test.declarer, score), nullptr) << test.value;
    EXPECT_EQ(score.kind, ScoreValue::Kind::kPoints);
    EXPECT_EQ(score.points, test.northSouth) << test.value;
  }
  ScoreValue score;
  // What one side gains the other loses, so both cannot have +420.
  EXPECT_NE(ParseScoreTag("NS 420 EW 420", kNorth, score), nullptr);
  // Bridge scores are multiples of ten, which 42 is not.
  EXPECT_NE(ParseScoreColumn("42", score), nullptr);

  EXPECT_EQ(ParseScoringValue("MP1"), SessionScoring::kMatchpoints);
  EXPECT_EQ(ParseScoringValue("MatchPoints;MP1"), SessionScoring::kMatchpoints);
  EXPECT_EQ(ParseScoringValue("Butler"), SessionScoring::kImps);
  EXPECT_EQ(ParseScoringValue("IMP;Cross"), SessionScoring::kImps);
  // A scoring that is neither matchpoints nor IMPs gives an empty value, which the caller can tell
  // from both.
  EXPECT_EQ(ParseScoringValue("BAM"), std::nullopt);
}

}  // namespace
}  // namespace kestro
