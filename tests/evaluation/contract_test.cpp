#include "evaluation/contract.h"

#include <gtest/gtest.h>

#include "tests/support/test_records.h"

namespace kestro {
namespace {

TEST(ContractScore, FollowsTheScoringTable) {
  // Tricks 0..13 by denomination kind: notrump, major, minor.
  const int notrump[14] = {0, 0, 0, 0, 0, 0, 0, 40, 70, 100, 130, 160, 690, 1220};
  const int major[14] = {0, 0, 0, 0, 0, 0, 0, 30, 60, 90, 120, 150, 680, 1210};
  const int minor[14] = {0, 0, 0, 0, 0, 0, 0, 20, 40, 60, 80, 100, 620, 1140};
  for (int tricks = 0; tricks <= 13; ++tricks) {
    EXPECT_EQ(ContractScore(kNotrump, tricks), notrump[tricks]) << tricks;
    EXPECT_EQ(ContractScore(0, tricks), major[tricks]) << tricks;
    EXPECT_EQ(ContractScore(1, tricks), major[tricks]) << tricks;
    EXPECT_EQ(ContractScore(2, tricks), minor[tricks]) << tricks;
    EXPECT_EQ(ContractScore(3, tricks), minor[tricks]) << tricks;
  }
}

// Tables with only the suit rows that a best-suit case needs.
ContractTables SuitRows(const int tricks[4], const int lengths[4]) {
  ContractTables tables{};
  for (int suit = 0; suit < 4; ++suit) {
    tables.Row(0, suit).tricks = tricks[suit];
    tables.Row(0, suit).pairLength = lengths[suit];
    tables.Row(0, suit).score = ContractScore(suit, tricks[suit]);
  }
  return tables;
}

TEST(BestSuit, FirstMaximumAndTheTwoLengthTies) {
  struct Case {
    const char* name;
    int tricks[4];
    int lengths[4];
    int byScore;
    int byTricks;
  };
  const Case cases[] = {
      {"hearts longer on equal spades score", {10, 10, 7, 7}, {8, 9, 5, 4}, 1, 1},
      {"equal lengths keep spades", {10, 10, 7, 7}, {9, 9, 5, 4}, 0, 0},
      {"clubs longer on equal minors", {6, 6, 11, 11}, {5, 5, 8, 9}, 3, 3},
      {"clubs not longer", {6, 6, 11, 11}, {5, 5, 9, 9}, 2, 2},
      {"spades 8 and diamonds 9 both score 60", {8, 5, 9, 5}, {7, 5, 8, 5}, 0, 2},
      {"no length rule between spades and diamonds", {8, 8, 9, 9}, {7, 6, 6, 9}, 0, 3},
      {"nothing reaches seven tricks", {4, 6, 5, 6}, {5, 5, 8, 6}, 0, 1},
  };
  for (const Case& c : cases) {
    const ContractTables tables = SuitRows(c.tricks, c.lengths);
    EXPECT_EQ(BestSuitByScore(tables, 0).suit, c.byScore) << c.name;
    EXPECT_EQ(BestSuitByTricks(tables, 0), c.byTricks) << c.name;
  }
  const int tricks[4] = {8, 5, 9, 5}, lengths[4] = {7, 5, 8, 5};
  EXPECT_EQ(BestSuitByScore(SuitRows(tricks, lengths), 0).score, 60);
}

TEST(TallyRule, NotrumpFirstSuitWheneverItScores) {
  struct Case {
    int notrumpScore, suitScore;
    bool notrump, suit;
  };
  const Case cases[] = {
      {100, 90, true, true},    // notrump 9 tricks, spades 9: tallied twice
      {100, 120, false, true},  // spades 10 beats notrump 9
      {100, 0, true, false},    {0, 0, false, false},  {40, 40, true, true},
      {0, 20, false, true},
  };
  for (const Case& c : cases) {
    ContractTables tables{};
    tables.Row(0, kNotrump).score = c.notrumpScore;
    tables.pairContract[0].score = c.suitScore;
    const TallyChoice choice = ChooseTallies(tables, 0);
    EXPECT_EQ(choice.notrump, c.notrump) << c.notrumpScore << " " << c.suitScore;
    EXPECT_EQ(choice.suit, c.suit) << c.notrumpScore << " " << c.suitScore;
  }
}

// Tricks of West-East in every denomination: digit 3 (West) and digit 1 (East) count
// North-South's tricks, so West-East take 13 minus them.
std::string EastWestDigits(int notrump, int spades, int hearts, int diamonds, int clubs) {
  std::string digits;
  for (int tricks : {notrump, spades, hearts, diamonds, clubs}) {
    const char ns = "0123456789ABCD"[13 - tricks];
    digits += std::string{ns, '6', ns, '6'};
  }
  return digits;
}

Deal Evaluated(const std::array<std::string, 4>& hands, const std::string& digits, ContractTables& tables) {
  Deal deal = test::DecodeText(test::TextRecord(hands, digits));
  EvaluateDeal(deal, tables);
  return deal;
}

TEST(ChooseDeclarer, LengthThenPointsWestAndNorthWinTies) {
  // West 5 spades and 11 HCP, East 5 spades and 14 HCP: East declares spades.
  ContractTables tables{};
  Deal deal = Evaluated({"AKJ32.J32.Q32.32", "T98.T98.T98.T987", "Q7654.AK4.K54.Q4", ".Q765.AJ76.AKJ65"},
                        "66666666666666666666", tables);
  ASSERT_FLOAT_EQ(deal.hcp[kWest], 11);
  ASSERT_FLOAT_EQ(deal.hcp[kEast], 14);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 0).seat, kEast);
  EXPECT_EQ(tables.Row(0, 0).declarer, kEast);
  EXPECT_EQ(tables.Row(0, 0).pairLength, 10);
  // East has more HCP: East declares notrump, and hearts (three cards each) too; in
  // clubs West is longer.
  EXPECT_EQ(ChooseDeclarer(deal, 0, kNotrump).seat, kEast);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 1).seat, kEast);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 3).seat, kEast);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 2).seat, kEast);

  // West 5 spades, East 4: West declares whatever the points.
  deal = Evaluated({"AKJ32.J32.Q32.32", "T98.T98.T98.T987", "Q765.AK4.K54.Q64", "4.Q765.AJ76.AKJ5"},
                   "66666666666666666666", tables);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 0).seat, kWest);
  EXPECT_EQ(ChooseDeclarer(deal, 0, 3).seat, kEast);
}

