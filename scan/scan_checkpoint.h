// The checkpoints of a scan, shared by the library scan deal by deal, the chunked library
// scan and the cache scan: what they report to the hooks and how a stop is taken.
#pragma once

#include <cstdint>

#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

// How often a scan reports and may be stopped: a library deal costs far more than a
// cache record, so the library checks in more often for the same pace.
constexpr int64_t kLibraryCheckpointDeals = 10;
constexpr int64_t kCacheCheckpointRecords = 40;

// A checkpoint at `deal` of a scan that ends at `lastDeal`: the hooks hear of it and of
// the watched cells changed since the last report. False, with state.stopRequested set,
// when they stop the scan.
bool ScanCheckpoint(RunState& state, ScanHooks& hooks, int64_t deal, int64_t lastDeal);

// The deals are done: the hooks hear of the deal shown last and the cells changed since
// the last checkpoint.
void ReportDealsDone(RunState& state, ScanHooks& hooks, int64_t deal, int64_t lastDeal);

}  // namespace kestro
