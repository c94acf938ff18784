// Double-dummy solving of whole deals with DDS: all four declarers and five
// denominations of up to kMaxDealsPerCall deals in one batch call on DDS's own threads.
#pragma once

#include <memory>
#include <span>

#include "library/record_writer.h"
#include "base/status.h"

namespace kestro {

class DdsSolver {
 public:
  // DDS solves at most this many deals per call when all five denominations are asked for.
  static constexpr int kMaxDealsPerCall = 32;

  // threads 0 lets DDS take every core (as far as memory allows).
  explicit DdsSolver(int threads);
  ~DdsSolver();
  DdsSolver(const DdsSolver&) = delete;
  DdsSolver& operator=(const DdsSolver&) = delete;

  // The number of threads DDS actually runs.
  int threads() const { return threads_; }

  // Solves deals.size() (at most kMaxDealsPerCall) whole deals into tables, which must
  // be as long. The tables hold the tricks of the declarer's side, as a record does.
  Status Solve(std::span<const CardHolders> deals, std::span<TrickTable> tables);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
  int threads_ = 1;
};

}  // namespace kestro
