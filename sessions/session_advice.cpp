/*
 * Turns each board's cards into facts about its two sides, asks a library how similar pairs fare,
 * and reduces the answer to the height worth bidding. AdviseSession starts from SessionFacts,
 * describes the sides in a fixed order and reads the answers back in that order. BidAgainstAdvice
 * then sets a table's contract, measured by HeightOf, against that height, so it needs the advice
 * filled in first.
 */
#include "sessions/session_advice.h"

#include <algorithm>
#include <cmath>

#include "analysis/counts/named_counts.h"
#include "analysis/decisions/decision_report.h"

namespace kestro {
namespace {

// Ranks count down from the ace, so bit 0 of a suit's mask is its ace and bit 3 its jack; FactsOf
// counts points from these bits.
HandCards HandCardsOfSeat(const CardHolders& cards, int seat) {
  HandCards hand;
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank)
      if (cards[CardIndex(suit, rank)] == seat) {
        hand.ranks[suit] |= static_cast<uint16_t>(1u << rank);
        ++hand.lengths[suit];
      }
  return hand;
}

// The seats of a side, the lower first: North and South, or West and East (the pairs'
// order of the library, pair p being seats p and p + 2).
constexpr int SeatOfSide(int side, int hand) { return side + 2 * hand; }

SideFacts FactsOf(const CardHolders& cards, int side, NamedCount count) {
  SideFacts facts;
  HandCards hands[2];
  for (int hand = 0; hand < 2; ++hand) {
    hands[hand] = HandCardsOfSeat(cards, SeatOfSide(side, hand));
    // Only ranks 0 to 3 score, 4 - rank each: an ace and a queen, bits 0 and 2, give 4 + 2 = 6.
    for (int suit = 0; suit < kSuits; ++suit) {
      facts.lengths[hand][suit] = hands[hand].lengths[suit];
      for (int rank = 0; rank < 4; ++rank)
        if ((hands[hand].ranks[suit] >> rank) & 1u) facts.hcp[hand] += 4 - rank;
    }
    facts.shapes[hand] = ShapeClassOf(facts.lengths[hand]);
  }
  facts.countValue = NamedPairValue(count, hands[0], hands[1]);
  facts.fit = LongestFit(facts.lengths[0], facts.lengths[1]);
  return facts;
}

Scoring DecisionScoring(SessionScoring scoring) {
  return scoring == SessionScoring::kImps ? Scoring::kImps : Scoring::kMatchpoints;
}

}  // namespace

BidHeight HeightOf(const BidContract& contract) {
  if (contract.level >= 7) return BidHeight::kGrandSlam;
  if (contract.level == 6) return BidHeight::kSmallSlam;
  // Notrump is tested first because its value lies below the suits' and would pass for a major.
  // Four diamonds falls short of 5 and is a part-score; four hearts is game.
  const int game = contract.denomination == kNotrump ? 3 : contract.denomination <= 1 ? 4 : 5;
  return contract.level >= game ? BidHeight::kGame : BidHeight::kPartScore;
}

std::string PatternText(const int (&lengths)[kSuits]) {
  int sorted[kSuits] = {lengths[0], lengths[1], lengths[2], lengths[3]};
  std::sort(sorted, sorted + kSuits, [](int a, int b) { return a > b; });
  std::string text;
  for (int k = 0; k < kSuits; ++k) {
    if (k > 0) text += '-';
    text += std::to_string(sorted[k]);
  }
  return text;
}

SessionAdvice SessionFacts(const Session& session, NamedCount count) {
  SessionAdvice advice;
  advice.count = count;
  advice.boards.resize(session.boards.size());
  for (size_t b = 0; b < session.boards.size(); ++b)
    for (const int side : {0, 1}) advice.boards[b].sides[side].facts = FactsOf(session.boards[b].cards, side, count);
  return advice;
}

Status AdviseSession(const Session& session, const AnalysisSource& source, NamedCount count,
                     const DecisionControl& control, SessionAdvice& advice) {
  // The facts are filled in before the lookup, so when it fails the caller still has them, with
  // asked left false.
  advice = SessionFacts(session, count);
  std::vector<PairDescription> descriptions;
  for (const SessionBoard& board : session.boards)
    for (const int side : {0, 1})
      descriptions.push_back(DescribePair(count, HandCardsOfSeat(board.cards, SeatOfSide(side, 0)),
                                          HandCardsOfSeat(board.cards, SeatOfSide(side, 1)), DefaultWithin(count)));
  std::vector<PairAnswer> answers;
  if (Status looked = LookUpPairs(source, descriptions, control, answers); !looked) return looked;
  advice.asked = true;
  advice.library = source.library.libraryPath;
  advice.libraryPairs = 2 * source.library.dealCount;
  const Scoring scoring = DecisionScoring(session.scoring);
  for (size_t b = 0; b < session.boards.size(); ++b)
    for (const int side : {0, 1}) {
      SideAdvice& sideAdvice = advice.boards[b].sides[side];
      sideAdvice.asked = true;
      // Follows the order of the descriptions, two a board with side 0 first: board 3, side 1
      // reads answer 7.
      sideAdvice.answer = answers[2 * b + static_cast<size_t>(side)];
      sideAdvice.few = sideAdvice.answer.Few();
      const int vulnerable = IsVulnerable(session.boards[b].vulnerability, side) ? 1 : 0;
      sideAdvice.advised = BidHeight::kPartScore;
      if (sideAdvice.few) continue;
      for (const Decision decision : kAllDecisions) {
        const double gain = sideAdvice.answer.decisions[static_cast<int>(decision)][vulnerable][static_cast<int>(scoring)]
                                .summary.gain;
        // A step that does not pay ends the climb: if game gains and the small slam does not, the
        // advice stays at game whatever the grand slam shows. A gain of exactly zero stops it too.
        if (!(gain > 0)) break;
        // Decision 0 becomes height 1, so the decisions must keep the order of BidHeight above the
        // part-score.
        sideAdvice.advised = static_cast<BidHeight>(static_cast<int>(decision) + 1);
      }
    }
  return Status::Ok();
}

AgainstAdvice BidAgainstAdvice(const TableResult& table, const BoardAdvice& advice) {
  if (table.outcome != TableOutcome::kPlayed || !table.hasContract) return AgainstAdvice::kNone;
  const SideAdvice& side = advice.sides[table.declarer == kNorth || table.declarer == kSouth ? 1 : 0];
  if (!side.asked || side.few) return AgainstAdvice::kNone;
  const BidHeight bid = HeightOf(table.contract);
  if (bid == side.advised) return AgainstAdvice::kAsAdvised;
  return bid < side.advised ? AgainstAdvice::kBelow : AgainstAdvice::kAbove;
}

}  // namespace kestro
