// Double-dummy solving of whole deals in batches with DDS's own batch call: up to
// kMaxDealsPerCall deals in one call, every declarer in the denominations asked for, on
// DDS's threads.
#pragma once

#include <span>

#include "base/status.h"
#include "library/record_writer.h"
#include "library/trick_request.h"
#include "solver/dds_library.h"

namespace kestro {

class DdsSolver {
 public:
  static constexpr int kMaxDealsPerCall = dds::kMaxTablesPerCall;

  // threads 0 lets DDS take every core (as far as memory allows).
  explicit DdsSolver(int threads) : threads_(dds::StartThreads(threads)) {}
  DdsSolver(const DdsSolver&) = delete;
  DdsSolver& operator=(const DdsSolver&) = delete;

  // The number of threads DDS actually runs.
  int threads() const { return threads_; }

  // Solves deals.size() (at most kMaxDealsPerCall) deals into tables, which must be as
  // long: every count of the denominations that request names (DDS solves all four
  // declarers of a denomination together); the other entries are left as they were. The
  // tables hold the tricks of the declarer's side, as a record does.
  Status Solve(std::span<const CardHolders> deals, std::span<TrickTable> tables,
               const TrickRequest& request = TrickRequest::Every());

 private:
  int threads_ = 1;
};

}  // namespace kestro
