#include "tally/cell_watch.h"
#include "tally/tally.h"

#include <gtest/gtest.h>

#include "scan/hand_tally.h"
#include "stats/theory.h"

namespace kestro {
namespace {

class EnterWeightedHandTest : public ::testing::Test {
 protected:
  void SetUp() override { tally.Clear(); }
  TrickTally tally;
  const HcpDistribution t = TheoreticalHcpDistribution();
};

TEST_F(EnterWeightedHandTest, CorrectedColumnIsLimitedToTheTableWithWeightOfItsColumn) {
  EXPECT_EQ(EnterWeightedHand(tally, t, +3, kSuitContract, 11, 39), 40);
  const float top = static_cast<float>(static_cast<double>(t[40]) / t[39]);
  EXPECT_EQ(tally.Weighted(kSuitContract, 11, 40), top);
  EXPECT_EQ(tally.Hands(kSuitContract, 11, 40), 0);  // a tiny weight rounds to no hand

  EXPECT_EQ(EnterWeightedHand(tally, t, -2, kNotrumpContract, 3, 1), 0);
  EXPECT_EQ(tally.Weighted(kNotrumpContract, 3, 0), static_cast<float>(static_cast<double>(t[0]) / t[1]));

  EXPECT_EQ(EnterWeightedHand(tally, t, -9, kNotrumpContract, 3, 4), 0);
  EXPECT_EQ(EnterWeightedHand(tally, t, +9, kNotrumpContract, 3, 36), 40);

  // Nothing else was touched.
  int touched = 0;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      for (int p = 0; p < kPointColumns; ++p) touched += tally.Weighted(kind, tricks, p) != 0.0f;
  EXPECT_EQ(touched, 3);
}

TEST_F(EnterWeightedHandTest, HandCountIsTheRoundedWeightAndZeroCorrectionsAddExactlyOne) {
  // 25 HCP + 1 enters column 26 at 0.79384 of a hand; 15 + 1 enters 16 at 1.20757.
  float expected = 0.0f;
  const double w26 = static_cast<double>(t[26]) / t[25];
  for (int hand = 1; hand <= 5; ++hand) {
    EXPECT_EQ(EnterWeightedHand(tally, t, +1, kNotrumpContract, 9, 25), 26);
    expected = static_cast<float>(static_cast<double>(expected) + w26);
    EXPECT_EQ(tally.Weighted(kNotrumpContract, 9, 26), expected) << hand;
    EXPECT_EQ(tally.Hands(kNotrumpContract, 9, 26), RoundHalfEven(expected)) << hand;
  }
  EXPECT_NEAR(tally.Weighted(kNotrumpContract, 9, 26), 5 * 0.79384, 1e-4);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 9, 26), 4);  // 3.97

  // Hands without correction in the same cell add exactly 1 to each array.
  const float before = tally.Weighted(kNotrumpContract, 9, 26);
  EXPECT_EQ(EnterWeightedHand(tally, t, 0, kNotrumpContract, 9, 26), 26);
  EXPECT_EQ(EnterWeightedHand(tally, t, 0, kNotrumpContract, 9, 26), 26);
  EXPECT_EQ(tally.Weighted(kNotrumpContract, 9, 26), before + 2.0f);
  EXPECT_EQ(tally.Hands(kNotrumpContract, 9, 26), 6);

  EnterWeightedHand(tally, t, +1, kSuitContract, 10, 15);
  EXPECT_NEAR(tally.Weighted(kSuitContract, 10, 16), 1.20757, 5e-6);
  EXPECT_EQ(tally.Hands(kSuitContract, 10, 16), 1);
}

