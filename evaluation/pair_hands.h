// The hands of a pair on one deal: the contracts the pair plays under a contract rule,
// each with everything that a tally, a count or the evaluation cache takes of it: the
// contract (denomination, declarer, dummy, tricks), the pair's combined HCP, the pattern
// check of option 7 and the six correction parts. Every pass takes a pair's hands here:
// the scans, the comparison and the decisions.
#pragma once

#include "evaluation/contract.h"
#include "evaluation/contract_rule.h"
#include "evaluation/options.h"
#include "library/deal.h"

namespace kestro {

struct PairHand {
  PairPlay play;          // library seats
  int hcp = 0;            // the pair's combined HCP, 0..40
  PatternCheck pattern = kPatternFails;
  CorrectionParts parts;  // the sizes; the options choose which count (Correction)

  bool InNotrump() const { return play.denomination == kNotrump; }
  // The signed correction of the parts whose options are on.
  int Correction(const OptionSet& options) const { return CombineCorrection(options, parts); }
  // Whether the options let the hand into a tally: option 7 keeps out a hand that fails
  // the pattern check.
  bool Admitted(const OptionSet& options) const {
    return !options[kLimitPatternOption] || pattern == kPatternPasses;
  }
};

// At most two hands: the best-scoring rule may enter a pair in notrump and in its suit
// (notrump first); the other rules enter it once.
struct PairHands {
  int count = 0;
  PairHand hands[2];

  const PairHand* begin() const { return hands; }
  const PairHand* end() const { return hands + count; }
};

// The pair's hand in one contract of it; hcp is the pair's combined HCP.
inline PairHand HandOfPlay(const Deal& deal, int pair, int hcp, const PairPlay& play) {
  PairHand hand;
  hand.play = play;
  hand.hcp = hcp;
  if (play.denomination == kNotrump) {
    hand.pattern = CheckNotrumpPattern(deal, play.declarer, play.dummy);
    FillNotrumpParts(deal, pair, play.dummy, hand.parts);
  } else {
    hand.pattern = CheckSuitPattern(deal, play.declarer, play.denomination);
    FillSuitParts(deal, pair, play.declarer, play.dummy, play.denomination, hand.parts);
  }
  return hand;
}

// fn(hand) for each hand of pair (0 West-East, 1 North-South) under the rule, on a deal
// that EvaluateDeal has evaluated into tables: under the best-scoring rule the hands the
// tallies and the evaluation cache take, in their order. Inline, and a hand at a time:
// the scans take every hand of every deal through it.
template <typename Fn>
inline void ForEachHandOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair, Fn&& fn) {
  const int hcp = deal.Hcp(pair) + deal.Hcp(pair + 2);
  ForEachPlayOfPair(deal, tables, rule, pair, [&](const PairPlay& play) { fn(HandOfPlay(deal, pair, hcp, play)); });
}

// The same hands in an array.
inline PairHands HandsOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair) {
  PairHands hands;
  ForEachHandOfPair(deal, tables, rule, pair, [&hands](const PairHand& hand) { hands.hands[hands.count++] = hand; });
  return hands;
}

}  // namespace kestro
