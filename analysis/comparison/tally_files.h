// The tally files of the option combinations of a comparison, each written exactly as a
// scan with those options writes it (DataFiles/<ResultKey>.dat), and HCPfreq.dat as a
// scan writes it, so the program can show any combination at once.
#pragma once

#include <filesystem>

#include "analysis/comparison/comparison.h"
#include "base/status.h"
#include "scan/run_state.h"

namespace kestro {

// Refuses (writing nothing) a stopped run and one whose counts are no longer exact.
// Each file is written whole; `threads` write them side by side (most of the time is
// the wait for the disk). HCPfreq.dat last, by the rule of a scan: written when missing,
// rewritten when result.hcpFrequency counts more deals than it holds, never of no deal.
Status WriteCombinationTallies(const std::filesystem::path& folder, const ComparisonResult& result,
                               Language language = Language::kEnglish, int threads = 1);

// The same in a run whose start-up steps have been made, leaving DataFiles tied to its
// library as a scan leaves it: after a pass over the library the record beside the
// cache names that library first (the results of another library are moved aside, see
// RecordResultsLibrary); after a pass over the cache the record stays as start-up left
// it, as after a cache scan.
Status WriteRunTallies(RunState& run, const ComparisonResult& result, int threads = 1);

}  // namespace kestro
