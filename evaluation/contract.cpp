#include "evaluation/contract.h"

namespace kestro {

int32_t ContractScore(int denomination, int tricks) {
  const int overSix = tricks - 6;
  if (overSix <= 0) return 0;
  int32_t score;
  if (denomination == kNotrump)
    score = 30 * overSix + 10;
  else if (denomination <= 1)
    score = 30 * overSix;
  else
    score = 20 * overSix;
  if (tricks == 12) score += 500;
  if (tricks == 13) score += 1000;
  return score;
}

DeclarerChoice ChooseDeclarer(const Deal& deal, int pair, int denomination) {
  const int a = pair, b = pair + 2;
  int seat;
  const bool aHasMoreOrEqualHcp = deal.hcp[a] >= deal.hcp[b];
  if (denomination == kNotrump) {
    seat = aHasMoreOrEqualHcp ? a : b;
  } else if (deal.lengths[a][denomination] != deal.lengths[b][denomination]) {
    seat = deal.lengths[a][denomination] > deal.lengths[b][denomination] ? a : b;
  } else {
    seat = aHasMoreOrEqualHcp ? a : b;
  }
  return {seat, deal.Tricks(seat, denomination)};
}

namespace {

// The first strict maximum of value over the suits, then the length rule between
// spades and hearts and between diamonds and clubs on equal values.
template <typename Value>
int BestSuitBy(const ContractTables& tables, int pair, Value value, int& best) {
  int bestSuit = 0;
  best = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    if (value(tables.Row(pair, suit)) > best) {
      best = value(tables.Row(pair, suit));
      bestSuit = suit;
    }
  }
  const auto longerPartnerSuit = [&](int suit, int partner) {
    return value(tables.Row(pair, partner)) == value(tables.Row(pair, suit)) &&
           tables.Row(pair, partner).pairLength > tables.Row(pair, suit).pairLength;
  };
  if (bestSuit == 0 && longerPartnerSuit(0, 1)) bestSuit = 1;
  if (bestSuit == 2 && longerPartnerSuit(2, 3)) bestSuit = 3;
  return bestSuit;
}

}  // namespace

BestSuit BestSuitByScore(const ContractTables& tables, int pair) {
  int best;
  const int suit = BestSuitBy(tables, pair, [](const DenominationRow& row) { return row.score; }, best);
  return {suit, best};
}

int BestSuitByTricks(const ContractTables& tables, int pair) {
  int best;
  return BestSuitBy(tables, pair, [](const DenominationRow& row) { return row.tricks; }, best);
}

void MakePairContract(ContractTables& tables, int pair, int suit) {
  const DenominationRow& row = tables.Row(pair, suit);
  tables.PairContract[pair] = {row.declarer, row.tricks, row.pairLength, suit, row.score};
}

void EvaluateDeal(const Deal& deal, ContractTables& tables) {
  int bestByTricks[2];
  for (int pair = 0; pair < 2; ++pair) {
    tables.Row(pair, kNotrump).pairLength = 0;
    for (int suit = 0; suit < kSuits; ++suit)
      tables.Row(pair, suit).pairLength = deal.lengths[pair][suit] + deal.lengths[pair + 2][suit];
    for (int d = kNotrump; d < kSuits; ++d) {
      const DeclarerChoice choice = ChooseDeclarer(deal, pair, d);
      DenominationRow& row = tables.Row(pair, d);
      row.declarer = choice.seat;
      row.tricks = choice.tricks;
      row.score = ContractScore(d, choice.tricks);
    }
    bestByTricks[pair] = BestSuitByTricks(tables, pair);
  }
  for (int pair = 0; pair < 2; ++pair) {
    const BestSuit best = BestSuitByScore(tables, pair);
    MakePairContract(tables, pair, best.score == 0 ? bestByTricks[pair] : best.suit);
  }
}

Status MainProc(RecordFile& library, int libraryKind, int64_t currentDeal, Deal& deal, ContractTables& tables) {
  Status status = ReadDeal(library, libraryKind, currentDeal, deal);
  if (!status) return status;
  CountSuitLengths(deal);
  DecodeTricks(deal);
  EvaluateDeal(deal, tables);
  return status;
}

TallyChoice ChooseTallies(const ContractTables& tables, int pair) {
  const int notrump = tables.Row(pair, kNotrump).score;
  const int suit = tables.PairContract[pair].score;
  return {notrump > 0 && notrump >= suit, suit > 0};
}

}  // namespace kestro
