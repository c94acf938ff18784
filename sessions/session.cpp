/*
 * Writes a contract in short form and gives its score from North-South's side, leaving the points
 * themselves to DuplicateScore.
 */
#include "sessions/session.h"

namespace kestro {

std::string BidContractText(const BidContract& contract) {
  static constexpr const char* kStrains[kDenominations] = {"NT", "S", "H", "D", "C"};
  // The strains are listed in DenominationIndex order, notrump first, so the stored denomination
  // cannot index them directly.
  std::string text = std::to_string(contract.level) + kStrains[DenominationIndex(contract.denomination)];
  if (contract.doubling == Doubling::kDoubled) text += "X";
  if (contract.doubling == Doubling::kRedoubled) text += "XX";
  return text;
}

int NorthSouthScore(const BidContract& contract, int declarer, int tricks, Vulnerability vulnerability) {
  const int score = DuplicateScore(contract.level, contract.denomination, contract.doubling,
                                   IsVulnerable(vulnerability, declarer), tricks);
  return declarer == kNorth || declarer == kSouth ? score : -score;
}

}  // namespace kestro
