#include "scan/hand_tally.h"

#include <system_error>

#include "base/number_text.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"

namespace kestro {

std::string FailLine(const NameTables& names, int64_t dealNumber, int declarer, int tricks, int trump, int hcp,
                     int correction, const CorrectionParts& parts) {
  std::string number = IntToText(dealNumber);
  if (number.size() < 7) number.append(7 - number.size(), ' ');
  std::string line = "#" + number + names.seatNames[declarer] + NumberText(tricks) + " tricks " + "in " +
                     names.Denomination(trump) + " HCP =" + NumberText(hcp) + "==>" + NumberText(hcp + correction) +
                     "(";
  for (int part = 1; part <= 6; ++part) line += NumberText(parts.part[part]);
  return line + ")\r\n";
}

void TallyNotrumpHand(RunState& state, int pair, int hcp) {
  const DenominationRow& row = state.contracts.Row(pair, kNotrump);
  const int declarer = row.declarer;
  const int dummy = PartnerSeat(declarer);
  const PatternCheck pattern = CheckNotrumpPattern(state.deal, declarer, dummy);
  const int correction = NotrumpCorrection(state.deal, state.options, pair, dummy, state.parts);
  if (!state.options[kLimitPatternOption] || pattern == kPatternPasses) {
    const int column = EnterWeightedHand(state.tally, state.weights, correction, kNotrumpContract, row.tricks, hcp);
    state.changedCells |= state.watchedCells.Bit(kNotrumpContract, row.tricks, column);
  }
  state.cacheFile.Append(MakeCacheWord(kNotrumpContract, pattern, hcp, row.tricks, state.parts));
}

void TallySuitHand(RunState& state, int pair, int hcp) {
  const int trump = state.contracts.pairContract[pair].denomination;
  const DenominationRow& row = state.contracts.Row(pair, trump);
  const int declarer = row.declarer;
  const int dummy = PartnerSeat(declarer);
  const PatternCheck pattern = CheckSuitPattern(state.deal, declarer, trump);
  const int correction = SuitCorrection(state.deal, state.options, pair, declarer, dummy, trump, state.parts);
  if (!state.options[kLimitPatternOption] || pattern == kPatternPasses) {
    const int column = EnterWeightedHand(state.tally, state.weights, correction, kSuitContract, row.tricks, hcp);
    state.changedCells |= state.watchedCells.Bit(kSuitContract, row.tricks, column);
    // The diagnostic file is only appended to when the user has created it.
    if (hcp + correction == kFailLogPoints && row.tricks < kFailLogTricks && state.currentDeal <= kFailLogDeals) {
      const std::filesystem::path log = state.folder / kFailLogFile;
      std::error_code error;
      // A line that cannot be appended is left out: the file is the user's trace of
      // these hands, and the scan's results, which never depend on it, go on.
      if (std::filesystem::is_regular_file(log, error))
        static_cast<void>(AppendToFile(log, FailLine(state.names, state.currentDeal, declarer, row.tricks, trump, hcp,
                                                     correction, state.parts)));
    }
  }
  state.cacheFile.Append(MakeCacheWord(kSuitContract, pattern, hcp, row.tricks, state.parts));
}

}  // namespace kestro
