// Success rows of hand-made tallies: the numbers of a row, the rows that exist, and the
// CSV lines they become.

#include "analysis/comparison/success_rows.h"

#include <gtest/gtest.h>

#include "stats/wilson.h"
#include "base/number_text.h"

namespace kestro {
namespace {

TEST(SuccessRows, OfANamedCount) {
  CountTally count;
  count.id = CountId::Named(NamedCount::kFifths);
  for (KindCounts& kind : count.kinds) kind.Reset(CountScale{10, 0, 401});
  // Notrump, 25.6 Fifths: 3 hands took 9 tricks (odd deals), 1 took 8 (even deals).
  count.Kind(kNotrumpContract).At(0, 9, 256) = 3;
  count.Kind(kNotrumpContract).At(1, 8, 256) = 1;
  const std::vector<SuccessRow> rows = SuccessRowsOf(count);
  ASSERT_EQ(rows.size(), 3u);  // targets 8, 9, 12 of the one value; no suit hands
  EXPECT_EQ(rows[0].target, 8);
  EXPECT_EQ(rows[0].rate, 1.0f);
  EXPECT_EQ(rows[1].target, 9);
  EXPECT_EQ(rows[1].hands, 4);
  EXPECT_EQ(rows[1].successes, 3.0);
  EXPECT_EQ(rows[1].rate, 0.75f);
  EXPECT_EQ(rows[1].effectiveHands, 4.0);
  const Interval interval = WilsonInterval(0.75, 4);
  EXPECT_EQ(rows[1].wilsonLow, interval.low);
  EXPECT_EQ(FormatSuccessCsv({rows[1], rows[2]}),
            "count,kind,target,points,hands,weighted_hands,successes,rate,wilson_low,wilson_high\n"
            "Fifths,notrump,9,25.6,4,4,3,0.75," + FixedText(interval.low, 6) + "," + FixedText(interval.high, 6) +
                "\n"
                "Fifths,notrump,12,25.6,4,4,0,0,0.000000," + FixedText(WilsonInterval(0, 4).high, 6) + "\n");
}

TEST(SuccessRows, OfACombinationFollowTheRoundedTally) {
  CountTally count;
  count.id = CountId::Combination(3);  // (DL)
  count.weighted = true;
  for (KindCounts& kind : count.kinds) kind.Reset(CountScale{});
  // Suit, 26 points: 2 hands of weights 0.8 and 0.9 took 10 tricks, one of weight 1 took 9.
  count.Kind(kSuitContract).At(0, 10, 26) = 2;
  count.Kind(kSuitContract).At(1, 9, 26) = 1;
  count.tally.Weighted(kSuitContract, 10, 26) = 1.7f;
  count.tally.Hands(kSuitContract, 10, 26) = 2;
  count.tally.Weighted(kSuitContract, 9, 26) = 1.0f;
  count.tally.Hands(kSuitContract, 9, 26) = 1;
  count.sumOfWeights[1][26] = 2.7;
  count.sumOfSquaredWeights[1][26] = 0.64 + 0.81 + 1;
  // Suit, 40 points: one light hand whose cell rounds to 0, so no rate, no row.
  count.Kind(kSuitContract).At(0, 11, 40) = 1;
  count.tally.Weighted(kSuitContract, 11, 40) = 0.3f;
  count.sumOfWeights[1][40] = 0.3;
  count.sumOfSquaredWeights[1][40] = 0.09;

  const std::vector<SuccessRow> rows = SuccessRowsOf(count);
  ASSERT_EQ(rows.size(), 3u);  // targets 9, 10, 11 at 26 points
  const SuccessRow& ten = rows[1];
  EXPECT_EQ(ten.count, "(DL)");
  EXPECT_EQ(ten.kind, kSuitContract);
  EXPECT_EQ(ten.target, 10);
  EXPECT_EQ(ten.points, 26.0);
  EXPECT_EQ(ten.hands, 3);
  EXPECT_EQ(ten.weightedHands, 3.0);  // the cells as the tally file holds them: 2 + 1
  EXPECT_EQ(ten.successes, 2.0);
  EXPECT_EQ(ten.rate, static_cast<float>(2.0 / 3.0));
  EXPECT_DOUBLE_EQ(ten.effectiveHands, 2.7 * 2.7 / 2.45);  // 2.976 hands of certainty, not 3
  EXPECT_EQ(rows[2].successes, 0.0);
}

TEST(NumberTexts, DecimalPointAndRoundTrip) {
  EXPECT_EQ(DecimalText(25.6), "25.6");
  EXPECT_EQ(DecimalText(24.05), "24.05");
  EXPECT_EQ(DecimalText(26), "26");
  EXPECT_EQ(FloatText(0.1f), "0.1");
  EXPECT_EQ(FloatText(static_cast<float>(2.0 / 3.0)), "0.6666667");
  EXPECT_EQ(FixedText(0.5, 6), "0.500000");
}

}  // namespace
}  // namespace kestro
