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

// The pair's contract in a denomination of an evaluated deal, as its row gives it.
inline PairPlay PlayOfRow(const DenominationRow& row, int denomination) {
  return {denomination, row.declarer, PartnerSeat(row.declarer), row.tricks};
}
// The pair in a denomination, its declarer chosen as the tallies choose it.
PairPlay PlayInDenomination(const Deal& deal, int pair, int denomination);

// fn(play) for each contract of pair (0 West-East, 1 North-South) on an evaluated deal
// (tables as EvaluateDeal leaves them), in order. Under the best-scoring rule a pair
// enters only where it scores (seven tricks or more), exactly as the tallies take it,
// notrump first; under the other rules every pair enters once. Inline: the scans take
// every pair of every deal through it.
template <typename Fn>
inline void ForEachPlayOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair, Fn&& fn) {
  switch (rule) {
    case ContractRule::kParts: {
      const TallyChoice choice = ChooseTallies(tables, pair);
      if (choice.notrump) fn(PlayOfRow(tables.Row(pair, kNotrump), kNotrump));
      if (choice.suit) {
        const int trump = tables.pairContract[pair].denomination;
        fn(PlayOfRow(tables.Row(pair, trump), trump));
      }
      break;
    }
    case ContractRule::kNotrump: fn(PlayInDenomination(deal, pair, kNotrump)); break;
    case ContractRule::kFit: fn(PlayInDenomination(deal, pair, LongestFitSuit(deal, pair))); break;
    case ContractRule::kSpades: fn(PlayInDenomination(deal, pair, 0)); break;
    case ContractRule::kHearts: fn(PlayInDenomination(deal, pair, 1)); break;
    case ContractRule::kDiamonds: fn(PlayInDenomination(deal, pair, 2)); break;
    case ContractRule::kClubs: fn(PlayInDenomination(deal, pair, 3)); break;
    case ContractRule::kMajorOrNotrump: fn(PlayInDenomination(deal, pair, MajorFitOrNotrump(deal, pair))); break;
  }
}

// The same contracts in an array.
PairPlays PlaysOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair);

// The same contract declared by another seat of the pair: `seen` is a seat of the deal
// turned so that the pair sits North-South (kNorth or kSouth), whose double-dummy
// tricks the contract then takes.
PairPlay DeclaredBy(const Deal& deal, int pair, const PairPlay& play, int seen);

// The seat of the library that sits at seat `seen` once the deal is turned so that
// `pair` sits North-South (the turn keeps the order round the table: West-East become
// North-South, North becomes East). Pair 1 is not turned.
constexpr int SeatOfTurnedDeal(int pair, int seen) { return pair == 1 ? seen : (seen + 3) % 4; }
// The inverse: where a library seat sits in the turned deal.
constexpr int TurnedSeatOf(int pair, int librarySeat) { return pair == 1 ? librarySeat : (librarySeat + 1) % 4; }

}  // namespace kestro
