// The theoretical distribution of a partnership's combined HCP over all C(52, 26)
// ways of dealing it 26 cards, and success probabilities computed from the tallies.
#pragma once

#include "scan/tally.h"

namespace kestro {

// C(n, k) in double precision, exact for the arguments used here; 0 when k < 0 or k > n.
double Binomial(int n, int k);

HcpDistribution TheoreticalHcpDistribution();

// [kind + 1][threshold][points]: the fraction of hands in the column that took at
// least threshold tricks. Columns without hands keep their earlier values.
struct SuccessTable {
  float value[2][kTrickRows][kPointColumns]{};

  float At(int kind, int threshold, int points) const { return value[kind + 1][threshold][points]; }
};

void GetSuccessProb(const TrickTally& tally, SuccessTable& table);

}  // namespace kestro
