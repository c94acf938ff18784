/*
 * Builds the display text of a par result: the list function calls the single-contract function
 * for each of the first count entries and joins the pieces.
 */
#include "evaluation/par.h"

namespace kestro {

std::string ParContractText(const ParContract& contract) {
  static constexpr const char* kStrains[kDenominations] = {"NT", "S", "H", "D", "C"};
  std::string text = std::to_string(contract.level) + kStrains[DenominationIndex(contract.denomination)];
  // Undertricks are tested first, so 2 gives "X-2" whatever overtricks holds; a contract made
  // exactly gets no suffix.
  if (contract.Sacrifice()) text += "X-" + std::to_string(contract.undertricks);
  else if (contract.overtricks > 0) text += "+" + std::to_string(contract.overtricks);
  text += " by ";
  const int first = contract.northSouth ? kNorth : kWest, second = contract.northSouth ? kSouth : kEast;
  // With northSouth set, declarers 0b0010 has only North's bit and gives "N"; 0b1010 gives "NS",
  // as does an empty mask.
  const bool both = ((contract.declarers >> first) & 1u) && ((contract.declarers >> second) & 1u);
  if (both || contract.declarers == 0) text += contract.northSouth ? "NS" : "EW";
  else text += "WNES"[(contract.declarers >> first) & 1u ? first : second];
  return text;
}

std::string ParContractsText(const Par& par) {
  if (par.PassedOut()) return "Pass";
  std::string text;
  for (int k = 0; k < par.count; ++k) {
    if (k > 0) text += "; ";
    text += ParContractText(par.contracts[static_cast<size_t>(k)]);
  }
  return text;
}

}  // namespace kestro
