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

void TallyPairHand(RunState& state, const PairHand& hand) {
  const int kind = ContractKindOf(hand);
  if (hand.Admitted(state.options)) {
    const int correction = hand.Correction(state.options);
    const int column = EnterWeightedHand(state.tally, state.weights, correction, kind, hand.play.tricks, hand.hcp);
    state.changedCells |= state.watchedCells.Bit(kind, hand.play.tricks, column);
    // The diagnostic file is only appended to when the user has created it.
    if (EarnsFailLine(hand, correction, state.currentDeal)) {
      const std::filesystem::path log = state.folder / kFailLogFile;
      std::error_code error;
      // A line that cannot be appended is left out: the file is the user's trace of
      // these hands, and the scan's results, which never depend on it, go on.
      if (std::filesystem::is_regular_file(log, error))
        static_cast<void>(AppendToFile(log, FailLine(state.names, state.currentDeal, hand.play.declarer,
                                                     hand.play.tricks, hand.play.denomination, hand.hcp, correction,
                                                     hand.parts)));
    }
  }
  state.cacheFile.Append(CacheWordOf(hand));
}

}  // namespace kestro
