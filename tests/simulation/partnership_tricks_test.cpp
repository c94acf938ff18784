// What the hand-you-hold window shows: a partnership's tricks by strain (its declarer by
// the tallies' rule), and each contract's make rate, expected score and gain against
// the contract below, worked by hand.

#include "simulation/partnership_tricks.h"

#include <gtest/gtest.h>

#include "simulation/simulation.h"
#include "library/random_deal.h"

namespace kestro::simulation {
namespace {

// A deal whose North takes `north` tricks in spades and South `south`; every other
// count 7.
Deal DealWithSpades(uint64_t number, int north, int south) {
  TrickTable tricks;
  for (auto& seat : tricks.tricks)
    for (uint8_t& count : seat) count = 7;
  tricks.tricks[kNorth][DenominationIndex(0)] = static_cast<uint8_t>(north);
  tricks.tricks[kSouth][DenominationIndex(0)] = static_cast<uint8_t>(south);
  Deal deal;
  FillDeal(RandomDeal(12, number), tricks, deal);
  return deal;
}

TEST(PartnershipTricks, TakesTheTalliesDeclarerAndWorksOutEachContract) {
  PartnershipTricks tricks;
  tricks.pair = 1;
  const int spades[4] = {10, 10, 9, 11};
  for (int k = 0; k < 4; ++k) {
    Deal deal = DealWithSpades(static_cast<uint64_t>(k + 1), spades[k], spades[k]);
    tricks.Add(deal);
  }
  EXPECT_EQ(tricks.deals, 4);
  EXPECT_DOUBLE_EQ(tricks.Share(0, 10), 0.5);
  EXPECT_DOUBLE_EQ(tricks.Mean(0), 10);
  EXPECT_DOUBLE_EQ(tricks.Mean(kNotrump), 7);

  // 4S not vulnerable: +420, +420, -50, +450 against 3S's +170, +170, +140, +200: 6, 6,
  // -5 and 6 IMPs, and more on three boards of four.
  const ContractOdds game = OddsOf(tricks, 4, 0, false);
  EXPECT_DOUBLE_EQ(game.makes, 0.75);
  EXPECT_DOUBLE_EQ(game.score, (420 + 420 - 50 + 450) / 4.0);
  EXPECT_EQ(game.lowerLevel, 3);
  EXPECT_DOUBLE_EQ(game.lowerScore, (170 + 170 + 140 + 200) / 4.0);
  EXPECT_DOUBLE_EQ(game.imps, (6 + 6 - 5 + 6) / 4.0);
  EXPECT_DOUBLE_EQ(game.matchpoints, 0.25);
  EXPECT_LT(game.interval.low, 0.75);
  EXPECT_GT(game.interval.high, 0.75);
  // Vulnerable the game bonus is 500 and an undertrick 100.
  EXPECT_DOUBLE_EQ(OddsOf(tricks, 4, 0, true).score, (620 + 620 - 100 + 650) / 4.0);
  // A small slam is weighed against game, a grand slam against the small slam, a
  // one-level contract against nothing.
  EXPECT_EQ(OddsOf(tricks, 6, 0, false).lowerLevel, 4);
  EXPECT_EQ(OddsOf(tricks, 6, kNotrump, false).lowerLevel, 3);
  EXPECT_EQ(OddsOf(tricks, 6, 3, false).lowerLevel, 5);
  EXPECT_EQ(OddsOf(tricks, 7, 1, false).lowerLevel, 6);
  EXPECT_EQ(OddsOf(tricks, 1, 1, false).lowerLevel, 0);
  EXPECT_DOUBLE_EQ(OddsOf(tricks, 1, 1, false).imps, 0);
  EXPECT_DOUBLE_EQ(OddsOf(tricks, 7, 0, false).makes, 0);
}

// In a suit the longer partner declares: his count is the partnership's.
TEST(PartnershipTricks, TheLongerPartnerDeclaresASuit) {
  for (uint64_t number = 1; number <= 50; ++number) {
    const Deal deal = DealWithSpades(number, 11, 8);
    PartnershipTricks tricks;
    tricks.Add(deal);
    const int expected = deal.lengths[kNorth][0] >= deal.lengths[kSouth][0] ? 11 : 8;
    if (deal.lengths[kNorth][0] == deal.lengths[kSouth][0] && deal.hcp[kSouth] > deal.hcp[kNorth]) continue;
    EXPECT_DOUBLE_EQ(tricks.Mean(0), expected) << number;
  }
  EXPECT_EQ(PartnershipRequest(kSouth).Count(), 10);
  EXPECT_TRUE(PartnershipRequest(kSouth).Has(kNorth, kNotrump));
  EXPECT_FALSE(PartnershipRequest(kSouth).Has(kEast, 0));
}

}  // namespace
}  // namespace kestro::simulation
