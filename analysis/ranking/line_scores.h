// One line of the ranking (a count, or counts that give the same value on every hand):
// where its value comes from, its hands by fold, value and tricks, and its measures,
// cross-validated over the two folds, with the centred loss of every cell that the sweep
// over the classes sums. Internal to the ranking.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/ranking/hand_panel.h"
#include "analysis/ranking/ranking_walk.h"
#include "scan/cache.h"
#include "stats/logistic.h"

namespace kestro::ranking {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Per cell: centred squared error, log-loss, Brier; the 50% point's two scores.
constexpr int kEntry = 5;

// Where a line's value comes from: the cache word (an option combination or HCP), or a
// slot of the panel's kept values (another named count or a count of the user's).
struct LineSource {
  CountId id;
  bool fromWord = true;
  bool hcp = false;
  ReplayTables replay{};
  int slot = -1;
  int scale = 1;  // units a point

  int WordValue(uint32_t word) const {
    const int points = static_cast<int>(word & 0x3F);
    if (hcp) return points;
    const int column = points + replay.byte2[(word >> 16) & 0xFF] + replay.byte3[word >> 24];
    return column < 0 ? 0 : column > 40 ? 40 : column;
  }
};

LineSource SourceOf(const CountId& id, const HandPanel& panel);

// A line's hands by fold, value cell and tricks, and the sketch of its values.
struct LineTable {
  int lowest = 0, cells = 0, scale = 1;
  std::vector<int64_t> counts;  // [fold][cell][tricks]
  std::vector<uint8_t> wordCell;  // from a word: [word number] -> cell
  uint64_t sketch[2] = {0, 0};
  int64_t& At(int fold, int cell, int tricks) {
    return counts[(static_cast<size_t>(fold) * cells + cell) * kTrickRows + tricks];
  }
};

// unitsPerPoint: the common units of the sketches, so lines of different scales with the
// same values in points have the same sketch.
LineTable TableOf(const LineSource& source, const Prepared& prepared, const SlotRanges& ranges, const Scored& scored,
                  int unitsPerPoint);

// A line's measures from its table, and what the sweep needs to sum its losses: the
// centred, scaled loss of every cell ([fold][cell][tricks] x kEntry).
struct LineScore {
  double scoredHands = 0.0;
  double mse = kNaN, msePerValue = kNaN, meanLogLoss = kNaN, meanBrier = kNaN;
  double r = kNaN, p50 = kNaN;
  bool p50Known = false;
  LogisticFit fit;
  std::vector<float> entry;
};

LineScore ScoreTable(LineTable& table, int target);

}  // namespace kestro::ranking
