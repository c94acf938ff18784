// The ranking's walk over the classes of copies (see same_hands_ranking.cpp): the kept
// hands put in deal order, the classes of copies and each hand's word number, the range
// of each kept value, and one walk over the deals, class by class, that tallies the
// hands of every population. Internal to the ranking.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/ranking/hand_panel.h"
#include "base/workers.h"
#include "tally/tally.h"

namespace kestro::ranking {

// What the gathering walks: the classes of copies as links between deals, each deal's
// fold and first hand, and each hand's word number. The panel's hands are in the order
// of their deals.
struct Prepared {
  DealClasses classes;
  std::vector<uint8_t> fold;         // [deal]
  std::vector<uint32_t> handStart;   // [deal]: its first hand; [deals]: the hands
  std::vector<uint32_t> wordNumber;  // [hand]
  std::vector<uint32_t> words;       // [word number]: the word, in increasing order
  bool distinct = false;             // a class is its first deal's hands alone
};

// The classes and word numbers of the panel's hands, which it first puts in deal order.
// distinct: a class is its first deal's hands alone.
Prepared Prepare(HandPanel& panel, bool distinct, WorkerPool& pool);

inline int TricksOf(uint32_t word) { return static_cast<int>((word >> 8) & 0xFF); }

// What a population's hands add up to: the hands of each word by fold, and of each kept
// value by fold, value and tricks, with the sketches of the words and values (the sums of
// each hand's fixed random numbers, times its value).
struct PopulationTallies {
  int64_t hands = 0;
  double tricks = 0, squaredTricks = 0, successes = 0;  // whole numbers: exact in any order
  std::vector<int64_t> wordHands[2];    // [fold][word number]
  std::vector<uint64_t> wordSketch[2];  // [sketch][word number]
  // [slot]: [fold][value - lowest][tricks], and the sketches.
  std::vector<std::vector<int64_t>> slotCounts;
  std::vector<std::array<uint64_t, 2>> slotSketch;

  void Reset(size_t words, const std::vector<int>& cells) {
    for (int f = 0; f < 2; ++f) {
      wordHands[f].assign(words, 0);
      wordSketch[f].assign(words, 0);
    }
    slotCounts.resize(cells.size());
    slotSketch.assign(cells.size(), {0, 0});
    for (size_t s = 0; s < cells.size(); ++s) slotCounts[s].assign(2 * static_cast<size_t>(cells[s]) * kTrickRows, 0);
  }
};

// The hands of one population and kind, class by class, in rows: a hand the same as an
// earlier one of its class (a copy of its deal gives the same word and values) is a
// second count of that row.
struct Scored : PopulationTallies {
  int kind = 0;
  bool passedOnly = false;
  int target = 0;
  std::vector<uint32_t> rowHand;     // [row]: the panel's hand
  std::vector<uint32_t> rowCount;    // [row]: hands
  std::vector<uint32_t> clusterEnd;  // [cluster]: end of its rows
  std::vector<uint8_t> clusterFold;  // [cluster]
  std::vector<uint32_t> presentWords;  // word numbers held by at least one hand

  bool Holds(uint32_t word) const {
    const int wordKind = (word & 0x80) ? kNotrumpContract : kSuitContract;  // bit 7: notrump
    return wordKind == kind && (!passedOnly || (word & 0x40));
  }
};

// The range of each kept value over the panel.
struct SlotRanges {
  std::vector<int> lowest, cells;
};
SlotRanges RangesOf(const HandPanel& panel, WorkerPool& pool);

// Gathers the hands of every population in one walk over the deals, class by class in
// the order of their first deals (each population's kind and passedOnly set).
void GatherPopulations(const HandPanel& panel, const Prepared& prepared, const SlotRanges& ranges, WorkerPool& pool,
                       std::vector<Scored>& populations);

}  // namespace kestro::ranking
