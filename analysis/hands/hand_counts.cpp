#include "analysis/hands/hand_counts.h"

#include <algorithm>
#include <functional>

#include "evaluation/contract.h"
#include "evaluation/contract_rule.h"
#include "language/expression.h"

namespace kestro {

Deal DealOfGivenHands(const CardHolders& cards) {
  CardHolders whole = cards;
  int held[kSeats] = {0, 0, 0, 0};
  for (const uint8_t seat : cards)
    if (seat < kSeats) ++held[seat];
  // The cards nobody holds go to the seats short of 13, in card order.
  int seat = 0;
  for (uint8_t& holder : whole) {
    if (holder < kSeats) continue;
    while (seat < kSeats && held[seat] >= 13) ++seat;
    if (seat == kSeats) break;
    holder = static_cast<uint8_t>(seat);
    ++held[seat];
  }
  uint8_t record[kBinaryRecordLength];
  EncodeBinaryRecord(whole, TrickTable{}, record);
  Deal deal;
  DecodeBinaryRecord(record, deal);
  return deal;
}

bool StopsSuit(uint16_t ranks, int length) {
  constexpr int kAce = 0, kKing = 1, kQueen = 2, kJack = 3;
  const auto holds = [ranks](int rank) { return (ranks >> rank) & 1u; };
  return holds(kAce) || (holds(kKing) && length >= 2) || (holds(kQueen) && length >= 3) ||
         (holds(kJack) && length >= 4);
}

std::string PatternText(const std::array<int, kSuits>& pattern) {
  std::string text;
  for (int i = 0; i < kSuits; ++i) {
    if (i > 0) text += '-';
    text += std::to_string(pattern[static_cast<size_t>(i)]);
  }
  return text;
}

GivenHands GivenHandsOf(const CardHolders& cards) {
  GivenHands given;
  int held[kSeats] = {};
  for (const uint8_t seat : cards)
    if (seat < kSeats) ++held[seat];
  for (int seat = 0; seat < kSeats; ++seat)
    if (held[seat] == 13) given.seats.push_back(seat);
  for (int pair = 1; pair >= 0; --pair) {
    const bool first = held[pair] == 13, second = held[pair + 2] == 13;
    if (first && second) given.pairs.push_back(pair);
    else if (first) given.loneHands.push_back(pair);
    else if (second) given.loneHands.push_back(pair + 2);
  }
  return given;
}

std::vector<PairDescription> DescribeGivenHands(const Deal& deal, const GivenHands& given, NamedCount count) {
  std::vector<PairDescription> descriptions;
  const int within = DefaultWithin(count);
  for (const int pair : given.pairs)
    descriptions.push_back(DescribePair(count, HandCardsOf(deal, pair), HandCardsOf(deal, pair + 2), within));
  for (const int seat : given.loneHands) descriptions.push_back(DescribeHand(count, HandCardsOf(deal, seat), within));
  return descriptions;
}

HandCount CountHand(const Deal& deal, int seat) {
  HandCount hand;
  hand.seat = seat;
  hand.cards = HandCardsOf(deal, seat);
  for (const NamedCount count : kAllNamedCounts)
    hand.named[static_cast<size_t>(count)] = NamedHandValue(count, hand.cards);
  const auto& lengths = deal.lengths[seat];
  hand.shape = ShapeClassOf(lengths);
  std::copy(std::begin(lengths), std::end(lengths), hand.pattern.begin());
  std::sort(hand.pattern.begin(), hand.pattern.end(), std::greater<int>());
  hand.fiveCardMajor = HasFiveCardMajor(lengths);
  hand.singletonOrVoid = HasSingletonOrVoid(lengths);
  hand.sixCardSuit = HasSixCardSuit(lengths);
  hand.lengthPoints = LengthPoints(deal, seat);
  for (int suit = 0; suit < kSuits; ++suit) {
    const SuitText& holding = deal.hands[seat][suit];
    hand.singletonHonour |= holding.Is("K") || holding.Is("Q") || holding.Is("J");
    hand.doubletonHonour |= holding.Is("KQ") || holding.Is("KJ") || holding.Is("QJ");
    hand.stops[static_cast<size_t>(suit)] = StopsSuit(hand.cards.ranks[suit], hand.cards.lengths[suit]);
  }
  int aces = 0;
  for (int suit = 0; suit < kSuits; ++suit) aces += (hand.cards.ranks[suit] & 1u) != 0;
  hand.fourAces = aces == 4;
  hand.aceless = aces == 0;
  return hand;
}

PairCount CountPair(const Deal& deal, int pair, const std::vector<OptionSet>& combinations,
                    const std::vector<UserCount>& user) {
  PairCount counts;
  counts.pair = pair;
  const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
  for (const NamedCount count : kAllNamedCounts)
    counts.named[static_cast<size_t>(count)] = NamedPairValue(count, first, second);
  counts.longest = LongestFit(deal.lengths[pair], deal.lengths[pair + 2]);
  counts.major = LongestMajorFit(deal.lengths[pair], deal.lengths[pair + 2]);
  counts.fourFour = HasFourFourFit(deal.lengths[pair], deal.lengths[pair + 2], false);
  counts.fourFourMajor = HasFourFourFit(deal.lengths[pair], deal.lengths[pair + 2], true);
  for (int suit = 0; suit < kSuits; ++suit)
    counts.stops[static_cast<size_t>(suit)] = StopsSuit(first.ranks[suit], first.lengths[suit]) ||
                                              StopsSuit(second.ranks[suit], second.lengths[suit]);

  // The two contracts and their option parts, declared as the tallies declare them.
  const OptionSet none;
  const DeclarerChoice notrump = ChooseDeclarer(deal, pair, kNotrump);
  counts.notrump = {kNotrump, notrump.seat, PartnerSeat(notrump.seat), {}, kPatternFails};
  NotrumpCorrection(deal, none, pair, counts.notrump.dummy, counts.notrump.parts);
  counts.notrump.pattern = CheckNotrumpPattern(deal, counts.notrump.declarer, counts.notrump.dummy);
  const int trump = counts.longest.suit;
  const DeclarerChoice suit = ChooseDeclarer(deal, pair, trump);
  counts.suit = {trump, suit.seat, PartnerSeat(suit.seat), {}, kPatternFails};
  SuitCorrection(deal, none, pair, counts.suit.declarer, counts.suit.dummy, trump, counts.suit.parts);
  counts.suit.pattern = CheckSuitPattern(deal, counts.suit.declarer, trump);

  const int hcp = counts.Hcp();
  for (const OptionSet& options : combinations) {
    CombinationValue value;
    value.name = MakeOptionNames(options).optionCode;
    value.options = options;
    const auto points = [&](const ContractParts& contract) -> std::optional<int> {
      if (options[kLimitPatternOption] && contract.pattern != kPatternPasses) return std::nullopt;
      return hcp + CombineCorrection(options, contract.parts);
    };
    value.notrump = points(counts.notrump);
    value.suit = points(counts.suit);
    counts.combinations.push_back(value);
  }

  // The user's counts see the contract the pair would play.
  const int played = MajorFitOrNotrump(deal, pair);
  const DeclarerChoice declarer = ChooseDeclarer(deal, pair, played);
  const language::DealContext context{&deal, pair, declarer.seat, PartnerSeat(declarer.seat)};
  for (const UserCount& count : user) {
    UserCountValue value;
    value.name = count.name;
    language::EvaluationFault fault;
    const double result = count.expression.Evaluate(context, fault);
    if (fault) value.fault = count.expression.FaultError(fault, "these hands").Format();
    else value.value = result;
    counts.user.push_back(value);
  }
  return counts;
}

}  // namespace kestro