TEST(ChooseDeclarer, EqualPointsInNotrump) {
  ContractTables tables{};
  // West and East 10 HCP each; North and South 10 each.
  const Deal deal = Evaluated({"AK32.QJ2.432.432", "QJ54.AK3.765.765", "T987.T98.AKQ.J98", "6.7654.JT98.AKQT"},
                              "66666666666666666666", tables);
  ASSERT_EQ(deal.hcp[kWest], deal.hcp[kEast]);
  ASSERT_EQ(deal.hcp[kNorth], deal.hcp[kSouth]);
  EXPECT_EQ(tables.Row(0, kNotrump).declarer, kWest);
  EXPECT_EQ(tables.Row(1, kNotrump).declarer, kNorth);
}

TEST(EvaluateDeal, PicksTheBestSuitAndFallsBackToTricks) {
  ContractTables tables{};
  // West-East: notrump 9, spades 10: the suit contract scores more.
  Deal deal = Evaluated({"AKJ32.J32.Q32.32", "T98.T98.T98.T987", "Q765.AK4.K54.Q64", "4.Q765.AJ76.AKJ5"},
                        EastWestDigits(9, 10, 8, 7, 7), tables);
  EXPECT_EQ(tables.Row(0, kNotrump).score, 100);
  EXPECT_EQ(tables.pairContract[0].denomination, 0);
  EXPECT_EQ(tables.pairContract[0].score, 120);
  EXPECT_EQ(tables.pairContract[0].tricks, 10);
  EXPECT_EQ(tables.pairContract[0].pairLength, 9);
  EXPECT_EQ(tables.pairContract[0].declarer, kWest);
  EXPECT_EQ(tables.Row(0, kNotrump).pairLength, 0);
  const TallyChoice choice = ChooseTallies(tables, 0);
  EXPECT_FALSE(choice.notrump);
  EXPECT_TRUE(choice.suit);

  // Nothing above six tricks: no tally, the suit with most tricks is kept.
  deal = Evaluated({"AKJ32.J32.Q32.32", "T98.T98.T98.T987", "Q765.AK4.K54.Q64", "4.Q765.AJ76.AKJ5"},
                   EastWestDigits(6, 4, 6, 5, 3), tables);
  EXPECT_EQ(tables.pairContract[0].denomination, 1);
  EXPECT_EQ(tables.pairContract[0].score, 0);
  EXPECT_FALSE(ChooseTallies(tables, 0).notrump);
  EXPECT_FALSE(ChooseTallies(tables, 0).suit);
  // North-South took the rest: 7 tricks in everything from the '6' digits.
  EXPECT_EQ(tables.Row(1, kNotrump).tricks, 6);
}

TEST(ReadAndEvaluateDeal, EvaluatesARealDeal) {
  RecordFile library;
  ASSERT_TRUE(library.Open(KESTRO_TEST_DATA "/first40.bin", kBinaryRecordLength).ok());
  Deal deal;
  ContractTables tables{};
  ASSERT_TRUE(ReadAndEvaluateDeal(library, kBinaryLibrary, 1, deal, tables).ok());
  // West-East: notrump 7 tricks by East (14 HCP against 9), 40 points.
  EXPECT_EQ(tables.Row(0, kNotrump).declarer, kEast);
  EXPECT_EQ(tables.Row(0, kNotrump).tricks, 7);
  EXPECT_EQ(tables.Row(0, kNotrump).score, 40);
  // Spades 5-4: West declares, 8 tricks, 60.
  EXPECT_EQ(tables.Row(0, 0).declarer, kWest);
  EXPECT_EQ(tables.Row(0, 0).tricks, 8);
  EXPECT_EQ(tables.pairContract[0].denomination, 0);
  // North-South: clubs 8-8 digits give North and South 7 and 8.
  EXPECT_EQ(tables.Row(1, 3).tricks, deal.Tricks(tables.Row(1, 3).declarer, 3));
  EXPECT_FALSE(ReadAndEvaluateDeal(library, kBinaryLibrary, 41, deal, tables).ok());
}

}  // namespace
}  // namespace kestro