TEST_F(EnterWeightedHandTest, ACorrectedHandSetsHandCountFromTheWeightedCell) {
  // A corrected hand re-rounds the cell from its weighted sum instead of adding to the
  // count (here the two had drifted apart).
  tally.Weighted(kSuitContract, 10, 16) = 2.0f;
  tally.Hands(kSuitContract, 10, 16) = 5;
  EnterWeightedHand(tally, t, +1, kSuitContract, 10, 15);  // weight 1.20757
  EXPECT_EQ(tally.Weighted(kSuitContract, 10, 16), static_cast<float>(2.0 + static_cast<double>(t[16]) / t[15]));
  EXPECT_EQ(tally.Hands(kSuitContract, 10, 16), 3);
}

TEST(RoundHalfEven, TiesGoToTheEvenNumber) {
  const struct {
    double value;
    int expected;
  } kCases[] = {{0.4, 0}, {0.5, 0}, {0.6, 1}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {7.0, 7},
                 {-2.5, -2}, {8388607.5, 8388608}, {16777215.0, 16777215}, {2147483647.0, 2147483647},
                 {0.49999999999999994, 0}, {-7.5, -8}};
  for (const auto& c : kCases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(CellWatch, OnlyTheWatchedCellsHaveABitEachInTheOrderNamed) {
  const CellWatch none;
  EXPECT_EQ(none.Bit(kNotrumpContract, 8, 20), 0u);
  EXPECT_EQ(none.Bit(kSuitContract, 13, 40), 0u);

  // A cell outside the tally keeps its bit but is never marked; one named again keeps
  // its first bit.
  const CellWatch watch({{kNotrumpContract, 8, 20},
                         {kSuitContract, 11, 31},
                         {kSuitContract, 14, 20},
                         {kNotrumpContract, 0, 0},
                         {kNotrumpContract, 8, 20},
                         {kSuitContract, 13, 40}});
  EXPECT_EQ(watch.cells().size(), 6u);
  EXPECT_EQ(watch.Bit(kNotrumpContract, 8, 20), uint64_t{1} << 0);
  EXPECT_EQ(watch.Bit(kSuitContract, 11, 31), uint64_t{1} << 1);
  EXPECT_EQ(watch.Bit(kNotrumpContract, 0, 0), uint64_t{1} << 3);
  EXPECT_EQ(watch.Bit(kSuitContract, 13, 40), uint64_t{1} << 5);
  for (const TallyCell& unwatched : {TallyCell{kNotrumpContract, 8, 19}, TallyCell{kNotrumpContract, 8, 21},
                                     TallyCell{kSuitContract, 8, 20}, TallyCell{kSuitContract, 11, 30},
                                     TallyCell{kNotrumpContract, 13, 40}})
    EXPECT_EQ(watch.Bit(unwatched.kind, unwatched.tricks, unwatched.points), 0u);

  // No more than 64 cells.
  std::vector<TallyCell> many;
  for (int points = 0; points < kPointColumns; ++points)
    for (int tricks : {8, 9}) many.push_back({kSuitContract, tricks, points});
  const CellWatch full(many);
  EXPECT_EQ(full.cells().size(), 64u);
  EXPECT_EQ(full.Bit(kSuitContract, 9, 31), uint64_t{1} << 63);
  EXPECT_EQ(full.Bit(kSuitContract, 8, 32), 0u);
}

TEST(FailLine, EveryFieldInItsPlace) {
  const NameTables names = MakeNameTables();
  CorrectionParts parts;
  parts.part = {0, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(FailLine(names, 17, kSouth, 9, 0, 23, 2, parts),
            "#17      S  9  tricks in Spades HCP = 23 ==> 25 ( 2  0  0  0  0  0 )\r\n");
  parts.part = {0, 0, 1, 1, 0, 0, 1};
  EXPECT_EQ(FailLine(names, 20000, kWest, 8, 3, 25, 0, parts),
            "#20000   W  8  tricks in Clubs HCP = 25 ==> 25 ( 0  1  1  0  0  1 )\r\n");
  parts.part = {0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(FailLine(names, 1234567, kEast, 12, 1, 26, -1, parts),
            "#1234567 E  12  tricks in Hearts HCP = 26 ==> 25 ( 0  0  1  0  0  0 )\r\n");
}

}  // namespace
}  // namespace kestro
