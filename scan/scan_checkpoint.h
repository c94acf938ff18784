// The checkpoint of a library scan, shared by the one-thread loop and the chunked one:
// the table hears of the cells marked since the last checkpoint, the interface runs its
// events, a stop is seen and a closed table is offered again.
#pragma once

#include <cstdint>

#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

// How often a scan hands control to the interface: a library deal costs far more than
// a cache record, so the library checks in more often for the same pace.
constexpr int64_t kLibraryCheckpointDeals = 10;
constexpr int64_t kCacheCheckpointRecords = 40;

// Tells the window about every table cell marked since the last checkpoint.
void FlushTableMarks(RunState& state, ScanHooks& hooks);

// The common part of both checkpoints after the label is set: events, stop, re-show.
// False when a stop was asked for.
bool ScanCheckpoint(RunState& state, ScanHooks& hooks);

}  // namespace kestro
