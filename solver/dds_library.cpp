/*
 * Translates between this program's cards, seats and denominations and DDS's own numbering, and
 * calls DDS to solve deals and to find par. Inputs pass through DdsHand, DdsStrain and FillHands
 * on the way in. Solved tables are read back through the same two index functions, so a result
 * lands under the seat and denomination it was asked for. The solving and par calls return 0 or a
 * non-zero code, which ErrorText turns into words. The batch buffers live for one call, while the
 * thread setting made by StartThreads belongs to the whole process.
 */
#include "solver/dds_library.h"

#include <dds/dll.h>

#include <algorithm>
#include <memory>

namespace kestro::dds {
namespace {

// West 0 becomes 3, North 1 becomes 0, East 2 becomes 1 and South 3 becomes 2. SetParSeats undoes
// this with (ddsSeats + 1) % kSeats, so the two must change together.
constexpr int DdsHand(int seat) { return (seat + 3) % 4; }
// Notrump moves from first to last (0 to 4) and each suit moves down by one, so spades 1 becomes 0
// and clubs 4 becomes 3.
constexpr int DdsStrain(int denominationIndex) { return denominationIndex == 0 ? 4 : denominationIndex - 1; }

// A holding is a mask of rank bits: the two is bit 2, the ace bit 14.
constexpr unsigned RankBit(int rank) { return 1u << (14 - rank); }

// Ranks count down from the ace: rank 0 sets bit 14 and rank 12, the two, sets bit 2. The holdings
// are cleared first because the cards are added with |=, which would keep bits already there.
void FillHands(const CardHolders& cards, unsigned (&hands)[DDS_HANDS][DDS_SUITS]) {
  for (auto& hand : hands)
    for (unsigned& holding : hand) holding = 0;
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) hands[DdsHand(cards[CardIndex(suit, rank)])][suit] |= RankBit(rank);
}

// DDS numbers vulnerability none 0, both 1, North-South 2, East-West 3.
constexpr int DdsVulnerable(Vulnerability vulnerability) {
  switch (vulnerability) {
    case Vulnerability::kNone: return 0;
    case Vulnerability::kAll: return 1;
    case Vulnerability::kNorthSouth: return 2;
    case Vulnerability::kEastWest: return 3;
  }
  // A value that the switch does not list counts as nobody vulnerable.
  return 0;
}

// DDS's seats of a par contract, N E S W and 4 NS, 5 EW: the declaring side and the
// seats of it that reach the score.
void SetParSeats(int ddsSeats, ParContract& contract) {
  if (ddsSeats >= 4) {
    contract.northSouth = ddsSeats == 4;
    contract.declarers = contract.northSouth ? (1u << kNorth | 1u << kSouth) : (1u << kWest | 1u << kEast);
    return;
  }
  // A single declarer: DDS's West 3 gives seat 0 and mask 1, its North 0 gives seat 1 and mask 2.
  const int seat = (ddsSeats + 1) % kSeats;
  contract.northSouth = seat == kNorth || seat == kSouth;
  contract.declarers = static_cast<uint8_t>(1u << seat);
}

// DDS's batch buffers, some 50 kB: made for each call, which solves for far longer.
struct TableBuffers {
  ddTableDeals deals{};
  ddTablesRes results{};
  allParResults par{};
};

}  // namespace

bool Available() { return true; }

std::string Version() {
  DDSInfo info{};
  GetDDSInfo(&info);
  return info.versionString;
}

std::string MissingText() { return {}; }

int StartThreads(int threads) {
  // The number asked for is only a request, so the count actually in use is read back from DDS and
  // reported as at least 1.
  SetMaxThreads(threads);
  DDSInfo info{};
  GetDDSInfo(&info);
  return info.noOfThreads > 0 ? info.noOfThreads : 1;
}

