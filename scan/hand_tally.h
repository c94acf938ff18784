// Tallying one pair's notrump or suit contract during a library scan: the
// corrections, the pattern limit, the tally, the cache record and the diagnostic line.
#pragma once

#include <string>

#include "scan/run_state.h"

namespace kestro {

inline const char kFailLogFile[] = "25fail.txt";

void ProcNT(RunState& state, int pair, int hcp);
void ProcSuit(RunState& state, int pair, int hcp);

// The diagnostic line of a suit hand that reached 25 points and took fewer than 10 tricks.
std::string FailLine(const NameTables& names, int64_t dealNumber, int declarer, int tricks, int trump, int hcp,
                     int correction, const CorrectionParts& parts);

}  // namespace kestro
