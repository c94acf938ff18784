#include "analysis/comparison/library_hands.h"

#include "base/number_text.h"
#include "evaluation/contract_rule.h"
#include "evaluation/pair_hands.h"

namespace kestro::comparison {

template <typename PerDeal>
void LibraryWorker::ReadDeals(int libraryKind, int64_t first, int64_t last, PerDeal perDeal) {
  buffer.Clear();
  status = Status::Ok();
  for (int64_t dealNumber = first; dealNumber <= last; ++dealNumber) {
    status = ReadAndEvaluateDeal(library, libraryKind, dealNumber, deal, contracts);
    if (!status) return;
    perDeal(dealNumber);
    if (!status) return;
  }
}

void LibraryWorker::Evaluate(int libraryKind, int64_t first, int64_t last, const std::vector<NamedCount>& named) {
  ReadDeals(libraryKind, first, last, [&](int64_t dealNumber) {
    if (population) AddPopulationHands(deal, dealNumber, named);
    else AddHands(deal, dealNumber, named);
  });
  if (status) buffer.split.Split(buffer.words);
}

void LibraryWorker::Evaluate(const Deal* deals, int64_t first, int64_t count, const std::vector<NamedCount>& named) {
  buffer.Clear();
  status = Status::Ok();
  for (int64_t i = 0; i < count; ++i) {
    EvaluateDeal(deals[i], contracts);
    if (population) {
      AddPopulationHands(deals[i], first + i, named);
      if (!status) return;
    } else {
      AddHands(deals[i], first + i, named);
    }
  }
  buffer.split.Split(buffer.words);
}

void LibraryWorker::AddHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named) {
  const int slots = static_cast<int>(named.size());
  // Copies of a deal (up to the symmetries of its double-dummy results) share a fold.
  const CanonicalKey key = CanonicalDealKey(deal);
  buffer.keys.push_back(key);
  const uint8_t fold = static_cast<uint8_t>(FoldOfKey(key));
  const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
  ++hcpFrequency[deal.Hcp(kWest) + deal.Hcp(kEast)];
  for (int pair = 0; pair < 2; ++pair) {
    const PairHands hands = HandsOfPair(deal, contracts, ContractRule::kParts, pair);
    if (hands.count == 0) continue;
    int16_t values[kNamedCounts]{};
    if (slots > 0) {
      const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
      NamedPairValues(named.data(), slots, first, second, values);
    }
    for (const PairHand& hand : hands) {
      buffer.words.push_back(CacheWordOf(hand));
      buffer.folds.push_back(fold);
      buffer.deals.push_back(dealIndex);
      buffer.named.insert(buffer.named.end(), values, values + slots);
    }
  }
}

void LibraryWorker::AddPopulationHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named) {
  const int namedSlots = static_cast<int>(named.size());
  const int userSlots = static_cast<int>(userCounts->size());
  // Copies of a deal (up to the symmetries of its double-dummy results) share a fold.
  const CanonicalKey key = CanonicalDealKey(deal);
  buffer.keys.push_back(key);
  const uint8_t fold = static_cast<uint8_t>(FoldOfKey(key));
  const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
  language::EvaluationFault fault;
  ++hcpFrequency[deal.Hcp(kWest) + deal.Hcp(kEast)];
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
          status = Status::Error(population->condition->FaultError(fault, DealAndPair(dealNumber, pair)).Format());
          return;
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
          status = Status::Error(expression.FaultError(fault, DealAndPair(dealNumber, pair)).Format());
          return;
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
}

void LibraryWorker::FindRecordDeals(int libraryKind, int64_t first, int64_t last) {
  ReadDeals(libraryKind, first, last, [&](int64_t dealNumber) {
    buffer.keys.push_back(CanonicalDealKey(deal));
    const uint32_t dealIndex = static_cast<uint32_t>(dealNumber - 1);
    // A scan records each hand the tallies take.
    for (int pair = 0; pair < 2; ++pair) {
      const int records = PlaysOfPair(deal, contracts, ContractRule::kParts, pair).count;
      for (int r = 0; r < records; ++r) buffer.deals.push_back(dealIndex);
    }
  });
}

std::string LibraryWorker::DealAndPair(int64_t dealNumber, int pair) {
  return "deal " + IntToText(dealNumber) + (pair == 0 ? ", pair West-East" : ", pair North-South");
}

}  // namespace kestro::comparison
