/*
 * Computes the score of a contract from its level, strain, doubling, vulnerability and tricks
 * taken. Contracts that go down return early with a negative penalty; for the rest, the bonuses
 * are added to the trick score.
 */
#include "analysis/decisions/duplicate_score.h"

#include "library/deal.h"

namespace kestro {
namespace {

int TrickValue(int strain) { return strain == kNotrump || strain <= 1 ? 30 : 20; }

// The penalty of a doubled contract down `under` tricks.
int DoubledPenalty(int under, bool vulnerable) {
  // Vulnerable down 3 gives 200 + 300 * 2 = 800; not vulnerable down 4 gives 100 + 400 + 300 =
  // 800.
  if (vulnerable) return 200 + 300 * (under - 1);
  int penalty = 100;
  if (under >= 2) penalty += 200 * (under >= 3 ? 2 : 1);
  if (under >= 4) penalty += 300 * (under - 3);
  return penalty;
}

}  // namespace

int TrickScore(int level, int strain) {
  return level * TrickValue(strain) + (strain == kNotrump ? 10 : 0);
}

int DuplicateScore(int level, int strain, Doubling doubling, bool vulnerable, int tricks) {
  const int needed = level + 6;
  const int factor = doubling == Doubling::kRedoubled ? 4 : doubling == Doubling::kDoubled ? 2 : 1;
  if (tricks < needed) {
    const int under = needed - tricks;
    if (doubling == Doubling::kUndoubled) return -under * (vulnerable ? 100 : 50);
    // factor / 2 is 1 when doubled and 2 when redoubled.
    return -DoubledPenalty(under, vulnerable) * (factor / 2);
  }
  // The game test uses the multiplied score, so two spades doubled, 60 * 2 = 120, earns the game
  // bonus.
  const int bid = TrickScore(level, strain) * factor;
  int score = bid + (bid >= 100 ? (vulnerable ? 500 : 300) : 50);
  if (level == 6) score += vulnerable ? 750 : 500;
  if (level == 7) score += vulnerable ? 1500 : 1000;
  const int over = tricks - needed;
  if (doubling == Doubling::kUndoubled) score += over * TrickValue(strain);
  else score += over * (vulnerable ? 200 : 100) * (factor / 2) + 50 * (factor / 2);
  return score;
}

}  // namespace kestro
