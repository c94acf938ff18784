// The resampling of deals behind the intervals of the decisions: a bootstrap of random
// groups of deals. A seeded hash of the deal's number puts every deal in one of
// kDealGroups groups, and each replicate weighs each group by a Poisson(1) number drawn
// from a seeded hash of the group and the replicate. All the hands of a deal (both
// pairs, both contracts of a pair) move together; the draw needs no memory and does not
// depend on the order or the threads in which deals are read; and a pass tallies each
// hand once, into its group, so the replicates cost a fixed amount of work at the end
// instead of one update per hand and replicate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestro {

constexpr int kDefaultReplicates = 100;
constexpr int kMaxReplicates = 1000;
constexpr int kDealGroups = 64;
constexpr uint64_t kDefaultResamplingSeed = 20;

// The group (0..kDealGroups-1) of deal number `dealNumber` (1-based).
int DealGroup(uint64_t seed, int64_t dealNumber);
// The weight of a group in replicate `replicate`: Poisson(1), 0..8.
int GroupWeight(uint64_t seed, int group, int replicate);
// The weight of a deal in a replicate: its group's.
inline int DealWeight(uint64_t seed, int64_t dealNumber, int replicate) {
  return GroupWeight(seed, DealGroup(seed, dealNumber), replicate);
}

// The place (0-based) of the nearest-rank q-point among n sorted values (n at least 1):
// how the replicates' 2.5% and 97.5% points are read.
size_t NearestRank(double q, size_t n);

}  // namespace kestro
