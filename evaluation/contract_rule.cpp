#include "evaluation/contract_rule.h"

namespace kestro {

namespace {

constexpr struct {
  ContractRule rule;
  const char* name;
} kRuleNames[] = {
    {ContractRule::kParts, "parts"},   {ContractRule::kNotrump, "notrump"},   {ContractRule::kFit, "fit"},
    {ContractRule::kSpades, "spades"}, {ContractRule::kHearts, "hearts"},     {ContractRule::kDiamonds, "diamonds"},
    {ContractRule::kClubs, "clubs"},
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

int LongestFitSuit(const Deal& deal, int pair) {
  // Suits run spades, hearts, diamonds, clubs: the first of the longest is a major
  // whenever a major ties, and otherwise the higher suit.
  int best = 0, bestLength = -1;
  for (int suit = 0; suit < kSuits; ++suit) {
    const int length = deal.lengths[pair][suit] + deal.lengths[pair + 2][suit];
    if (length > bestLength) {
      best = suit;
      bestLength = length;
    }
  }
  return best;
}

PairPlays PlaysOfPair(const Deal& deal, const ContractTables& tables, ContractRule rule, int pair) {
  PairPlays result;
  ForEachPlayOfPair(deal, tables, rule, pair, [&result](const PairPlay& play) { result.plays[result.count++] = play; });
  return result;
}

}  // namespace kestro
