// The theoretical distribution of a partnership's combined HCP over all C(52, 26)
// ways of dealing it 26 cards, and success probabilities computed from the tallies.
#pragma once

#include "tally/success_table.h"
#include "tally/tally.h"

namespace kestro {

// C(n, k) in double precision, exact for the arguments used here; 0 when k < 0 or k > n.
double Binomial(int n, int k);

HcpDistribution TheoreticalHcpDistribution();

void ComputeSuccessTable(const TrickTally& tally, SuccessTable& table);

}  // namespace kestro
