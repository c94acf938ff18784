// Duplicate scoring: what the declaring side scores for a contract of a level and
// strain, undoubled, doubled or redoubled, vulnerable or not, when it takes a number of
// tricks; and the pieces of it that the tallies' own score (contract.h) is made of.
//
// Made: the trick score of the tricks bid (doubled twice, redoubled four times over);
// 300 (not vulnerable) or 500 (vulnerable) for a game, a trick score of 100 or more, else
// 50 for a part-score; 500/750 for a small slam and 1000/1500 for a grand slam; 50 for
// making a doubled contract, 100 a redoubled one; each overtrick at its trick value
// undoubled, at 100/200 doubled and 200/400 redoubled.
// Down, as a negative score: undoubled 50/100 a trick; doubled, not vulnerable 100 for
// the first, 200 for each of the second and third and 300 for each further; doubled and
// vulnerable 200 for the first and 300 for each further; redoubled twice the doubled.
#pragma once

#include "library/deal.h"

namespace kestro {

enum class Doubling { kUndoubled, kDoubled, kRedoubled };

// Trick value of one odd trick in a strain (kNotrump or a suit 0 spades .. 3 clubs):
// 20 in diamonds and clubs, 30 in the majors and in notrump (whose first trick is worth
// 10 more).
constexpr int TrickValue(int strain) { return strain == 2 || strain == 3 ? 20 : 30; }

// Trick score of `level` odd tricks bid and made, undoubled, without any bonus: 0 for
// level 0 or less.
constexpr int TrickScore(int level, int strain) {
  if (level <= 0) return 0;
  return level * TrickValue(strain) + (strain == kNotrump ? 10 : 0);
}

// The bonus of a slam bid and made: level 6 or 7; 0 at the other levels.
constexpr int SlamBonus(int level, bool vulnerable) {
  if (level == 6) return vulnerable ? 750 : 500;
  if (level == 7) return vulnerable ? 1500 : 1000;
  return 0;
}

// The score of the declaring side: level 1..7, strain kNotrump or a suit, the tricks it
// took (any number: beyond 13 they count as further overtricks, below 0 as further
// undertricks, as the language's score function takes whatever it is given).
int DuplicateScore(int level, int strain, bool vulnerable, int tricks, Doubling doubling = Doubling::kUndoubled);

}  // namespace kestro
