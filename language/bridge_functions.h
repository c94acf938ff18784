// The bridge functions of dealer's language on one holding or one hand, with dealer's
// meanings: losers, controls, the Kaplan-Rubens suit quality and hand evaluation (in
// hundredths, as dealer gives them). The score and imps functions are the duplicate
// scoring and the IMP scale of evaluation/ (duplicate_score.h, imp_scale.h).
// Holdings are rank masks: bit r for rank r, 0 the ace .. 12 the two.
#pragma once

#include <cstdint>

namespace kestro::language {

constexpr int kAce = 0, kKing = 1, kQueen = 2, kJack = 3, kTen = 4, kNine = 5, kEight = 6;

constexpr bool Holds(uint16_t ranks, int rank) { return (ranks >> rank) & 1u; }

// Losers in one suit: a void 0; a singleton 0 when the ace, else 1; a doubleton 0 when
// AK, 1 when it holds the ace or the king, else 2; longer 3 less one for each of A, K, Q.
int SuitLosers(uint16_t ranks);

// Controls in one suit: ace 2, king 1.
int SuitControls(uint16_t ranks);

// The suit quality of the Kaplan-Rubens evaluator, times 100.
int SuitQuality(uint16_t ranks);

// The Kaplan-Rubens evaluation of a hand (its four holdings), times 100.
int HandCccc(const uint16_t (&ranks)[4]);

}  // namespace kestro::language
