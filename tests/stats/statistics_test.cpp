// The statistics of the comparison on small hand-made tallies whose answers are worked
// out here: Wilson intervals (plain and weighted), two-fold cross-validation, Pearson's
// r and the logistic 50% point.

#include <gtest/gtest.h>

#include <cmath>

#include "stats/cross_validation.h"
#include "stats/logistic.h"
#include "analysis/comparison/measures.h"
#include "stats/wilson.h"

namespace {

using kestro::Interval;
using kestro::KindCounts;

TEST(WilsonInterval, WorkedCases) {
  struct Case {
    double rate, hands, low, high;
  };
  // 50 of 100: z^2/n = 0.0384146, centre (0.5 + 0.0192073) / 1.0384146 = 0.5,
  //   half = 1.959964 / 1.0384146 * sqrt(0.0025 + 0.0000960365) = 1.887457 * 0.0509513
  //   = 0.0961684.
  // 0 of 10: centre 0.192073 / 1.384146 = 0.138766, half = 1.415998 * sqrt(0.00960365)
  //   = 0.138766, so 0 .. 0.277532.
  // 10 of 10 is the mirror image.
  const Case cases[] = {
      {0.5, 100, 0.4038316, 0.5961684},
      {0.0, 10, 0.0, 0.2775328},
      {1.0, 10, 0.7224672, 1.0},
  };
  for (const Case& c : cases) {
    const Interval interval = kestro::WilsonInterval(c.rate, c.hands);
    EXPECT_NEAR(interval.low, c.low, 1e-6) << c.rate << " of " << c.hands;
    EXPECT_NEAR(interval.high, c.high, 1e-6) << c.rate << " of " << c.hands;
  }
  const Interval none = kestro::WilsonInterval(0.3, 0);
  EXPECT_EQ(none.low, 0.0);
  EXPECT_EQ(none.high, 1.0);
}

TEST(WilsonInterval, WeightedTalliesUseTheEffectiveNumberOfHands) {
  // Every weight 1: the effective number is the number of hands.
  EXPECT_DOUBLE_EQ(kestro::EffectiveHands(4.0, 4.0), 4.0);
  EXPECT_EQ(kestro::EffectiveHands(0.0, 0.0), 0.0);
  // Three hands of weights 1, 1 and 2, the weight-2 hand a success: rate 2 / 4 = 0.5,
  // effective hands (1 + 1 + 2)^2 / (1 + 1 + 4) = 16 / 6 = 8/3.
  const double hands = kestro::EffectiveHands(4.0, 6.0);
  EXPECT_DOUBLE_EQ(hands, 8.0 / 3.0);
  // z^2 / n = 3.841459 / 2.666667 = 1.440547; half = 1.959964 / 2.440547 *
  // sqrt(0.25 / 2.666667 + 3.841459 / 28.444444) = 0.803084 * 0.478332 = 0.384141.
  const Interval interval = kestro::WilsonInterval(0.5, hands);
  EXPECT_NEAR(interval.low, 0.5 - 0.384141, 2e-6);
  EXPECT_NEAR(interval.high, 0.5 + 0.384141, 2e-6);
  // Fewer effective hands than the weight: wider than the interval of 4 plain hands.
  EXPECT_LT(interval.low, kestro::WilsonInterval(0.5, 4.0).low);
}

// Three values (bins 0, 1, 2). Odd deals (fold 0): value 0 took 7 and 7 tricks, value 1
// took 9 and 10. Even deals (fold 1): value 0 took 8, value 1 took 9 and 9, value 2 took 11.
KindCounts SmallTally() {
  KindCounts counts;
  counts.Reset(kestro::CountScale{1, 0, 3});
  counts.At(0, 7, 0) = 2;
  counts.At(0, 9, 1) = 1;
  counts.At(0, 10, 1) = 1;
  counts.At(1, 8, 0) = 1;
  counts.At(1, 9, 1) = 2;
  counts.At(1, 11, 2) = 1;
  return counts;
}

TEST(CrossValidation, RmseOfTheMeanTricksOfEachValue) {
  // Learnt on the odd deals: means 7 and 9.5, value 2 unseen so the overall mean 33/4 =
  // 8.25. Even deals scored: (8-7)^2 + 2 (9-9.5)^2 + (11-8.25)^2 = 1 + 0.5 + 7.5625, / 4
  // hands = 2.265625, root 1.505199.
  // Learnt on the even deals: means 8, 9, 11. Odd deals scored: 2 (7-8)^2 + 0 + (10-9)^2
  // = 3, / 4 = 0.75, root 0.866025. Average 1.185612.
  EXPECT_NEAR(kestro::CrossValidatedRmse(SmallTally()), (std::sqrt(2.265625) + std::sqrt(0.75)) / 2, 1e-12);
  EXPECT_NEAR(kestro::CrossValidatedRmse(SmallTally()), 1.185612, 1e-6);
}

TEST(CrossValidation, LogLossAndBrierOfTheSmoothedSuccessRate) {
  // Target 9. Learnt on the odd deals, add-one: value 0 (0 of 2) 1/4, value 1 (2 of 2)
  // 3/4, value 2 unseen 1/2. Even deals: value 0 failed, value 1 twice made, value 2 made:
  // log-loss (-ln 0.75 - 2 ln 0.75 - ln 0.5) / 4 = 0.389048, Brier (0.0625 + 2 * 0.0625 +
  // 0.25) / 4 = 0.109375.
  // Learnt on the even deals: 1/3, 3/4, 2/3. Odd deals: value 0 failed twice, value 1 made
  // twice: log-loss (-2 ln(2/3) - 2 ln 0.75) / 4 = 0.346574, Brier (2/9 + 2 * 0.0625) / 4
  // = 0.086806.
  const kestro::ProbabilityScores scores = kestro::CrossValidatedScores(SmallTally(), 9);
  const double logLoss1 = (-3 * std::log(0.75) - std::log(0.5)) / 4, logLoss2 = (-2 * std::log(2.0 / 3) - 2 * std::log(0.75)) / 4;
  EXPECT_NEAR(scores.logLoss, (logLoss1 + logLoss2) / 2, 1e-12);
  EXPECT_NEAR(scores.logLoss, 0.367811, 1e-6);
  EXPECT_NEAR(scores.brier, (0.109375 + (2.0 / 9 + 0.125) / 4) / 2, 1e-12);
}

TEST(CrossValidation, AnEmptyFoldLeavesOnlyTheOtherDirection) {
  KindCounts counts;
  counts.Reset(kestro::CountScale{1, 0, 2});
  EXPECT_TRUE(std::isnan(kestro::CrossValidatedRmse(counts)));
  // All hands on odd deals: the even fold can neither learn nor be scored.
  counts.At(0, 9, 0) = 3;
  EXPECT_TRUE(std::isnan(kestro::CrossValidatedRmse(counts)));
  counts.At(1, 8, 0) = 1;
  // Odd learn mean 9, even scored 8: error 1. Even learn mean 8, odd scored 9 x3: error 1.
  EXPECT_DOUBLE_EQ(kestro::CrossValidatedRmse(counts), 1.0);
}

TEST(PearsonR, ExactLineAndNoSpread) {
  KindCounts counts;
  counts.Reset(kestro::CountScale{2, -4, 10});  // values -2, -1.5, ..: r ignores the scale
  counts.At(0, 6, 1) = 3;
  counts.At(1, 8, 3) = 3;
  counts.At(0, 10, 5) = 1;
  EXPECT_NEAR(kestro::PearsonR(counts), 1.0, 1e-15);
  KindCounts flat;
  flat.Reset(kestro::CountScale{1, 0, 3});
  flat.At(0, 7, 1) = 2;
  flat.At(1, 9, 1) = 2;
  EXPECT_TRUE(std::isnan(kestro::PearsonR(flat)));
}

TEST(Logistic, TwoGroupsFitExactlyAndTheDeltaInterval) {
  // 1 of 4 at x = 0 and 3 of 4 at x = 1: the fit passes through both rates, a = ln(1/3),
  // b = 2 ln 3, so the 50% point is 0.5. The variances of the two logits are 1 / (n p q)
  // = 4/3 each, so var a = 4/3, var b = 8/3, cov = -4/3; with the gradient (-1/b, a/b^2)
  // = (-0.455120, -0.227560) the variance of the point is (4/3 - 4/3 + 2/3) / b^2, so its
  // 95% half-width is z sqrt(2/3) / (2 ln 3) = 0.728333.
  const kestro::LogisticFit fit = kestro::FitLogistic({{0, 4, 1}, {1, 4, 3}});
  ASSERT_TRUE(fit.converged);
  EXPECT_NEAR(fit.intercept, -std::log(3.0), 1e-9);
  EXPECT_NEAR(fit.slope, 2 * std::log(3.0), 1e-9);
  EXPECT_NEAR(fit.varianceIntercept, 4.0 / 3, 1e-9);
  EXPECT_NEAR(fit.varianceSlope, 8.0 / 3, 1e-9);
  EXPECT_NEAR(fit.covariance, -4.0 / 3, 1e-9);
  const kestro::FiftyPercentPoint point = kestro::FiftyPercentPointOf(fit);
  ASSERT_TRUE(point.known);
  EXPECT_NEAR(point.value, 0.5, 1e-9);
  const double half = kestro::kZ95 * std::sqrt(2.0 / 3) / (2 * std::log(3.0));
  EXPECT_NEAR(point.high - point.value, half, 1e-9);
  EXPECT_NEAR(point.value - point.low, half, 1e-9);
  EXPECT_NEAR(half, 0.72833, 1e-5);
}

TEST(Logistic, NoFiftyPercentPointWithoutBothOutcomesOrWithAFallingRate) {
  EXPECT_FALSE(kestro::FiftyPercentPointOf(kestro::FitLogistic({{0, 4, 0}, {1, 4, 0}})).known);
  EXPECT_FALSE(kestro::FiftyPercentPointOf(kestro::FitLogistic({{0, 4, 3}, {1, 4, 1}})).known);
  // Complete separation has no finite fit.
  EXPECT_FALSE(kestro::FiftyPercentPointOf(kestro::FitLogistic({{0, 4, 0}, {1, 4, 4}})).known);
  EXPECT_FALSE(kestro::FitLogistic({}).converged);
}

TEST(Measures, OfTheSmallTally) {
  const kestro::Measures m = kestro::MeasureKind(SmallTally(), 9);
  EXPECT_EQ(m.hands, 8);
  EXPECT_NEAR(m.rmse, 1.185612, 1e-6);
  EXPECT_NEAR(m.logLoss, 0.367811, 1e-6);
  // r by hand: x = 0,0,1,1,0,1,1,2 (mean 0.75), y = 7,7,9,10,8,9,9,11 (mean 8.75);
  // sxy = 6.5, sxx = 3.5, syy = 13.5: r = 6.5 / sqrt(47.25) = 0.945611.
  EXPECT_NEAR(m.r, 6.5 / std::sqrt(3.5 * 13.5), 1e-12);
  // At 9 tricks value 0 always fails and values 1 and 2 always make: no finite fit.
  EXPECT_TRUE(std::isnan(m.p50));
  // At 10 tricks only value 1 holds both outcomes (quasi-complete separation): no fit
  // either.
  EXPECT_TRUE(std::isnan(kestro::MeasureKind(SmallTally(), 10).p50));
}

}  // namespace
