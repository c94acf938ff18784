/*
 * Classifies a hand by its four suit lengths and finds the suits where two hands hold the most
 * cards together. ShapeClassOf tries the balanced patterns, then the semi-balanced ones, through
 * HasPattern, and takes whatever is left as unbalanced. The functions keep no state and index
 * suits from spades 0 to clubs 3.
 */
#include "evaluation/hand_shape.h"

#include <algorithm>
#include <functional>

namespace kestro {

const char* ShapeClassName(ShapeClass shape) {
  switch (shape) {
    case ShapeClass::kBalanced: return "balanced";
    case ShapeClass::kSemiBalanced: return "semi-balanced";
    case ShapeClass::kUnbalanced: return "unbalanced";
  }
  return "unbalanced";
}

bool HasPattern(const SuitLengths& lengths, std::string_view pattern) {
  if (pattern.size() != kSuits) return false;
  // Sorts a copy, so the caller's lengths keep their suit order: 2-5-3-3 becomes 5-3-3-2 and
  // matches "5332".
  std::array<int, kSuits> sorted = {lengths[0], lengths[1], lengths[2], lengths[3]};
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  for (int i = 0; i < kSuits; ++i)
    if (sorted[static_cast<size_t>(i)] != pattern[static_cast<size_t>(i)] - '0') return false;
  return true;
}

ShapeClass ShapeClassOf(const SuitLengths& lengths) {
  for (const std::string_view pattern : kBalancedPatterns)
    if (HasPattern(lengths, pattern)) return ShapeClass::kBalanced;
  for (const std::string_view pattern : kSemiBalancedPatterns)
    if (HasPattern(lengths, pattern)) return ShapeClass::kSemiBalanced;
  return ShapeClass::kUnbalanced;
}

bool HasFiveCardMajor(const SuitLengths& lengths) {
  return lengths[0] >= kFiveCardMajor || lengths[1] >= kFiveCardMajor;
}

bool HasSingletonOrVoid(const SuitLengths& lengths) {
  return std::any_of(std::begin(lengths), std::end(lengths), [](int length) { return length <= kShortSuit; });
}

bool HasSixCardSuit(const SuitLengths& lengths) {
  return std::any_of(std::begin(lengths), std::end(lengths), [](int length) { return length >= kSixCardSuit; });
}

Fit LongestFit(const SuitLengths& first, const SuitLengths& second) {
  // Suits run spades, hearts, diamonds, clubs: the first of the longest is a major
  // whenever a major ties, and otherwise the higher suit.
  Fit best{0, -1};
  // Starting from -1 lets spades enter even with no cards, and the strict comparison keeps the
  // earlier suit on a tie: combined lengths 8-8-5-5 give spades.
  for (int suit = 0; suit < kSuits; ++suit)
    if (first[suit] + second[suit] > best.length) best = {suit, first[suit] + second[suit]};
  return best;
}

Fit LongestMajorFit(const SuitLengths& first, const SuitLengths& second) {
  const int spades = first[0] + second[0], hearts = first[1] + second[1];
  return hearts > spades ? Fit{1, hearts} : Fit{0, spades};
}

bool HasFourFourFit(const SuitLengths& first, const SuitLengths& second, bool majorsOnly) {
  const int suits = majorsOnly ? 2 : kSuits;
  // Exactly four opposite four: a 5-4 holding does not count. The majors are suits 0 and 1, so a
  // bound of 2 leaves out the minors.
  for (int suit = 0; suit < suits; ++suit)
    if (first[suit] == 4 && second[suit] == 4) return true;
  return false;
}

}  // namespace kestro
