// The resampling of deals behind the intervals of the decisions: a bootstrap in which
// every deal of the library enters each replicate a Poisson(1) number of times, drawn
// from a seeded hash of the deal's number, so both pairs of a deal (and both contracts
// of a pair) move together, the draw needs no memory, and it does not depend on the
// order or the threads in which deals are read.
#pragma once

#include <cstdint>

namespace kestro {

constexpr int kDefaultReplicates = 100;
constexpr int kMaxReplicates = 1000;
constexpr uint64_t kDefaultResamplingSeed = 20;

// The weights of deal number `dealNumber` (1-based) in replicates 0..count-1.
void DealWeights(uint64_t seed, int64_t dealNumber, int count, uint8_t* weights);

}  // namespace kestro
