// The checkpoint of a library scan, shared by the one-thread loop and the chunked one:
// the table hears of the cells marked since the last checkpoint, the interface runs its
// events, a stop is seen and a closed table is offered again.
#pragma once

#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

// Tells the window about every table cell marked since the last checkpoint.
void FlushTableMarks(RunState& state, ScanHooks& hooks);

// The common part of both checkpoints after the label is set: events, stop, re-show.
// False when a stop was asked for.
bool ScanCheckpoint(RunState& state, ScanHooks& hooks);

}  // namespace kestro
