// Success probabilities by contract kind, threshold and points: what a graph draws and
// what the summary file keeps of a tally.
#pragma once

#include "tally/tally.h"

namespace kestro {

// [kind + 1][threshold][points]: the fraction of hands in the column that took at
// least threshold tricks. Columns without hands keep their earlier values.
struct SuccessTable {
  float value[2][kTrickRows][kPointColumns]{};

  float At(int kind, int threshold, int points) const { return value[kind + 1][threshold][points]; }
};

}  // namespace kestro
