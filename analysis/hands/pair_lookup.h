// The library's answer for pairs like one pair: the pairs of a library whose count value
// and shape classes match a description of one hand or of a partnership, with what
// they take double dummy and what game and slam are worth to them. One pass answers any
// number of descriptions at once (a session's every pair, a hand and its partner's), so
// asking for many pairs costs one reading of the library, not one a pair.
//
// What matches, with the library's deals turned so that each pair sits North-South:
//   two hands  the pair's value of the count (within `within` of the description's),
//              the shape classes of its two hands (in either order, since the seats of
//              a pair are alike), the length of its longest fit and whether that fit is
//              in a major (a major and a minor fit score differently);
//   one hand   the value and shape class of one hand; a pair matches once when either of
//              its hands does.
// For each matching pair the answer counts its double-dummy tricks in notrump, in its
// longest fit and in the strain it would play (the major-or-notrump rule: its major fit
// of eight cards or more, else notrump), each with the tallies' declarer. Game, small
// slam and grand slam are judged in the strain it would play, and the decision to bid
// each against the contract below (analysis/decisions/decision.h) by vulnerability and
// scoring, with intervals from the decisions' resampling of deals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/named_counts.h"
#include "analysis/decisions/decision.h"
#include "analysis/decisions/decision_pass.h"
#include "analysis/decisions/decision_report.h"
#include "analysis/pass/source.h"
#include "base/status.h"
#include "evaluation/hand_shape.h"
#include "stats/wilson.h"

namespace kestro {

// A pair (or one hand) as the lookup matches it.
struct PairDescription {
  int hands = 2;               // 2: a partnership; 1: one hand
  NamedCount count = NamedCount::kHcp;
  int value = 0;               // in the count's units (NamedCountScale(count).scale a point)
  int within = 0;              // a library pair matches at value - within .. value + within
  ShapeClass first = ShapeClass::kBalanced;
  ShapeClass second = ShapeClass::kBalanced;  // two hands only
  int fitLength = 0;                          // two hands only: the longest fit
  bool majorFit = false;                      // two hands only: that fit is a major
  int fitSuit = 0;  // the suit of the described pair's longest fit, for its captions only

  // "25 HCP, balanced and semi-balanced, the longest fit 8 cards in a major";
  // "17 HCP, balanced" for one hand.
  std::string Caption() const;
};

// The description of a pair's two hands, or of one hand.
PairDescription DescribePair(NamedCount count, const HandCards& first, const HandCards& second, int within = 0);
PairDescription DescribeHand(NamedCount count, const HandCards& hand, int within = 0);
// A value of a count in its own units as a player writes it: "25", "20.4", "7.5".
std::string ValueText(NamedCount count, int value);

// A half point in the count's units for counts of fine steps (Fifths, BUM-RAP,
// Kaplan-Rubens), 0 for whole-point counts, so that a value has some pairs beside it.
int DefaultWithin(NamedCount count);

// The three strains the answer speaks of.
enum class LookupStrain { kNotrump, kLongestFit, kPlayed };
constexpr int kLookupStrains = 3;
// "notrump", "longest fit", "played".
const char* LookupStrainName(LookupStrain strain);

// The pairs' double-dummy tricks in one strain.
struct StrainTricks {
  // Pairs by tricks, and by the strain's class (notrump, major, minor) for the
  // decisions: [strain class][tricks].
  TrickDistribution distribution;
  std::array<int64_t, kTrickRows> pairs{};  // by tricks, all classes together
  double mean = 0;
  Interval meanInterval{0, 0};  // 95%, from the spread of the tricks (t of the normal)
};

struct ContractChance {
  double rate = 0;  // the share of the pairs that make it
  Interval interval;  // 95% Wilson
};

// Bidding one contract against the one below, over the matching pairs.
struct LookupDecision {
  DecisionSummary summary;
  // The gain's 2.5% and 97.5% points over the resampled replicates (NaN without them).
  double gainLow = 0, gainHigh = 0;
};

struct PairAnswer {
  PairDescription description;
  int64_t pairs = 0;  // library pairs that match
  // Fewer than kMinDecisionHands pairs: too few to say much (say so where it is shown).
  bool Few() const;
  std::array<StrainTricks, kLookupStrains> strains;  // [LookupStrain]
  // Game, small slam and grand slam in the strain each pair would play: [Decision].
  std::array<ContractChance, kDecisions> makes;
  // [Decision][vulnerable][Scoring]
  LookupDecision decisions[kDecisions][kVulnerabilities][kScorings];
};

// One pass over the source's library for every description; answers[i] is that of
// descriptions[i]. The control's threads, stop, progress, deals, replicates and seed
// are those of the decision pass. Reads the library, never the evaluation cache.
Status LookUpPairs(const AnalysisSource& source, const std::vector<PairDescription>& descriptions,
                   const DecisionControl& control, std::vector<PairAnswer>& answers);

}  // namespace kestro
