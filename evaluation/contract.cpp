#include "evaluation/contract.h"

namespace kestro {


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

// The first strict maximum of the values over the suits, then the length rule between
// spades and hearts and between diamonds and clubs on equal values. Written with
// selections rather than branches: the outcome differs from deal to deal.
int BestSuitOf(const int32_t value[4], const int32_t length[4], int32_t& best) {
  int bestSuit = 0;
  best = 0;
  for (int suit = 0; suit < kSuits; ++suit) {
    const int higher = value[suit] > best;
    best += higher * (value[suit] - best);
    bestSuit += higher * (suit - bestSuit);
  }
  bestSuit += (bestSuit == 0) & (value[1] == value[0]) & (length[1] > length[0]);
  bestSuit += (bestSuit == 2) & (value[3] == value[2]) & (length[3] > length[2]);
  return bestSuit;
}

template <typename Field>
int BestSuitBy(const ContractTables& tables, int pair, Field field, int32_t& best) {
  int32_t value[4], length[4];
  for (int suit = 0; suit < kSuits; ++suit) {
    value[suit] = field(tables.Row(pair, suit));
    length[suit] = tables.Row(pair, suit).pairLength;
  }
  return BestSuitOf(value, length, best);
}

}  // namespace

BestSuit BestSuitByScore(const ContractTables& tables, int pair) {
  int32_t best;
  const int suit = BestSuitBy(tables, pair, [](const DenominationRow& row) { return row.score; }, best);
  return {suit, best};
}

int BestSuitByTricks(const ContractTables& tables, int pair) {
  int32_t best;
  return BestSuitBy(tables, pair, [](const DenominationRow& row) { return row.tricks; }, best);
}

void MakePairContract(ContractTables& tables, int pair, int suit) {
  const DenominationRow& row = tables.Row(pair, suit);
  tables.pairContract[pair] = {row.declarer, row.tricks, row.pairLength, suit, row.score};
}

namespace {

// ContractScore by denomination index and tricks, so the per-deal path only looks up.
struct ScoreTable {
  int32_t score[kDenominations][14];
  constexpr ScoreTable() : score() {
    for (int d = 0; d < kDenominations; ++d)
      for (int tricks = 0; tricks <= 13; ++tricks) score[d][tricks] = ContractScore(d - 1, tricks);
  }
};
constexpr ScoreTable kScores;

}  // namespace

void EvaluateDeal(const Deal& deal, ContractTables& tables) {
  for (int pair = 0; pair < 2; ++pair) {
    // The same choices as ChooseDeclarer, with the HCP comparison made once per pair.
    const int a = pair, b = pair + 2;
    const int bHasMore = deal.hcp[b] > deal.hcp[a];
    const int byHcp = a + 2 * bHasMore;
    DenominationRow* rows = tables.denominationResult[pair];
    int32_t tricks[4], scores[4], lengths[4];
    // Whole rows are assigned at once: fewer, wider stores.
    const int notrumpTricks = deal.tricks[byHcp][0];
    rows[0] = {byHcp, notrumpTricks, 0, kScores.score[0][notrumpTricks]};
    for (int suit = 0; suit < kSuits; ++suit) {
      const int lengthA = deal.lengths[a][suit], lengthB = deal.lengths[b][suit];
      const int seat = a + 2 * ((lengthA < lengthB) | ((lengthA == lengthB) & bHasMore));
      tricks[suit] = deal.tricks[seat][suit + 1];
      scores[suit] = kScores.score[suit + 1][tricks[suit]];
      lengths[suit] = lengthA + lengthB;
      rows[suit + 1] = {seat, tricks[suit], lengths[suit], scores[suit]};
    }
    // BestSuitByScore, and BestSuitByTricks when no suit scores.
    int32_t bestScore, mostTricks;
    int suit = BestSuitOf(scores, lengths, bestScore);
    if (bestScore == 0) suit = BestSuitOf(tricks, lengths, mostTricks);
    MakePairContract(tables, pair, suit);
  }
}

Status ReadAndEvaluateDeal(RecordFile& library, int libraryKind, int64_t currentDeal, Deal& deal,
                           ContractTables& tables) {
  Status status = ReadDeal(library, libraryKind, currentDeal, deal);
  if (!status) return status;
  // The binary decoder has set the lengths and tricks already.
  if (libraryKind != kBinaryLibrary) {
    CountSuitLengths(deal);
    DecodeTricks(deal);
  }
  EvaluateDeal(deal, tables);
  return status;
}

}  // namespace kestro
