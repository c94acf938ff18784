#include "library/random_deal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestro {
namespace {

std::string HandsText(const CardHolders& cards) {
  uint8_t record[kTextRecordLength];
  EncodeTextRecord(cards, TrickTable{}, record);
  return {reinterpret_cast<const char*>(record), 67};
}

// The generator is SplitMix64 exactly (the published outputs for state 1234567), and a
// seed's deals are pinned, so libraries made anywhere agree byte for byte.
TEST(RandomDeal, IsPinnedToItsDefinition) {
  SplitMix64 generator(1234567);
  EXPECT_EQ(generator.Next(), 6457827717110365317u);
  EXPECT_EQ(generator.Next(), 3203168211198807973u);
  EXPECT_EQ(generator.Next(), 9817491932198370423u);

  EXPECT_EQ(HandsText(RandomDeal(7, 1)), "J8.KT4.T752.AT84 965.A763.93.J952 KT743.Q98.84.Q76 AQ2.J52.AKQJ6.K3");
  EXPECT_EQ(HandsText(RandomDeal(7, 8)), "8732.Q54.AJ63.K2 AJ954.AK.KT.8743 KQT6.72.Q9742.JT .JT9863.85.AQ965");
}

TEST(RandomDeal, DependsOnSeedAndNumberOnly) {
  const CardHolders first = RandomDeal(7, 1);
  EXPECT_EQ(RandomDeal(7, 1), first);
  EXPECT_NE(RandomDeal(7, 2), first);
  EXPECT_NE(RandomDeal(8, 1), first);
  EXPECT_NE(RandomDeal(7, 0), first);
  for (uint64_t n = 1; n <= 200; ++n) {
    int cards[kSeats] = {};
    for (const uint8_t seat : RandomDeal(3, n)) ++cards[seat];
    for (int seat = 0; seat < kSeats; ++seat) ASSERT_EQ(cards[seat], 13) << "deal " << n;
  }
}

// Every card goes to every seat a quarter of the time: a chi-square test over the 52 x 4
// table of 40,000 deals (156 degrees of freedom). A shuffle with an off-by-one bound
// (never leaving a card in place) or modulo bias on a small generator fails it.
TEST(RandomDeal, DealsEveryCardToEverySeatEquallyOften) {
  constexpr int kDeals = 40000;
  static int counts[kCards][kSeats];
  for (auto& card : counts)
    for (int& count : card) count = 0;
  for (uint64_t n = 1; n <= kDeals; ++n) {
    const CardHolders cards = RandomDeal(2024, n);
    for (int card = 0; card < kCards; ++card) ++counts[card][cards[card]];
  }
  const double expected = kDeals / 4.0;
  double chiSquare = 0;
  for (const auto& card : counts)
    for (const int count : card) chiSquare += (count - expected) * (count - expected) / expected;
  // Mean 156, standard deviation about 17.7: six deviations above is far out.
  EXPECT_LT(chiSquare, 156 + 6 * std::sqrt(2.0 * 156));
  EXPECT_GT(chiSquare, 156 - 6 * std::sqrt(2.0 * 156));
}

TEST(RandomDeal, BelowStaysInRangeAndCoversIt) {
  SplitMix64 generator(99);
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(generator.Below(1), 0u);
    const uint64_t value = generator.Below(5);
    ASSERT_LT(value, 5u);
    ++seen[value];
  }
  for (const int count : seen) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
}  // namespace kestro
