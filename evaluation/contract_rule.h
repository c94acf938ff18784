// Which contract a pair plays, chosen from the hands or from the double-dummy results:
// the best-scoring rule of the tallies (a pair enters notrump when notrump scores at
// least as well as its best suit, the suit tally with that suit), every pair in
// notrump, every pair in its longest combined suit, every pair in its major fit of
// eight cards or more and in notrump without one, or every pair in one strain. The
// declarer is always the tallies' declarer of the chosen denomination.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluation/contract.h"
#include "library/deal.h"

namespace kestro {

enum class ContractRule { kParts, kNotrump, kFit, kSpades, kHearts, kDiamonds, kClubs, kMajorOrNotrump };
constexpr int kContractRules = 8;
// In the order the tools list them.
constexpr ContractRule kAllContractRules[kContractRules] = {
    ContractRule::kParts,  ContractRule::kNotrump, ContractRule::kFit,      ContractRule::kMajorOrNotrump,
    ContractRule::kSpades, ContractRule::kHearts,  ContractRule::kDiamonds, ContractRule::kClubs};

// "parts", "notrump", "fit", "spades", "hearts", "diamonds", "clubs", "major-or-notrump".
const char* ContractRuleName(ContractRule rule);
std::optional<ContractRule> ParseContractRule(std::string_view text);
// "parts, notrump, fit, major-or-notrump, spades, hearts, diamonds or clubs".
std::string ContractRuleList();

// One contract a pair plays: the denomination (kNotrump or a suit), the declarer and
// the dummy (seats of the library), and the declarer's double-dummy tricks.
struct PairPlay {
  int denomination = kNotrump;
  int declarer = 0;
  int dummy = 0;
  int tricks = 0;
};

// The contracts one pair plays under a rule: at most two (the best-scoring rule may
// enter a pair in notrump and in its suit; notrump comes first), one under the others.
struct PairPlays {
  int count = 0;
  PairPlay plays[2];
};

// The pair's longest combined suit; ties go to a major, then to the higher suit.
int LongestFitSuit(const Deal& deal, int pair);
// The denomination of the major-or-notrump rule: the pair's longer major when it holds
// eight cards or more there together (spades when both do as many), else notrump.
int MajorFitOrNotrump(const Deal& deal, int pair);

// The contracts of pair (0 West-East, 1 North-South) on an evaluated deal (tables as
// EvaluateDeal leaves them). Under the best-scoring rule a pair enters only where it
// scores (seven tricks or more), exactly as the tallies take it; under the other rules
// every pair enters.
PairPlays PlaysOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair);

// The seat of the library that sits at seat `seen` once the deal is turned so that
// `pair` sits North-South (the turn keeps the order round the table: West-East become
// North-South, North becomes East). Pair 1 is not turned.
constexpr int SeatOfTurnedDeal(int pair, int seen) { return pair == 1 ? seen : (seen + 3) % 4; }
// The inverse: where a library seat sits in the turned deal.
constexpr int TurnedSeatOf(int pair, int librarySeat) { return pair == 1 ? librarySeat : (librarySeat + 1) % 4; }

}  // namespace kestro
