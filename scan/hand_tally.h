// Tallying one pair's notrump or suit contract during a library scan: the
// corrections, the pattern limit, the tally, the cache record and the diagnostic line.
#pragma once

#include <string>

#include "scan/run_state.h"

namespace kestro {

inline const char kFailLogFile[] = "25fail.txt";
// The suit hands the diagnostic file lists: of the first deals, those counted at the
// points of a game that took fewer tricks than one.
constexpr int kFailLogPoints = 25, kFailLogTricks = 10;
constexpr int64_t kFailLogDeals = 20000;

void TallyNotrumpHand(RunState& state, int pair, int hcp);
void TallySuitHand(RunState& state, int pair, int hcp);

// The diagnostic line of a suit hand that reached 25 points and took fewer than 10 tricks.
std::string FailLine(const NameTables& names, int64_t dealNumber, int declarer, int tricks, int trump, int hcp,
                     int correction, const CorrectionParts& parts);

}  // namespace kestro
