// Where each pair plays a deal: the declarer, tricks and score of every denomination,
// the pair's best suit, and which tallies (notrump, suit) the pair's hand enters.
#pragma once

#include <cstdint>

#include "evaluation/duplicate_score.h"
#include "library/deal.h"
#include "library/library_file.h"
#include "base/status.h"

namespace kestro {

struct DenominationRow {
  int32_t declarer = 0;
  int32_t tricks = 0;
  int32_t pairLength = 0;  // combined length in the suit; 0 in the notrump row
  int32_t score = 0;
};

struct PairContractRow {
  int32_t declarer = 0;
  int32_t tricks = 0;
  int32_t pairLength = 0;
  int32_t denomination = 0;  // the pair's best suit, never notrump
  int32_t score = 0;
};

struct ContractTables {
  DenominationRow denominationResult[2][kDenominations];  // [pair][DenominationIndex(d)]
  PairContractRow pairContract[2];

  const DenominationRow& Row(int pair, int denomination) const {
    return denominationResult[pair][DenominationIndex(denomination)];
  }
  DenominationRow& Row(int pair, int denomination) { return denominationResult[pair][DenominationIndex(denomination)]; }
};

// The tallies' score: the trick score of the contract bid to the level of the tricks
// taken, plus the (not vulnerable) slam bonus, 500 for 12 tricks and 1000 for 13; no game
// or part-score bonus; 0 for six tricks or fewer.
constexpr int32_t ContractScore(int denomination, int tricks) {
  const int level = tricks - 6;
  return TrickScore(level, denomination) + SlamBonus(level, false);
}

struct DeclarerChoice {
  int seat;
  int tricks;
};
// Notrump: the partner with more HCP declares; a suit: the longer partner, then the
// one with more HCP. West and North win every complete tie.
DeclarerChoice ChooseDeclarer(const Deal& deal, int pair, int denomination);

struct BestSuit {
  int suit;
  int score;
};
// The first suit with the highest score; spades yield to longer hearts and diamonds to
// longer clubs on an equal score.
BestSuit BestSuitByScore(const ContractTables& tables, int pair);
// The same rule on tricks.
int BestSuitByTricks(const ContractTables& tables, int pair);

void MakePairContract(ContractTables& tables, int pair, int suit);

// Evaluates both pairs of a decoded deal: every denomination's row (declarer, tricks,
// combined length, score) and the pair's best suit.
void EvaluateDeal(const Deal& deal, ContractTables& tables);

// Reads deal currentDeal of the library, decodes it fully and evaluates both pairs.
Status ReadAndEvaluateDeal(RecordFile& library, int libraryKind, int64_t currentDeal, Deal& deal,
                           ContractTables& tables);

// Which tallies a pair's hand enters: the suit whenever its score is above 0, notrump
// whenever its score is above 0 and at least the suit's. Notrump is tallied first.
struct TallyChoice {
  bool notrump;
  bool suit;
};
inline TallyChoice ChooseTallies(const ContractTables& tables, int pair) {
  const int notrump = tables.Row(pair, kNotrump).score;
  const int suit = tables.pairContract[pair].score;
  return {notrump > 0 && notrump >= suit, suit > 0};
}

}  // namespace kestro
