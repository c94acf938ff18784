// Tallying one hand of a pair during a library scan: the correction of the options,
// the pattern limit, the tally, the cache record and the diagnostic line.
#pragma once

#include <string>

#include "evaluation/pair_hands.h"
#include "scan/run_state.h"

namespace kestro {

inline const char kFailLogFile[] = "25fail.txt";
// The suit hands the diagnostic file lists: of the first deals, those counted at the
// points of a game that took fewer tricks than one.
constexpr int kFailLogPoints = 25, kFailLogTricks = 10;
constexpr int64_t kFailLogDeals = 20000;

// Whether a hand that entered the tally with this correction earns a line in the
// diagnostic file, should the file exist.
inline bool EarnsFailLine(const PairHand& hand, int correction, int64_t dealNumber) {
  return !hand.InNotrump() && hand.hcp + correction == kFailLogPoints && hand.play.tricks < kFailLogTricks &&
         dealNumber <= kFailLogDeals;
}

// The hand (of deal state.currentDeal) into the tally under state.options, when the
// pattern limit lets it in, and its record into the cache whether or not.
void TallyPairHand(RunState& state, const PairHand& hand);

// The diagnostic line of a suit hand that reached 25 points and took fewer than 10 tricks.
std::string FailLine(const NameTables& names, int64_t dealNumber, int declarer, int tricks, int trump, int hcp,
                     int correction, const CorrectionParts& parts);

}  // namespace kestro
