#include "analysis/decisions/duplicate_score.h"

#include "library/deal.h"

namespace kestro {
namespace {

int TrickValue(int strain) { return strain == kNotrump || strain <= 1 ? 30 : 20; }

}  // namespace

int TrickScore(int level, int strain) {
  return level * TrickValue(strain) + (strain == kNotrump ? 10 : 0);
}

int DuplicateScore(int level, int strain, bool vulnerable, int tricks) {
  const int needed = level + 6;
  if (tricks < needed) return -(needed - tricks) * (vulnerable ? 100 : 50);
  const int bid = TrickScore(level, strain);
  int score = bid + (tricks - needed) * TrickValue(strain);
  score += bid >= 100 ? (vulnerable ? 500 : 300) : 50;
  if (level == 6) score += vulnerable ? 750 : 500;
  if (level == 7) score += vulnerable ? 1500 : 1000;
  return score;
}

}  // namespace kestro
