// Duplicate scoring of an undoubled contract: what the declaring side scores for a
// contract of a level and strain, vulnerable or not, when it takes a number of tricks.
// Made: the trick score, 300 (not vulnerable) or 500 (vulnerable) for a game, 50 for a
// part-score, 500/750 for a small slam and 1000/1500 for a grand slam, and each
// overtrick at its trick value. Down: 50 (not vulnerable) or 100 (vulnerable) a trick,
// as a negative score.
#pragma once

namespace kestro {

// level 1..7; strain kNotrump (-1) or a suit 0 spades .. 3 clubs; tricks 0..13.
int DuplicateScore(int level, int strain, bool vulnerable, int tricks);

// Trick score of the tricks bid (no bonus): notrump 40 for the first and 30 for each
// further trick, spades and hearts 30 a trick, diamonds and clubs 20.
int TrickScore(int level, int strain);

}  // namespace kestro
