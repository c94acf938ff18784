// Double-dummy solving of whole deals with DDS: all four declarers and five
// denominations of up to kMaxDealsPerCall deals in one batch call on DDS's own threads.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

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

// Par of a solved deal, from DDS's par search on its trick table: for each side as the
// side that opens the bidding ([0] North-South, [1] East-West), the par score from
// North-South's view and the contracts that reach it, as DDS writes them ("4S-NS",
// "5Hx-EW-2"). nsVulnerable and ewVulnerable give the vulnerability.
struct ParResult {
  int score[2] = {0, 0};
  std::vector<std::string> contracts[2];
};
Status SolvePar(const TrickTable& table, bool nsVulnerable, bool ewVulnerable, ParResult& result);

}  // namespace kestro
