#include "analysis/comparison/library_hands.h"

#include "base/number_text.h"
#include "evaluation/contract_rule.h"
#include "evaluation/pair_hands.h"

namespace kestro::comparison {

bool HandTaker::TakeDeal(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named,
                         UnitHands& hands, Status& failure) {
  EvaluateDeal(deal, contracts);
  if (!population) {
    AddHands(deal, dealNumber, named, hands);
    return true;
  }
  return AddPopulationHands(deal, dealNumber, named, hands, failure);
}

void HandTaker::AddHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named,
                         UnitHands& unit) {
  HandBuffer& buffer = unit.buffer;
  const int slots = static_cast<int>(named.size());
  // Copies of a deal (up to the symmetries of its double-dummy results) share a fold.
  const CanonicalKey key = CanonicalDealKey(deal);
  buffer.keys.push_back(key);
  const uint8_t fold = static_cast<uint8_t>(FoldOfKey(key));
  const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
  ++unit.hcpFrequency[deal.Hcp(kWest) + deal.Hcp(kEast)];
  for (int pair = 0; pair < 2; ++pair) {
    int16_t values[kNamedCounts]{};
    bool valuesReady = slots == 0;
    ForEachHandOfPair(deal, contracts, ContractRule::kParts, pair, [&](const PairHand& hand) {
      if (!valuesReady) {
        const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
        NamedPairValues(named.data(), slots, first, second, values);
        valuesReady = true;
      }
      buffer.words.push_back(CacheWordOf(hand));
      buffer.folds.push_back(fold);
      buffer.deals.push_back(dealIndex);
      buffer.named.insert(buffer.named.end(), values, values + slots);
    });
  }
}

bool HandTaker::AddPopulationHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named,
                                   UnitHands& unit, Status& failure) {
  HandBuffer& buffer = unit.buffer;
  const int namedSlots = static_cast<int>(named.size());
  const int userSlots = static_cast<int>(userCounts->size());
  // Copies of a deal (up to the symmetries of its double-dummy results) share a fold.
  const CanonicalKey key = CanonicalDealKey(deal);
  buffer.keys.push_back(key);
  const uint8_t fold = static_cast<uint8_t>(FoldOfKey(key));
  const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
  language::EvaluationFault fault;
  ++unit.hcpFrequency[deal.Hcp(kWest) + deal.Hcp(kEast)];
  for (int pair = 0; pair < 2; ++pair) {
    const PairHands hands = HandsOfPair(deal, contracts, population->rule, pair);
    int16_t values[kNamedCounts + kMaxUserCounts]{};
    bool namedDone = false;
    // Whether the condition's verdict is known for the pair (it names no contract seat
    // and was met by an earlier play); the same for each count's value.
    bool admitted = false;
    bool valueKnown[kMaxUserCounts]{};
    for (const PairHand& hand : hands) {
      const PairPlay& play = hand.play;
      if (!admitted && !population->Admits(deal, pair, play.declarer, play.dummy, fault)) {
        if (fault) {
          failure = Status::Error(population->condition->FaultError(fault, DealAndPair(dealNumber, pair)).Format());
          return false;
        }
        continue;
      }
      admitted = population->condition && !population->condition->UsesContractSeats();
      if (!namedDone && namedSlots > 0) {
        const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
        NamedPairValues(named.data(), namedSlots, first, second, values);
      }
      namedDone = true;
      for (int u = 0; u < userSlots; ++u) {
        if (valueKnown[u]) continue;
        const language::Expression& expression = (*userCounts)[static_cast<size_t>(u)].expression;
        const double value =
            expression.Evaluate(language::DealContext{&deal, pair, play.declarer, play.dummy}, fault);
        if (fault) {
          failure = Status::Error(expression.FaultError(fault, DealAndPair(dealNumber, pair)).Format());
          return false;
        }
        values[namedSlots + u] = static_cast<int16_t>(UserCountUnits(value));
        valueKnown[u] = !expression.UsesContractSeats();
      }
      buffer.words.push_back(CacheWordOf(hand));
      buffer.folds.push_back(fold);
      buffer.deals.push_back(dealIndex);
      buffer.named.insert(buffer.named.end(), values, values + namedSlots + userSlots);
    }
  }
  return true;
}

void HandTaker::FindRecordDeal(const Deal& deal, int64_t dealNumber, HandBuffer& buffer) {
  EvaluateDeal(deal, contracts);
  buffer.keys.push_back(CanonicalDealKey(deal));
  const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
  // A scan records each hand the tallies take.
  for (int pair = 0; pair < 2; ++pair) {
    const int records = PlaysOfPair(deal, contracts, ContractRule::kParts, pair).count;
    for (int r = 0; r < records; ++r) buffer.deals.push_back(dealIndex);
  }
}

std::string HandTaker::DealAndPair(int64_t dealNumber, int pair) {
  return "deal " + IntToText(dealNumber) + (pair == 0 ? ", pair West-East" : ", pair North-South");
}

}  // namespace kestro::comparison
