/*
 * Passes one batch to dds::SolveTables and turns a non-zero code into an error Status with DDS's
 * text. A wrong batch size is refused before any solving.
 */
#include "solver/dds_solver.h"

namespace kestro {

Status DdsSolver::Solve(std::span<const CardHolders> deals, std::span<TrickTable> tables, const TrickRequest& request) {
  if (deals.size() > static_cast<size_t>(kMaxDealsPerCall) || tables.size() != deals.size())
    return Status::Error("internal error: wrong batch size for the solver");
  if (const int code = dds::SolveTables(deals, request, tables); code != 0) return Status::Error(dds::ErrorText(code));
  return Status::Ok();
}

}  // namespace kestro
