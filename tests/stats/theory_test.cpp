/*
 * Checks the binomial coefficients, the fixed distribution over 0 to 40 points and the table of
 * success fractions computed from trick tallies. The success tests fill a cleared tally by
 * contract kind, tricks and points, pass it to ComputeSuccessTable and read the shares back by
 * threshold. The caller's table is an in-out argument: a second computation into the same table
 * shows which columns are replaced and which survive.
 */
#include "stats/theory.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kestro {
namespace {

// The values are compared exactly because the largest, 495918532948104, is below 2^53 and so a
// double holds it without rounding. A lower index that is negative or above the upper one yields
// 0.
TEST(Binomial, KnownValuesAndOutOfRange) {
  EXPECT_EQ(Binomial(52, 26), 495918532948104.0);
  EXPECT_EQ(Binomial(36, 10), 254186856.0);
  EXPECT_EQ(Binomial(4, 2), 6.0);
  EXPECT_EQ(Binomial(4, 0), 1.0);
  EXPECT_EQ(Binomial(4, 4), 1.0);
  EXPECT_EQ(Binomial(36, 26), Binomial(36, 10));
  EXPECT_EQ(Binomial(5, 7), 0.0);
  EXPECT_EQ(Binomial(5, -1), 0.0);
  EXPECT_EQ(Binomial(36, 27), Binomial(36, 9));
  EXPECT_EQ(Binomial(36, 37), 0.0);
}

TEST(TheoreticalHcpDistribution, StoredValuesSymmetryMaximumAndSum) {
  const HcpDistribution t = TheoreticalHcpDistribution();
  const struct {
    int points;
    float value;
  } kStored[] = {{0, 0.0000005125577f}, {10, 0.009546726f}, {15, 0.04891876f},
                 {16, 0.05907284f},     {19, 0.08046782f},  {20, 0.08222167f}};
  for (const auto& stored : kStored) {
    EXPECT_FLOAT_EQ(t[stored.points], stored.value) << "T(" << stored.points << ")";
    // The mirrored entry must hold the same value: the figure stored for 10 points is also
    // expected at 30.
    EXPECT_FLOAT_EQ(t[40 - stored.points], stored.value) << "T(" << 40 - stored.points << ")";
  }
  for (int p = 0; p <= 40; ++p) {
    EXPECT_EQ(t[p], t[40 - p]) << p;
    if (p != 20) {
      EXPECT_LT(t[p], t[20]) << p;
    }
    EXPECT_GT(t[p], 0.0f) << p;
  }
  // The start value 0.0 makes the sum run in double, so adding 41 floats brings in no float
  // rounding.
  const double sum = std::accumulate(t.begin(), t.end(), 0.0);
  EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(TheoreticalHcpDistribution, WeightsOfCorrectedHands) {
  const HcpDistribution t = TheoreticalHcpDistribution();
  // One operand is cast before the division, so the ratio is taken in double. For 16 over 15
  // points, 0.05907284 / 0.04891876 = 1.20757.
  EXPECT_NEAR(static_cast<double>(t[26]) / t[25], 0.79384, 5e-6);
  EXPECT_NEAR(static_cast<double>(t[16]) / t[15], 1.20757, 5e-6);
}

TrickTally EmptyTally() {
  TrickTally tally;
  tally.Clear();
  return tally;
}

TEST(ComputeSuccessTable, FractionsOfHandsAtOrAboveEachThreshold) {
  TrickTally tally = EmptyTally();
  // Column 25, notrump: every hand took exactly 8 tricks.
  tally.Hands(kNotrumpContract, 8, 25) = 7;
  // Column 26, suit: 1 hand with 9 tricks, 2 with 10, 1 with 12.
  tally.Hands(kSuitContract, 9, 26) = 1;
  tally.Hands(kSuitContract, 10, 26) = 2;
  tally.Hands(kSuitContract, 12, 26) = 1;
  // Weighted counts play no part.
  tally.Weighted(kSuitContract, 0, 26) = 100.0f;
  // The table is used as constructed: the zeros expected below in columns without hands rely on it
  // starting at 0.
  SuccessTable table;
  ComputeSuccessTable(tally, table);
  for (int threshold = 0; threshold <= 13; ++threshold)
    EXPECT_EQ(table.At(kNotrumpContract, threshold, 25), threshold <= 8 ? 1.0f : 0.0f) << threshold;
  // Of the 4 hands all reach 9 tricks, three reach 10, one reaches 11 and 12, none 13: 1, 3/4,
  // 1/4, 1/4, 0. Quarters are exact in a float, so plain equality works.
  const float expected[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.75f, 0.25f, 0.25f, 0};
  for (int threshold = 0; threshold <= 13; ++threshold)
    EXPECT_EQ(table.At(kSuitContract, threshold, 26), expected[threshold]) << threshold;
  // Threshold 0 is 1 exactly where there are hands.
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int p = 0; p <= 40; ++p) {
      const bool hands = (kind == kNotrumpContract && p == 25) || (kind == kSuitContract && p == 26);
      EXPECT_EQ(table.At(kind, 0, p), hands ? 1.0f : 0.0f) << kind << " " << p;
    }
}

TEST(ComputeSuccessTable, ColumnsWithoutHandsKeepEarlierValues) {
  SuccessTable table;
  TrickTally first = EmptyTally();
  first.Hands(kNotrumpContract, 9, 24) = 1;
  // One of 4 hands took 9 tricks, so the share at 9 is 1/4. It is 1/4 at 8 too, since no hand
  // stopped there, and 1 at 7.
  first.Hands(kNotrumpContract, 7, 24) = 3;
  first.Hands(kSuitContract, 10, 24) = 2;
  ComputeSuccessTable(first, table);
  EXPECT_EQ(table.At(kNotrumpContract, 9, 24), 0.25f);
  EXPECT_EQ(table.At(kSuitContract, 10, 24), 1.0f);

  // The next computation (other options) has suit hands at 24 but no notrump hands.
  TrickTally second = EmptyTally();
  // Keeping or replacing is decided for each kind and column separately: at 24 points the suit
  // column changes while the notrump column stays.
  second.Hands(kSuitContract, 9, 24) = 1;
  second.Hands(kNotrumpContract, 9, 30) = 1;
  ComputeSuccessTable(second, table);
  EXPECT_EQ(table.At(kNotrumpContract, 9, 24), 0.25f);  // kept
  EXPECT_EQ(table.At(kNotrumpContract, 8, 24), 0.25f);
  EXPECT_EQ(table.At(kNotrumpContract, 7, 24), 1.0f);
  EXPECT_EQ(table.At(kSuitContract, 10, 24), 0.0f);  // recomputed
  EXPECT_EQ(table.At(kSuitContract, 9, 24), 1.0f);
  EXPECT_EQ(table.At(kNotrumpContract, 9, 30), 1.0f);
  EXPECT_EQ(table.At(kSuitContract, 9, 30), 0.0f);  // never computed: still 0
}

}  // namespace
}  // namespace kestro
