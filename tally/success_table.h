// Success probabilities by contract kind, threshold and points: what a graph draws and
// what the summary file keeps of a tally.
#pragma once

#include "tally/tally.h"

namespace kestro {

// The targets that the success-probability graphs draw.
constexpr int kNotrumpTargets[3] = {8, 9, 12};
constexpr int kSuitTargets[3] = {9, 10, 11};
// The game targets that the measures score.
constexpr int kNotrumpGame = 9, kSuitGame = 10;
inline int GameTarget(int kind) { return kind == kNotrumpContract ? kNotrumpGame : kSuitGame; }

// [kind + 1][threshold][points]: the fraction of hands in the column that took at
// least threshold tricks. Columns without hands keep their earlier values.
struct SuccessTable {
  float value[2][kTrickRows][kPointColumns]{};

  float At(int kind, int threshold, int points) const { return value[kind + 1][threshold][points]; }
};

}  // namespace kestro
