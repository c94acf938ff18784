#include "evaluation/hand_shape.h"

#include <gtest/gtest.h>

namespace kestro {
namespace {

TEST(HandShape, EveryPatternIsInOneClass) {
  struct Case {
    SuitLengths lengths;
    ShapeClass shape;
  };
  const Case cases[] = {
      {{4, 3, 3, 3}, ShapeClass::kBalanced},     {{3, 3, 4, 3}, ShapeClass::kBalanced},
      {{2, 4, 4, 3}, ShapeClass::kBalanced},     {{3, 2, 3, 5}, ShapeClass::kBalanced},
      {{5, 4, 2, 2}, ShapeClass::kSemiBalanced}, {{2, 2, 4, 5}, ShapeClass::kSemiBalanced},
      {{2, 6, 3, 2}, ShapeClass::kSemiBalanced}, {{4, 4, 4, 1}, ShapeClass::kUnbalanced},
      {{5, 5, 2, 1}, ShapeClass::kUnbalanced},   {{6, 4, 2, 1}, ShapeClass::kUnbalanced},
      {{7, 2, 2, 2}, ShapeClass::kUnbalanced},   {{5, 4, 3, 1}, ShapeClass::kUnbalanced},
      {{13, 0, 0, 0}, ShapeClass::kUnbalanced},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShapeClassOf(c.lengths), c.shape) << c.lengths[0] << c.lengths[1] << c.lengths[2] << c.lengths[3];
  // Every one of the 560 ways of holding 13 cards in four suits is in exactly the
  // class its sorted pattern names.
  int balanced = 0, semiBalanced = 0;
  for (int s = 0; s <= 13; ++s)
    for (int h = 0; s + h <= 13; ++h)
      for (int d = 0; s + h + d <= 13; ++d) {
        const SuitLengths lengths = {s, h, d, 13 - s - h - d};
        balanced += ShapeClassOf(lengths) == ShapeClass::kBalanced;
        semiBalanced += ShapeClassOf(lengths) == ShapeClass::kSemiBalanced;
      }
  // 4333 in 4 orders, 4432 in 12, 5332 in 12; 5422 in 12, 6322 in 12.
  EXPECT_EQ(balanced, 28);
  EXPECT_EQ(semiBalanced, 24);
}

TEST(HandShape, FeaturesOfOneHand) {
  const SuitLengths fiveHearts = {3, 5, 3, 2}, fiveClubs = {3, 3, 2, 5}, void6 = {6, 0, 4, 3}, flat = {4, 3, 3, 3};
  EXPECT_TRUE(HasFiveCardMajor(fiveHearts));
  EXPECT_FALSE(HasFiveCardMajor(fiveClubs));
  EXPECT_TRUE(HasFiveCardMajor(void6));
  EXPECT_TRUE(HasSingletonOrVoid(void6));
  EXPECT_FALSE(HasSingletonOrVoid(fiveHearts));
  EXPECT_TRUE(HasSixCardSuit(void6));
  EXPECT_FALSE(HasSixCardSuit(flat));
  EXPECT_EQ(std::string(ShapeClassName(ShapeClass::kSemiBalanced)), "semi-balanced");
}

TEST(HandShape, FitsOfAPair) {
  struct Case {
    SuitLengths first, second;
    Fit longest, major;
    bool fourFour, fourFourMajor;
  };
  const Case cases[] = {
      // Spades 4-4 and diamonds 5-4: diamonds is the longest, spades the major fit.
      {{4, 2, 5, 2}, {4, 3, 4, 2}, {2, 9}, {0, 8}, true, true},
      // Hearts 4-4 and clubs 4-4: the major wins the tie.
      {{2, 4, 3, 4}, {3, 4, 2, 4}, {1, 8}, {1, 8}, true, true},
      // Spades 5-3 and hearts 4-4: eight each, spades first.
      {{5, 4, 2, 2}, {3, 4, 3, 3}, {0, 8}, {0, 8}, true, true},
      // Diamonds 4-4 only: a 4-4 fit, not in a major.
      {{3, 3, 4, 3}, {3, 2, 4, 4}, {2, 8}, {0, 6}, true, false},
      // 5-4 in clubs, no 4-4 anywhere.
      {{3, 3, 2, 5}, {3, 3, 3, 4}, {3, 9}, {0, 6}, false, false},
  };
  for (const Case& c : cases) {
    const Fit longest = LongestFit(c.first, c.second), major = LongestMajorFit(c.first, c.second);
    EXPECT_EQ(longest.suit, c.longest.suit);
    EXPECT_EQ(longest.length, c.longest.length);
    EXPECT_EQ(major.suit, c.major.suit);
    EXPECT_EQ(major.length, c.major.length);
    EXPECT_EQ(HasFourFourFit(c.first, c.second, false), c.fourFour);
    EXPECT_EQ(HasFourFourFit(c.first, c.second, true), c.fourFourMajor);
  }
}

}  // namespace
}  // namespace kestro
