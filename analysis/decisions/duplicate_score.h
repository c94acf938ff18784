// Duplicate scoring: what the declaring side scores for a contract of a level, strain
// and doubling, vulnerable or not, when it takes a number of tricks.
// Made: the trick score (doubled twice, redoubled four times), a game bonus of 300 (not
// vulnerable) or 500 (vulnerable) when that trick score reaches 100, else 50 for a
// part-score; 500/750 for a small slam and 1000/1500 for a grand slam; 50 for making a
// doubled contract and 100 a redoubled one. Overtricks: at their trick value undoubled,
// 100/200 each doubled, 200/400 each redoubled. Down: undoubled 50/100 a trick; doubled
// not vulnerable 100 for the first, 200 for the second and third, 300 for each further
// one; doubled vulnerable 200 for the first and 300 for each further one; redoubled
// twice the doubled penalty. A contract that goes down scores negative.
#pragma once

#include <cstdint>

namespace kestro {

enum class Doubling : uint8_t { kUndoubled, kDoubled, kRedoubled };

// level 1..7; strain kNotrump (-1) or a suit 0 spades .. 3 clubs; tricks 0..13.
int DuplicateScore(int level, int strain, Doubling doubling, bool vulnerable, int tricks);
inline int DuplicateScore(int level, int strain, bool vulnerable, int tricks) {
  return DuplicateScore(level, strain, Doubling::kUndoubled, vulnerable, tricks);
}

// Trick score of the tricks bid (no bonus): notrump 40 for the first and 30 for each
// further trick, spades and hearts 30 a trick, diamonds and clubs 20.
int TrickScore(int level, int strain);

}  // namespace kestro
