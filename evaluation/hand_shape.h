// The shape of a hand and the fits of a partnership, as players name them: a hand is
// balanced (4-3-3-3, 4-4-3-2, 5-3-3-2), semi-balanced (5-4-2-2, 6-3-2-2) or unbalanced
// (any other pattern); it may hold a five-card major, a singleton or void, a six-card
// suit. A pair's fit in a suit is the two hands' cards there together; its longest fit
// is the longest of the four, ties going to a major and then to the higher suit.
//
// Each class is a list of patterns (the suit lengths, longest first, in whatever suits),
// which is also how dealer's language writes a shape: the conditions that the windows
// write for these classes are made from the same lists, so a class means one thing
// whether the core tests it on a hand or a condition does.
#pragma once

#include <array>
#include <string_view>

#include "library/deal.h"

namespace kestro {

// The three classes of a hand's pattern; every hand is in exactly one.
enum class ShapeClass { kBalanced, kSemiBalanced, kUnbalanced };
constexpr int kShapeClasses = 3;
constexpr std::array<ShapeClass, kShapeClasses> kAllShapeClasses = {ShapeClass::kBalanced, ShapeClass::kSemiBalanced,
                                                                    ShapeClass::kUnbalanced};

// "balanced", "semi-balanced", "unbalanced".
const char* ShapeClassName(ShapeClass shape);

// The patterns of the first two classes, longest suit first.
inline constexpr std::array<std::string_view, 3> kBalancedPatterns = {"4333", "4432", "5332"};
inline constexpr std::array<std::string_view, 2> kSemiBalancedPatterns = {"5422", "6322"};

// The lengths of a hand's four suits, spades first.
using SuitLengths = int[kSuits];

// Whether the hand's pattern is one of the patterns (each four digits, longest first).
bool HasPattern(const SuitLengths& lengths, std::string_view pattern);
ShapeClass ShapeClassOf(const SuitLengths& lengths);

// Five or more cards in spades or hearts.
bool HasFiveCardMajor(const SuitLengths& lengths);
// A suit of one card or none.
bool HasSingletonOrVoid(const SuitLengths& lengths);
// Six or more cards in some suit.
bool HasSixCardSuit(const SuitLengths& lengths);

// The least length of a suit that the features above name: a five-card major, a
// six-card suit; and the most length of a short suit.
constexpr int kFiveCardMajor = 5, kSixCardSuit = 6, kShortSuit = 1;
// The length of a major fit that players play in.
constexpr int kMajorFit = 8;

struct Fit {
  int suit = 0;    // 0 spades .. 3 clubs
  int length = 0;  // the two hands' cards in it, 0..13
};

// The longest fit of two hands: the suit with the most cards together, ties going to a
// major, then to the higher suit.
Fit LongestFit(const SuitLengths& first, const SuitLengths& second);
// The longer of the two majors (spades when equal).
Fit LongestMajorFit(const SuitLengths& first, const SuitLengths& second);
// Whether both hands hold exactly four cards of some suit (of a major, with majorsOnly).
bool HasFourFourFit(const SuitLengths& first, const SuitLengths& second, bool majorsOnly);

// The same for pair p (0 West-East, 1 North-South) of a deal.
inline Fit LongestFitOfPair(const Deal& deal, int pair) { return LongestFit(deal.lengths[pair], deal.lengths[pair + 2]); }

}  // namespace kestro
