#include "tools/makelib/dds_solver.h"

#include <dds/dll.h>

#include <string>

#include "tools/makelib/dds_numbering.h"

namespace kestro {
using dds_numbering::DdsHand;
using dds_numbering::DdsStrain;
using dds_numbering::RankBit;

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

}  // namespace kestro
