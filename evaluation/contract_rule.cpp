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

}  // namespace

PairPlay PlayInDenomination(const Deal& deal, int pair, int denomination) {
  const DeclarerChoice choice = ChooseDeclarer(deal, pair, denomination);
  return {denomination, choice.seat, PartnerSeat(choice.seat), choice.tricks};
}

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

PairPlay DeclaredBy(const Deal& deal, int pair, const PairPlay& play, int seen) {
  PairPlay declared = play;
  declared.declarer = SeatOfTurnedDeal(pair, seen);
  declared.dummy = PartnerSeat(declared.declarer);
  declared.tricks = deal.Tricks(declared.declarer, play.denomination);
  return declared;
}

PairPlays PlaysOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair) {
  PairPlays result;
  ForEachPlayOfPair(deal, tables, rule, pair, [&result](const PairPlay& play) { result.plays[result.count++] = play; });
  return result;
}

}  // namespace kestro
