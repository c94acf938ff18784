#include "tools/makelib/dds_solver.h"

#include <dds/dll.h>

#include <string>

namespace kestro {
namespace {

// DDS numbers the hands North 0, East 1, South 2, West 3, and the denominations
// spades 0, hearts 1, diamonds 2, clubs 3, notrump 4.
constexpr int DdsHand(int seat) { return (seat + 3) % 4; }
constexpr int DdsStrain(int denominationIndex) { return denominationIndex == 0 ? 4 : denominationIndex - 1; }

// A holding is a mask of rank bits: the two is bit 2, the ace bit 14.
constexpr unsigned RankBit(int rank) { return 1u << (14 - rank); }

}  // namespace

struct DdsSolver::Buffers {
  ddTableDeals deals{};
  ddTablesRes results{};
  allParResults par{};
};

DdsSolver::DdsSolver(int threads) : buffers_(std::make_unique<Buffers>()) {
  SetMaxThreads(threads);
  DDSInfo info{};
  GetDDSInfo(&info);
  threads_ = info.noOfThreads > 0 ? info.noOfThreads : 1;
}

DdsSolver::~DdsSolver() = default;

Status DdsSolver::Solve(std::span<const CardHolders> deals, std::span<TrickTable> tables) {
  if (deals.size() > static_cast<size_t>(kMaxDealsPerCall) || tables.size() != deals.size())
    return Status::Error("internal error: wrong batch size for the solver");
  if (deals.empty()) return Status::Ok();
  Buffers& b = *buffers_;
  b.deals.noOfTables = static_cast<int>(deals.size());
  for (size_t k = 0; k < deals.size(); ++k) {
    auto& cards = b.deals.deals[k].cards;
    for (auto& hand : cards)
      for (unsigned& holding : hand) holding = 0;
    for (int suit = 0; suit < kSuits; ++suit)
      for (int rank = 0; rank < 13; ++rank) cards[DdsHand(deals[k][CardIndex(suit, rank)])][suit] |= RankBit(rank);
  }
  int everyDenomination[DDS_STRAINS] = {0, 0, 0, 0, 0};
  const int code = CalcAllTables(&b.deals, -1, everyDenomination, &b.results, &b.par);
  if (code != RETURN_NO_FAULT) {
    char text[80] = {};
    ErrorMessage(code, text);
    return Status::Error("DDS failed: " + std::string(text) + " (code " + std::to_string(code) + ")");
  }
  for (size_t k = 0; k < deals.size(); ++k) {
    const auto& solved = b.results.results[k].resTable;
    for (int seat = 0; seat < kSeats; ++seat)
      for (int d = 0; d < kDenominations; ++d)
        tables[k].tricks[seat][d] = static_cast<uint8_t>(solved[DdsStrain(d)][DdsHand(seat)]);
  }
  return Status::Ok();
}

Status SolvePar(const TrickTable& table, bool nsVulnerable, bool ewVulnerable, ParResult& result) {
  ddTableResults tricks{};
  for (int seat = 0; seat < kSeats; ++seat)
    for (int d = 0; d < kDenominations; ++d) tricks.resTable[DdsStrain(d)][DdsHand(seat)] = table.tricks[seat][d];
  // DDS's vulnerability: 0 none, 1 both, 2 North-South, 3 East-West.
  const int vulnerable = nsVulnerable ? (ewVulnerable ? 1 : 2) : (ewVulnerable ? 3 : 0);
  parResultsDealer sides[2]{};
  const int code = SidesPar(&tricks, sides, vulnerable);
  if (code != RETURN_NO_FAULT) {
    char text[80] = {};
    ErrorMessage(code, text);
    return Status::Error("DDS failed: " + std::string(text) + " (code " + std::to_string(code) + ")");
  }
  for (int side = 0; side < 2; ++side) {
    // DDS gives each side's par from the view of the side that opens.
    result.score[side] = side == 0 ? sides[side].score : -sides[side].score;
    result.contracts[side].clear();
    for (int k = 0; k < sides[side].number && k < 10; ++k) result.contracts[side].emplace_back(sides[side].contracts[k]);
  }
  return Status::Ok();
}

}  // namespace kestro
