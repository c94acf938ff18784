// What the numbers advise each side of each board: the pair's points (HCP, and the count
// the user chose), each hand's shape, the longest fit, and the library's answer for pairs
// like it (analysis/hands/pair_lookup.h, every side of the session in one pass): how
// often game and slam make in the strain such pairs would play, and whether bidding each
// pays at the board's vulnerability and the session's scoring. Beside it, at each table,
// what the side that declared bid against that advice.
#pragma once

#include <string>
#include <vector>

#include "analysis/hands/pair_lookup.h"
#include "base/status.h"
#include "evaluation/hand_shape.h"
#include "sessions/session.h"

namespace kestro {

// How high a side bids, or should: a part-score, game, a small or a grand slam.
enum class BidHeight { kPartScore, kGame, kSmallSlam, kGrandSlam };
// How high a contract is in its strain: 3NT, 4 of a major and 5 of a minor are games.
BidHeight HeightOf(const BidContract& contract);

struct SideFacts {
  int hcp[2] = {0, 0};       // the two hands, North then South (or West then East)
  int countValue = 0;        // the pair's value of the count chosen, in its units
  int lengths[2][kSuits]{};  // each hand's suit lengths, spades first
  ShapeClass shapes[2] = {ShapeClass::kBalanced, ShapeClass::kBalanced};
  Fit fit;
  int Hcp() const { return hcp[0] + hcp[1]; }
};

struct SideAdvice {
  SideFacts facts;
  bool asked = false;  // the library was asked
  PairAnswer answer;
  // The highest height whose decision pays, each step against the one below: game when
  // bidding it gains, then small slam when that gains over game, then grand slam.
  BidHeight advised = BidHeight::kPartScore;
  bool few = false;  // too few pairs like it to advise (fewer than kMinDecisionHands)
};

struct BoardAdvice {
  SideAdvice sides[2];  // [1] North-South, [0] East-West, as pairs are numbered
};

struct SessionAdvice {
  bool asked = false;
  NamedCount count = NamedCount::kHcp;
  std::string library;  // what the library is, as its caption names it
  int64_t libraryPairs = 0;
  std::vector<BoardAdvice> boards;  // as the session's boards
};

// The facts of each side alone, without a library.
SessionAdvice SessionFacts(const Session& session, NamedCount count);

// The facts and the library's answers, in one pass over the source's library.
Status AdviseSession(const Session& session, const AnalysisSource& source, NamedCount count,
                     const DecisionControl& control, SessionAdvice& advice);

// How the side that declared at a table bid against the advice for it: nothing to say
// (no contract, no advice, too few pairs), as advised, below or above it.
enum class AgainstAdvice { kNone, kAsAdvised, kBelow, kAbove };
AgainstAdvice BidAgainstAdvice(const TableResult& table, const BoardAdvice& advice);

// "4-3-3-2" for lengths of spades first; the pattern as players write it, longest first.
std::string PatternText(const int (&lengths)[kSuits]);

}  // namespace kestro