int SolveDeclarers(const CardHolders& cards, int denominationIndex, unsigned declarers, int thread,
                   uint8_t (&tricks)[kSeats]) {
  deal board{};
  board.trump = DdsStrain(denominationIndex);
  FillHands(cards, board.remainCards);
  for (int seat = 0; seat < kSeats; ++seat) {
    // Seats outside the mask are not searched and their entries in tricks keep the caller's
    // values.
    if (((declarers >> seat) & 1u) == 0) continue;
    board.first = DdsHand((seat + 1) % kSeats);  // the declarer's left-hand opponent leads
    futureTricks future{};
    const int code = SolveBoard(board, -1, 1, 1, &future, thread);
    // The first failure ends the call; seats solved before it have already been written to tricks.
    if (code != RETURN_NO_FAULT) return code;
    // DDS scores the side on lead, here the defenders: if they take 4 tricks, the declarer's side
    // is given 13 - 4 = 9.
    tricks[seat] = static_cast<uint8_t>(13 - future.score[0]);
  }
  return 0;
}

int SolveTables(std::span<const CardHolders> deals, const TrickRequest& request, std::span<TrickTable> tables) {
  // Both sizes are checked before anything is written, because the loops below index deals, tables
  // and DDS's fixed arrays with the same k.
  if (deals.size() > static_cast<size_t>(kMaxTablesPerCall) || tables.size() != deals.size())
    return RETURN_TOO_MANY_TABLES;
  if (deals.empty() || request.Empty()) return 0;
  const auto owned = std::make_unique<TableBuffers>();
  TableBuffers& buffers = *owned;
  buffers.deals.noOfTables = static_cast<int>(deals.size());
  for (size_t k = 0; k < deals.size(); ++k) FillHands(deals[k], buffers.deals.deals[k].cards);
  // DDS's filter: 1 leaves a strain out.
  int filter[DDS_STRAINS];
  // A denomination is solved as soon as one declarer in it is wanted. The filter is indexed by
  // DDS's strain, so notrump's flag goes to place 4.
  for (int d = 0; d < kDenominations; ++d) filter[DdsStrain(d)] = request.declarers[d] == 0 ? 1 : 0;
  const int code = CalcAllTables(&buffers.deals, -1, filter, &buffers.results, &buffers.par);
  if (code != RETURN_NO_FAULT) return code;
  for (size_t k = 0; k < deals.size(); ++k) {
    const auto& solved = buffers.results.results[k].resTable;
    for (int d = 0; d < kDenominations; ++d) {
      if (request.declarers[d] == 0) continue;
      for (int seat = 0; seat < kSeats; ++seat)
        tables[k].tricks[seat][d] = static_cast<uint8_t>(solved[DdsStrain(d)][DdsHand(seat)]);
    }
  }
  return 0;
}

int DealerPar(const TrickTable& tricks, int dealer, Vulnerability vulnerability, Par& par) {
  // The table is rebuilt in DDS's order, strain first and then hand, while a TrickTable is indexed
  // by seat first.
  ddTableResults table{};
  for (int d = 0; d < kDenominations; ++d)
    for (int seat = 0; seat < kSeats; ++seat) table.resTable[DdsStrain(d)][DdsHand(seat)] = tricks.tricks[seat][d];
  parResultsMaster result{};
  const int code = DealerParBin(&table, &result, DdsHand(dealer), DdsVulnerable(vulnerability));
  if (code != RETURN_NO_FAULT) return code;
  // Reset only after DDS has succeeded, so a failed call leaves the caller's par as it was.
  par = Par();
  par.scoreNorthSouth = result.score;
  // A deal passed out has a score of 0 and no contract worth naming.
  par.count = result.score == 0 ? 0 : std::clamp(result.number, 0, static_cast<int>(par.contracts.size()));
  for (int k = 0; k < par.count; ++k) {
    const contractType& from = result.contracts[k];
    ParContract& contract = par.contracts[static_cast<size_t>(k)];
    contract.level = from.level;
    // DDS puts notrump at 0 and the suits from 1 here, unlike the strain numbers used for solving,
    // so DdsStrain cannot be used to convert back.
    contract.denomination = from.denom == 0 ? kNotrump : from.denom - 1;
    contract.overtricks = from.overTricks;
    contract.undertricks = from.underTricks;
    SetParSeats(from.seats, contract);
  }
  return 0;
}

std::string ErrorText(int code) {
  char text[80] = {};
  ErrorMessage(code, text);
  return "DDS failed: " + std::string(text) + " (code " + std::to_string(code) + ")";
}

}  // namespace kestro::dds
