#include "evaluation/contract_rule.h"

#include <gtest/gtest.h>

#include "tests/support/test_records.h"

namespace kestro {
namespace {

// Tricks of West-East in every denomination; North-South take six as declarers.
std::string EastWestDigits(int notrump, int spades, int hearts, int diamonds, int clubs) {
  std::string digits;
  for (int tricks : {notrump, spades, hearts, diamonds, clubs}) {
    const char ns = "0123456789ABCD"[13 - tricks];
    digits += std::string{ns, '6', ns, '6'};
  }
  return digits;
}

struct Evaluated {
  Deal deal;
  ContractTables tables{};
};

Evaluated Evaluate(const std::array<std::string, 4>& hands, const std::string& digits) {
  Evaluated e;
  e.deal = test::DecodeText(test::TextRecord(hands, digits));
  EvaluateDeal(e.deal, e.tables);
  return e;
}

TEST(ContractRule, NamesRoundTripAndUnknownIsRefused) {
  for (ContractRule rule : kAllContractRules) EXPECT_EQ(ParseContractRule(ContractRuleName(rule)), rule);
  EXPECT_EQ(ContractRuleList(), "parts, notrump, fit, major-or-notrump, spades, hearts, diamonds or clubs");
  EXPECT_FALSE(ParseContractRule("NT").has_value());
  EXPECT_FALSE(ParseContractRule("").has_value());
}

TEST(ContractRule, FitTakesTheMajorWhereTheBestDoubleDummyContractIsAMinor) {
  // West-East: spades 4-4 (8 cards), diamonds 5-4 (9 cards); double dummy they take
  // 12 tricks in diamonds (620) and 8 in spades (60).
  const Evaluated e = Evaluate({"AK32.J2.KQJ32.32", "T98.T98.T98.T987", "QJ54.AK4.A654.Q4", "76.Q7653.7.AKJ65"},
                               EastWestDigits(9, 8, 7, 12, 7));
  ASSERT_EQ(e.tables.pairContract[0].denomination, 2);  // diamonds, by score
  // Longest fit: diamonds 5+4 = 9 beats spades 4+4 = 8.
  EXPECT_EQ(LongestFitSuit(e.deal, 0), 2);

  // The parts rule: suit tally in diamonds only (notrump 9 = 100 < 620).
  const PairPlays parts = PlaysOfPair(e.deal, e.tables, ContractRule::kParts, 0);
  ASSERT_EQ(parts.count, 1);
  EXPECT_EQ(parts.plays[0].denomination, 2);
  EXPECT_EQ(parts.plays[0].tricks, 12);

  const PairPlays spades = PlaysOfPair(e.deal, e.tables, ContractRule::kSpades, 0);
  ASSERT_EQ(spades.count, 1);
  EXPECT_EQ(spades.plays[0].denomination, 0);
  EXPECT_EQ(spades.plays[0].tricks, 8);
  // Four spades each: the partner with more HCP (East, 16 against West's 14) declares.
  EXPECT_EQ(spades.plays[0].declarer, kEast);
  EXPECT_EQ(spades.plays[0].dummy, kWest);
}

TEST(ContractRule, FitTiesGoToAMajorThenToTheHigherSuit) {
  struct Case {
    std::array<std::string, 4> hands;
    int fit;
  };
  const Case cases[] = {
      // West-East hearts 4+4 and clubs 4+4: the major.
      {{"AK2.AKQJ.AK.AKQJ", "JT987.65.9876.65", "Q3.T987.QJT.T987", "654.432.5432.432"}, 1},
      // Spades 4+4 and hearts 4+4: the higher major.
      {{"AKQJ.AKQJ.AKQ.AK", "654.65.9876.9876", "T987.T987.JT.QJT", "32.432.5432.5432"}, 0},
      // Diamonds 4+4 and clubs 4+4, majors shorter: the higher minor.
      {{"AKQ.AK.AKQJ.AKQJ", "98765.9876.65.65", "JT.QJT.T987.T987", "432.5432.432.432"}, 2},
  };
  for (const Case& c : cases) {
    const Evaluated e = Evaluate(c.hands, EastWestDigits(7, 7, 7, 7, 7));
    EXPECT_EQ(LongestFitSuit(e.deal, 0), c.fit) << c.hands[0];
    const PairPlays fit = PlaysOfPair(e.deal, e.tables, ContractRule::kFit, 0);
    ASSERT_EQ(fit.count, 1);
    EXPECT_EQ(fit.plays[0].denomination, c.fit);
  }
}

TEST(ContractRule, EveryPairEntersNotrumpWhateverItTakes) {
  // North-South take six tricks in every denomination: no tally of the parts rule
  // takes them, the notrump rule does.
  const Evaluated e = Evaluate({"AK32.KQ2.AK2.K32", "T98.T98.T98.T987", "QJ54.AJ4.QJ4.AQ4", "76.7653.7653.J65"},
                               EastWestDigits(11, 11, 9, 9, 8));
  EXPECT_EQ(PlaysOfPair(e.deal, e.tables, ContractRule::kParts, 1).count, 0);
  const PairPlays notrump = PlaysOfPair(e.deal, e.tables, ContractRule::kNotrump, 1);
  ASSERT_EQ(notrump.count, 1);
  EXPECT_EQ(notrump.plays[0].denomination, kNotrump);
  EXPECT_EQ(notrump.plays[0].tricks, 6);
  // West-East under the parts rule: notrump 11 (160) against spades 11 (150):
  // notrump and the suit both.
  const PairPlays parts = PlaysOfPair(e.deal, e.tables, ContractRule::kParts, 0);
  ASSERT_EQ(parts.count, 2);
  EXPECT_EQ(parts.plays[0].denomination, kNotrump);
  EXPECT_EQ(parts.plays[1].denomination, 0);
}

TEST(ContractRule, MajorOrNotrumpPlaysAnEightCardMajorFitElseNotrump) {
  struct Case {
    std::array<std::string, 4> hands;
    int denomination;  // West-East's
  };
  const Case cases[] = {
      // Spades 4+4: spades, though diamonds 5+4 is longer.
      {{"AK32.J2.KQJ32.32", "T98.T98.T98.T987", "QJ54.AK4.A654.Q4", "76.Q7653.7.AKJ65"}, 0},
      // Spades 4+3 and hearts 5+4: hearts, the longer major.
      {{"AK32.AK432.K2.32", "T98.T9.QJT9.T987", "QJ4.QJ65.A654.Q4", "765.87.873.AKJ65"}, 1},
      // Spades 4+4 and hearts 5+3: eight cards each, spades.
      {{"AK32.AK432.K2.32", "T98.T98.QJT9.T98", "QJ54.QJ5.A654.Q4", "76.76.873.AKJ765"}, 0},
      // Spades 3+4, hearts 4+3: seven cards at most, notrump whatever the minors.
      {{"AK2.AKQJ.AK.AKQJ", "JT987.65.9876.65", "Q543.T98.QJT.T98", "6.7432.5432.7432"}, kNotrump},
      // Spades 4+4 and hearts 4+4: spades.
      {{"AKQJ.AKQJ.AKQ.AK", "654.65.9876.9876", "T987.T987.JT.QJT", "32.432.5432.5432"}, 0},
  };
  for (const Case& c : cases) {
    const Evaluated e = Evaluate(c.hands, EastWestDigits(8, 9, 10, 11, 12));
    EXPECT_EQ(MajorFitOrNotrump(e.deal, 0), c.denomination) << c.hands[0];
    const PairPlays plays = PlaysOfPair(e.deal, e.tables, ContractRule::kMajorOrNotrump, 0);
    ASSERT_EQ(plays.count, 1);
    EXPECT_EQ(plays.plays[0].denomination, c.denomination);
    EXPECT_EQ(plays.plays[0].tricks, e.deal.Tricks(plays.plays[0].declarer, c.denomination));
  }
}

TEST(ContractRule, TurningTheDealPutsThePairNorthSouth) {
  // West-East turned: West sits North, East sits South, North sits East, South West.
  EXPECT_EQ(SeatOfTurnedDeal(0, kNorth), kWest);
  EXPECT_EQ(SeatOfTurnedDeal(0, kSouth), kEast);
  EXPECT_EQ(SeatOfTurnedDeal(0, kEast), kNorth);
  EXPECT_EQ(SeatOfTurnedDeal(0, kWest), kSouth);
  for (int seat = 0; seat < kSeats; ++seat) {
    EXPECT_EQ(SeatOfTurnedDeal(1, seat), seat);
    EXPECT_EQ(TurnedSeatOf(0, SeatOfTurnedDeal(0, seat)), seat);
  }
}

}  // namespace
}  // namespace kestro
