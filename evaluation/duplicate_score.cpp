/*
 * Scores a contract for the declaring side from its level, strain, vulnerability, doubling and
 * tricks taken. DuplicateScore first compares the tricks with level + 6: too few go to Penalty and
 * come back negated, otherwise the trick score, bonuses and overtricks are summed. The two-entry
 * tables are indexed by the vulnerable flag, false first.
 */
#include "evaluation/duplicate_score.h"

namespace kestro {
namespace {

// Doubled undertricks: the first, the second and third, each further one.
constexpr int kDoubledFirstDown[2] = {100, 200};  // [vulnerable]
constexpr int kDoubledSecondAndThirdDown[2] = {200, 300};
constexpr int kDoubledFurtherDown = 300;
constexpr int kUndoubledDown[2] = {50, 100};
constexpr int kDoubledOvertrick[2] = {100, 200};
constexpr int kGameBonus[2] = {300, 500};
constexpr int kPartScoreBonus = 50;
constexpr int kGameTrickScore = 100;
constexpr int kInsultBonus = 50;  // for making a doubled contract; twice redoubled

// 1 undoubled, 2 doubled, 4 redoubled.
constexpr int Multiplier(Doubling doubling) {
  return doubling == Doubling::kUndoubled ? 1 : doubling == Doubling::kDoubled ? 2 : 4;
}

// Needs down to be 1 or more, which the caller's test ensures. Doubled and not vulnerable, four
// down costs 100 + 2 * 200 + 300 = 800.
int Penalty(int down, bool vulnerable, Doubling doubling) {
  if (doubling == Doubling::kUndoubled) return down * kUndoubledDown[vulnerable];
  const int secondAndThird = down >= 3 ? 2 : down - 1;
  const int further = down > 3 ? down - 3 : 0;
  const int penalty = kDoubledFirstDown[vulnerable] + secondAndThird * kDoubledSecondAndThirdDown[vulnerable] +
                      further * kDoubledFurtherDown;
  return doubling == Doubling::kRedoubled ? 2 * penalty : penalty;
}

}  // namespace

int DuplicateScore(int level, int strain, bool vulnerable, int tricks, Doubling doubling) {
  const int needed = level + 6;
  if (tricks < needed) return -Penalty(needed - tricks, vulnerable, doubling);
  const int multiplier = Multiplier(doubling);
  // Multiplied before the game test, so two spades doubled, 60 * 2 = 120, earns the game bonus.
  const int trickScore = TrickScore(level, strain) * multiplier;
  const int overtricks = tricks - needed;
  int score = trickScore + SlamBonus(level, vulnerable);
  score += trickScore >= kGameTrickScore ? kGameBonus[vulnerable] : kPartScoreBonus;
  if (doubling == Doubling::kUndoubled) {
    score += overtricks * TrickValue(strain);
  } else {
    // The multiplier is 2 or 4 here, so halving gives 1 when doubled and 2 when redoubled.
    score += overtricks * kDoubledOvertrick[vulnerable] * multiplier / 2;
    score += kInsultBonus * multiplier / 2;
  }
  return score;
}

}  // namespace kestro
