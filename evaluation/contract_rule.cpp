#include "evaluation/contract_rule.h"

#include "evaluation/hand_shape.h"

namespace kestro {

namespace {

constexpr struct {
  ContractRule rule;
  const char* name;
} kRuleNames[] = {
    {ContractRule::kParts, "parts"},   {ContractRule::kNotrump, "notrump"},   {ContractRule::kFit, "fit"},
    {ContractRule::kSpades, "spades"}, {ContractRule::kHearts, "hearts"},     {ContractRule::kDiamonds, "diamonds"},
    {ContractRule::kClubs, "clubs"},   {ContractRule::kMajorOrNotrump, "major-or-notrump"},
};

PairPlay PlayIn(const Deal& deal, int pair, int denomination) {
  const DeclarerChoice choice = ChooseDeclarer(deal, pair, denomination);
  return {denomination, choice.seat, PartnerSeat(choice.seat), choice.tricks};
}

}  // namespace

const char* ContractRuleName(ContractRule rule) {
  for (const auto& entry : kRuleNames)
    if (entry.rule == rule) return entry.name;
  return "parts";
}

std::optional<ContractRule> ParseContractRule(std::string_view text) {
  for (const auto& entry : kRuleNames)
    if (text == entry.name) return entry.rule;
  return std::nullopt;
}

std::string ContractRuleList() {
  std::string list;
  for (int i = 0; i < kContractRules; ++i) {
    if (i > 0) list += i + 1 == kContractRules ? " or " : ", ";
    list += ContractRuleName(kAllContractRules[i]);
  }
  return list;
}

int LongestFitSuit(const Deal& deal, int pair) { return LongestFitOfPair(deal, pair).suit; }

int MajorFitOrNotrump(const Deal& deal, int pair) {
  const Fit major = LongestMajorFit(deal.lengths[pair], deal.lengths[pair + 2]);
  return major.length >= kMajorFit ? major.suit : kNotrump;
}

PairPlays PlaysOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair) {
  PairPlays result;
  const auto add = [&result](const PairPlay& play) { result.plays[result.count++] = play; };
  switch (rule) {
    case ContractRule::kParts: {
      const TallyChoice choice = ChooseTallies(tables, pair);
      if (choice.notrump) {
        const DenominationRow& row = tables.Row(pair, kNotrump);
        add({kNotrump, row.declarer, PartnerSeat(row.declarer), row.tricks});
      }
      if (choice.suit) {
        const int trump = tables.pairContract[pair].denomination;
        const DenominationRow& row = tables.Row(pair, trump);
        add({trump, row.declarer, PartnerSeat(row.declarer), row.tricks});
      }
      break;
    }
    case ContractRule::kNotrump: add(PlayIn(deal, pair, kNotrump)); break;
    case ContractRule::kFit: add(PlayIn(deal, pair, LongestFitSuit(deal, pair))); break;
    case ContractRule::kSpades: add(PlayIn(deal, pair, 0)); break;
    case ContractRule::kHearts: add(PlayIn(deal, pair, 1)); break;
    case ContractRule::kDiamonds: add(PlayIn(deal, pair, 2)); break;
    case ContractRule::kClubs: add(PlayIn(deal, pair, 3)); break;
    case ContractRule::kMajorOrNotrump: add(PlayIn(deal, pair, MajorFitOrNotrump(deal, pair))); break;
  }
  return result;
}

}  // namespace kestro
