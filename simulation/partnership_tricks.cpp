/*
 * Counts how many tricks a partnership takes over many deals and turns the counts into the
 * prospects of a contract. The tricks PartnershipRequest names must be solved before a deal goes
 * to Add. OddsOf then reads the counts through Share and weights each possible score by how often
 * its trick total came up.
 */
#include "simulation/partnership_tricks.h"

#include "analysis/decisions/decision.h"
#include "analysis/decisions/duplicate_score.h"
#include "evaluation/contract.h"

namespace kestro::simulation {

TrickRequest PartnershipRequest(int seat) {
  TrickRequest request;
  for (int d = kNotrump; d < kSuits; ++d) {
    request.Add(seat, d);
    request.Add(PartnerSeat(seat), d);
  }
  return request;
}

void PartnershipTricks::Add(const Deal& deal) {
  ++deals;
  for (int d = kNotrump; d < kSuits; ++d) ++counts[DenominationIndex(d)][ChooseDeclarer(deal, pair, d).tricks];
}

double PartnershipTricks::Share(int denomination, int tricks) const {
  return deals > 0 ? static_cast<double>(counts[DenominationIndex(denomination)][tricks]) / static_cast<double>(deals) : 0;
}

double PartnershipTricks::Mean(int denomination) const {
  double sum = 0;
  for (int t = 0; t < kTrickRows; ++t) sum += t * Share(denomination, t);
  return sum;
}

// Six hearts is weighed against four, six clubs against five, and a one-level bid gives 0.
int LowerLevel(int level, int denomination) {
  const int game = denomination == kNotrump ? 3 : denomination <= 1 ? 4 : 5;
  if (level == 7) return 6;
  if (level == 6) return game;
  return level - 1;
}

ContractOdds OddsOf(const PartnershipTricks& tricks, int level, int denomination, bool vulnerable) {
  ContractOdds odds;
  odds.level = level;
  odds.denomination = denomination;
  odds.lowerLevel = LowerLevel(level, denomination);
  // Without deals only the contract and its lower level are filled in.
  if (tricks.deals == 0) return odds;
  for (int t = 0; t < kTrickRows; ++t) {
    const double share = tricks.Share(denomination, t);
    if (share == 0) continue;
    // With four spades not vulnerable, ten tricks in 60 of 100 deals and nine in 40 give makes 0.6
    // and score 0.6 * 420 - 0.4 * 50 = 232.
    if (t >= level + 6) odds.makes += share;
    odds.score += share * DuplicateScore(level, denomination, vulnerable, t);
    if (odds.lowerLevel > 0) {
      odds.lowerScore += share * DuplicateScore(odds.lowerLevel, denomination, vulnerable, t);
      odds.imps += share * ContractGain(level, odds.lowerLevel, denomination, vulnerable, Scoring::kImps, t);
      odds.matchpoints +=
          share * ContractGain(level, odds.lowerLevel, denomination, vulnerable, Scoring::kMatchpoints, t);
    }
  }
  odds.interval = WilsonInterval(odds.makes, static_cast<double>(tricks.deals));
  return odds;
}

}  // namespace kestro::simulation
