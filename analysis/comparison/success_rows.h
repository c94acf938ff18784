// Success rates by points value, one row per count, contract kind, target and value,
// with a 95% Wilson interval, and the CSV file that lists them:
//
//   count,kind,target,points,hands,weighted_hands,successes,rate,wilson_low,wilson_high
//
// count    the option code ("(none)", "(DL)", ...) or the evaluation's name ("HCP", ...)
// kind     notrump or suit
// target   the least tricks that count as success: notrump 8, 9, 12; suit 9, 10, 11
// points   the count's value (whole for the option combinations)
// hands    hands counted at that value, each once
// weighted_hands, successes
//          for an option combination the hands as its tally holds them (each weighted
//          cell rounded, as the tally file keeps it) and those that took at least target
//          tricks; for an evaluation the plain numbers
// rate     successes / weighted_hands, for a combination exactly the program's success
//          probability of that column, written as the shortest text that reads back as
//          the same 32-bit number
// wilson_low, wilson_high
//          the 95% Wilson interval of the rate; weighted tallies use the effective number
//          of hands (sum of weights)^2 / (sum of squared weights)
//
// Lines end in LF; numbers use a decimal point whatever the locale. A column whose
// tally holds no hand (or only hands whose weighted cells round to 0) has no rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/counts/count_tally.h"
#include "base/status.h"

namespace kestro {

struct SuccessRow {
  std::string count;
  int kind = kNotrumpContract;  // kNotrumpContract or kSuitContract
  int target = 0;
  double points = 0.0;
  int64_t hands = 0;
  double weightedHands = 0.0;
  double successes = 0.0;
  float rate = 0.0f;
  double effectiveHands = 0.0;  // the interval's number of trials (not written to the CSV)
  double wilsonLow = 0.0;
  double wilsonHigh = 1.0;
};

// The rows of one count, notrump then suit, each target in turn, points ascending.
std::vector<SuccessRow> SuccessRowsOf(const CountTally& count);
// The same rows for one kind only.
std::vector<SuccessRow> SuccessRowsOf(const CountTally& count, int kind);

inline const char kSuccessCsvHeader[] =
    "count,kind,target,points,hands,weighted_hands,successes,rate,wilson_low,wilson_high";

// The header line and one line per row.
std::string FormatSuccessCsv(const std::vector<SuccessRow>& rows);
// Written whole (temporary file and rename); the message names the file on failure.
Status WriteSuccessCsv(const std::filesystem::path& path, const std::vector<SuccessRow>& rows);

}  // namespace kestro
