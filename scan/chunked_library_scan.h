// The deal loop of a library scan spread over threads. Reader threads take the deals in
// chunks, decode and evaluate them and prepare every hand's cache record and correction;
// the cache records are written (and the library hashed) chunk after chunk in deal
// order by whichever thread filled the chunk; the calling thread takes the chunks back
// in deal order, enters the hands into the tally one by one (the readers have counted
// what needs no order: the HCP frequency, the watched cells marked) and holds the
// checkpoints exactly as the one-thread loop does, and at the end cuts the cache back
// to the deals it took. So the tallies (their float sums included), the cache, the
// reports of the checkpoints and the deal a stop or a malformed record ends at are those
// of the one-thread scan, whatever the number of threads, and every hook is called on
// the calling thread only.
#pragma once

#include <cstdint>

#include "base/usable_processors.h"
#include "library/library_identity.h"
#include "base/status.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

// The threads a library scan of this run uses: state.scanThreads, 0 standing for the
// processors the process may run on, at most kMaxThreads; 1 when the library cannot be
// read by deal number (a PBN file).
int LibraryScanThreads(const RunState& state);

// Deals first..last (last within the library) with the cache open in state.cacheFile.
// Leaves state.currentDeal at the deal not evaluated (a stop, a failure) or last + 1,
// as the one-thread loop does. With a hasher (first must be 1), every deal of the
// library is fed to it in order, those after the scan's last included, so it holds the
// library's identity when the call succeeds.
Status ScanLibraryInChunks(RunState& state, ScanHooks& hooks, int64_t first, int64_t last, int threads,
                           DealHasher* hasher);

}  // namespace kestro
