// The pass behind the bidding decisions: for each deal of the library, each pair, each
// contract the population's rule gives it and each selected count, the hand is tallied
// by (count, points value, strain class, declarer's double-dummy tricks) within its
// deal's group (stats/deal_resampling.h), from which the resampled replicates of
// the tally are made. Every count comes from one pass; the deals are read and evaluated
// by several threads, each count is tallied by one. Memory is fixed by the counts, never
// by the library's size.
//
// A population is a contract rule and, optionally, a condition on (deal, pair,
// contract); a count is an option combination, a named evaluation or a user's count on
// (deal, pair, contract). The condition and user counts are plain callables, so any
// language compiled to them plugs in; they are called from the reading threads and
// must not change shared state.
//
// An option combination's points for a hand are the hand's HCP plus its correction
// under those options, limited to 0..40, and the hand counts once there: a decision
// weighs boards, and each hand is one board. With option 7 a hand whose declarer fails
// the pattern limit is left out of that combination, as the tallies leave it out.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/count_tally.h"
#include "stats/deal_resampling.h"
#include "analysis/decisions/decision.h"
#include "analysis/pass/source.h"
#include "evaluation/contract_rule.h"
#include "library/deal.h"
#include "base/status.h"

namespace kestro {

// What a condition or a user count is asked about: the deal as the library holds it,
// the pair (0 West-East, 1 North-South) and the contract it plays (library seats).
using HandCondition = std::function<bool(const Deal& deal, int pair, const PairPlay& play)>;
using HandValue = std::function<double(const Deal& deal, int pair, const PairPlay& play)>;

struct DecisionPopulation {
  ContractRule rule = ContractRule::kParts;
  // A seat of the pair turned North-South (kNorth or kSouth) that declares every
  // contract the rule gives; -1: the rule's declarer.
  int declarer = -1;
  HandCondition condition;    // empty: every hand the rule enters
  std::string conditionText;  // its text for the caption; empty when there is none
};

// One count of the pass.
struct DecisionCount {
  std::string name;
  enum class Kind { kCombination, kNamed, kUser } kind = Kind::kNamed;
  CountId id;        // combination or named evaluation
  HandValue value;   // a user's count
  CountScale scale;  // bins of the points values

  static DecisionCount Of(const CountId& id);
  // A user's count: its value rounded to the nearest 1/scale.scale and limited to the
  // scale's range.
  static DecisionCount User(std::string name, HandValue value, CountScale scale = UserCountScale());
  // Halves from -20 to 100 points.
  static CountScale UserCountScale();
};

struct DecisionControl {
  int threads = 1;                // 1..64
  std::optional<int64_t> deals;   // deals 1..N of the library; all when absent or larger
  int replicates = kDefaultReplicates;  // 0..kMaxReplicates; 0: no intervals from resampling
  uint64_t seed = kDefaultResamplingSeed;
  std::function<void(int64_t done, int64_t total)> progress;  // on the calling thread
  const std::atomic<bool>* stop = nullptr;                     // polled between buffers
};

// The tally of one count.
struct DecisionTally {
  std::string name;
  DecisionCount::Kind kind = DecisionCount::Kind::kNamed;
  CountScale scale;
  int replicates = 0;
  int64_t hands = 0;  // hands tallied (a combination with option 7 leaves some out)
  // [bin][strain class][tricks], and the same cells of each group of deals
  // [group][bin][strain class][tricks]. A replicate's cells are the groups' weighed by
  // the replicate's group weights, made when they are asked for, so the replicates
  // take no memory of their own.
  static constexpr int kCellsPerBin = kStrainClasses * kTrickRows;
  std::vector<int64_t> cells;
  std::vector<uint32_t> groups;
  std::vector<uint8_t> weights;  // [replicate][group]

  int64_t BinHands(int bin) const;
  TrickDistribution Distribution(int bin) const;
  // Replicate r's distribution at the bin.
  TrickDistribution Replicate(int bin, int replicate) const;
  // Every replicate's cells at the bin: out[replicate * kCellsPerBin + strain * kTrickRows + tricks].
  void ReplicateCells(int bin, uint32_t* out) const;
  void Reset(const CountScale& newScale, int newReplicates, uint64_t seed);
};

struct DecisionPassResult {
  std::string libraryName;
  int64_t libraryDeals = 0;
  int64_t dealsRead = 0;
  // Hands that the rule and the condition let in (a pair in two contracts is two).
  int64_t populationHands = 0;
  bool stopped = false;
  std::vector<DecisionTally> counts;  // in the order asked for
};

// Reads the library (never the evaluation cache: the rules and counts need the cards).
Status RunDecisionPass(const AnalysisSource& source, const DecisionPopulation& population,
                       const std::vector<DecisionCount>& counts, const DecisionControl& control,
                       DecisionPassResult& result);

}  // namespace kestro
