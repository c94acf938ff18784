// The JSON report of a comparison: the library (name, size in bytes, deals), where the
// hands came from, and for every count and contract kind its measures and its success
// rows, in the names and units of the two CSV files:
//
// {"library": {"name": "Library.bin", "bytes": 2600000, "deals": 100000},
//  "source": "library" | "cache", "deals_read": 100000, "cache_records": 0,
//  "interval": "95% Wilson score interval; ...",
//  "p50_interval": "delta method ...",
//  "counts": [{"count": "(DL)", "kinds": [{"kind": "notrump", "hands": ..., "r": ...,
//     "rmse": ..., "logloss": ..., "brier": ..., "p50": ..., "p50_low": ..., "p50_high": ...,
//     "rows": [{"target": 8, "points": 20, "hands": ..., "weighted_hands": ...,
//               "successes": ..., "rate": ..., "wilson_low": ..., "wilson_high": ...}, ...]},
//     {"kind": "suit", ...}]}, ...]}
//
// An unknown measure is null.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "analysis/comparison/comparison.h"
#include "base/status.h"

namespace kestro {

inline const char kIntervalNote[] =
    "95% Wilson score intervals; for weighted tallies (the option combinations) the number of hands is the "
    "effective number (sum of weights)^2 / (sum of squared weights)";
inline const char kFiftyPercentNote[] =
    "p50: the count at which the game target succeeds half the time, from a maximum-likelihood logistic fit; "
    "its 95% interval by the delta method";

std::string FormatJsonReport(const ComparisonResult& result, int64_t libraryBytes);
Status WriteJsonReport(const std::filesystem::path& path, const ComparisonResult& result, int64_t libraryBytes);

}  // namespace kestro
