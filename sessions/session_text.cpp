// The board table and a pair's summary as a terminal shows them (session_report.h).
#include "sessions/session_report.h"

#include <algorithm>
#include <cstdio>

#include "base/number_text.h"
#include "sessions/session_report_texts.h"

namespace kestro {
namespace {

// Fills the text with blanks up to the width, in front when `right` is set, and adds one more
// blank to part the columns. "+3" at width 5 becomes three blanks, "+3" and a blank. Text at or
// over the width is not cut, so a long name pushes the rest of its row to the right.
std::string Padded(std::string text, size_t width, bool right = true) {
  // Widths count characters, not bytes: names may be in any script.
  size_t shown = 0;
  // In UTF-8 the bytes after a character's first have 10 as their top bits; skipping them counts
  // "é", two bytes, as one character.
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (shown >= width) return text + " ";
  // The return above keeps this unsigned difference from wrapping round to a huge length.
  const std::string blanks(width - shown, ' ');
  return (right ? blanks + text : text + blanks) + " ";
}

const char* VulnerabilityWords(Vulnerability vulnerability) {
  switch (vulnerability) {
    case Vulnerability::kNone: return "none vulnerable";
    case Vulnerability::kNorthSouth: return "North-South vulnerable";
    case Vulnerability::kEastWest: return "East-West vulnerable";
    case Vulnerability::kAll: return "all vulnerable";
  }
  return "";
}

// The words stand in the order of the seat numbers, West 0 to South 3; a number outside that range
// gives an empty word.
const char* SeatWord(int seat) {
  static constexpr const char* kWords[kSeats] = {"West", "North", "East", "South"};
  return seat >= 0 && seat < kSeats ? kWords[seat] : "";
}

// Reads the tricks without a check of its own, so the caller has to make sure that the board has
// them, given or solved.
std::string DoubleDummyLine(const SessionBoard& board) {
  std::string line = board.solved ? "  double dummy (solved)" : "  double dummy";
  line += ", tricks of N S E W:";
  static constexpr const char* kStrains[kDenominations] = {"NT", "S", "H", "D", "C"};
  for (int d = 0; d < kDenominations; ++d) {
    line += std::string("  ") + kStrains[d];
    // The seats are listed as partnerships, as the heading says, and not in the order of their
    // numbers.
    for (const int seat : {kNorth, kSouth, kEast, kWest}) line += " " + std::to_string(board.tricks.tricks[seat][d]);
  }
  return line + "\n";
}

// With one pair known the other side shows "-", as in "5/-"; with neither known the cell stays
// blank.
std::string PairsOfTable(const TableResult& table) {
  return table.pairNorthSouth.empty() && table.pairEastWest.empty()
             ? std::string()
             : (table.pairNorthSouth.empty() ? "-" : table.pairNorthSouth) + "/" +
                   (table.pairEastWest.empty() ? "-" : table.pairEastWest);
}

// A played result without a recorded contract shows "?", which keeps it apart from "not known",
// where the outcome itself is missing.
std::string ContractCell(const TableResult& table) {
  switch (table.outcome) {
    case TableOutcome::kPlayed:
      return table.hasContract ? BidContractText(table.contract) + " " + SeatLetter(table.declarer) : std::string("?");
    case TableOutcome::kPassedOut: return "Pass";
    case TableOutcome::kAdjusted: return "adjusted " + table.adjusted;
    case TableOutcome::kUnknown: return "not known";
  }
  return "";
}

// `b` is the board's place in the session and picks its entry in the advice, which must run
// parallel to the boards. `advice` may be null, and then both the sides' lines and the advice
// column are left out.
std::string BoardBlock(const Session& session, const SessionBoard& board, const BoardAnalysis& analysis,
                       const SessionAdvice* advice, size_t b) {
  const bool imps = session.scoring == SessionScoring::kImps;
  std::string text = "Board " + board.number + ": " + SeatWord(board.dealer) + " deals, " +
                     VulnerabilityWords(board.vulnerability);
  if (analysis.par) text += "; par " + SignedText(analysis.par->scoreNorthSouth) + " (" + ParContractsText(*analysis.par) + ")";
  text += "\n";
  if (board.hasTricks || board.solved) text += DoubleDummyLine(board);
  if (advice != nullptr)
    for (const int side : {1, 0})
      text += std::string(side == 1 ? "  North-South: " : "  East-West: ") +
              SideAdviceText(advice->boards[b].sides[side], advice->count,
                             IsVulnerable(board.vulnerability, side == 1 ? kNorth : kEast), session.scoring) +
              "\n";
  if (board.tables.empty()) return text + "  no table's result\n";
  // The widths and their order have to match those of the rows below, or the headings no longer
  // stand over their columns.
  text += "  " + Padded("table", 6, false) + Padded("pairs", 7, false) + Padded("contract", 14, false) +
          Padded("tricks", 6) + Padded("vs dd", 5) + Padded("score", 6) + Padded("vs par", 6) + Padded("IMPs", 4) +
          Padded("datum", 6) + (imps ? Padded("IMPs", 4) : Padded("MP%", 6)) +
          (advice != nullptr && advice->asked ? Padded("advice", 6, false) : std::string());
  while (text.back() == ' ') text.pop_back();
  text += "\n";
  for (size_t t = 0; t < board.tables.size(); ++t) {
    const TableResult& table = board.tables[t];
    // analysis.tables runs parallel to board.tables, so one index serves both.
    const TableAnalysis& row = analysis.tables[t];
    // Tricks are shown only beside a contract that was played; a passed-out or adjusted result
    // leaves that cell blank.
    const bool withContract = table.outcome == TableOutcome::kPlayed && table.hasContract;
    // A value that is not known is padded as empty text instead of being dropped, which keeps the
    // later cells in their columns.
    text += "  " + Padded(TableLabel(board, t), 6, false) + Padded(PairsOfTable(table), 7, false) +
            Padded(ContractCell(table), 14, false) + Padded(withContract ? std::to_string(table.tricks) : "", 6) +
            Padded(row.hasDoubleDummy ? SignedText(row.tricksGained) : "", 5) +
            Padded(table.Counted() ? std::to_string(table.scoreNorthSouth) : "", 6) +
            Padded(row.hasPar ? SignedText(row.againstPar) : "", 6) +
            Padded(row.hasPar ? SignedText(row.impsAgainstPar) : "", 4) +
            Padded(row.field.compared ? std::to_string(row.field.datum) : "", 6) +
            (imps ? Padded(row.field.compared ? SignedText(row.field.imps) : "", 4)
                  : Padded(row.field.compared ? FixedText(row.field.percent, 1) : "", 6));
    // The word comes last and unpadded, and the loop below then trims the blanks that empty cells
    // leave at the end of the row.
    if (advice != nullptr && advice->asked) text += AgainstAdviceWord(BidAgainstAdvice(table, advice->boards[b]));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += "\n";
  }
  if (analysis.countedTables < 2) text += "  played at one table only: no field to compare with\n";
  return text;
}

// Shared by the single pair's block and the list of all pairs, so both word a total alike. The
// part about par appears only when at least one of the pair's boards has a par.
std::string PairTotals(const Session& session, const PairSummary& summary) {
  const bool imps = session.scoring == SessionScoring::kImps;
  std::string text;
  if (imps) text += SignedText(summary.fieldImps) + " IMPs against the field";
  else
    text += FixedText(summary.matchpoints, 1) + " of " + FixedText(summary.top, 0) + " matchpoints (" +
            FixedText(summary.Percent(), 1) + "%)";
  text += " on " + std::to_string(summary.comparedBoards) + " boards";
  if (summary.boardsWithPar > 0)
    text += "; against par " + SignedText(summary.impsAgainstPar) + " IMPs (bidding " +
            SignedText(summary.biddingImps) + ", play and defence " + SignedText(summary.playImps) + ")";
  return text;
}

std::string PairBlock(const Session& session, const PairSummary& summary) {
  const bool imps = session.scoring == SessionScoring::kImps;
  std::string text = "\nPair " + summary.pair.Label() + ": " + std::to_string(summary.boards.size()) +
                     " boards played\n  " + PairTotals(session, summary) + "\n";
  // Two steps of indexes: the worst lists hold places in summary.boards, and an entry's `board` is
  // a place in session.boards.
  const auto boardName = [&](const PairBoard& entry) { return "board " + session.boards[entry.board].number; };
  if (!summary.worstAgainstPar.empty()) {
    text += "  lost most against par:\n";
    for (const size_t k : summary.worstAgainstPar) {
      const PairBoard& entry = summary.boards[k];
      text += "    " + boardName(entry) + ": " + SignedText(entry.impsAgainstPar) + " IMPs (" +
              SignedText(entry.againstPar) + ")";
      // The split into bidding and play is printed only where the entry has one; `declared`
      // decides whether the second part is called play or defence.
      if (entry.hasSplit)
        text += ", bidding " + SignedText(entry.biddingImps) + ", " + (entry.declared ? "play " : "defence ") +
                SignedText(entry.playImps);
      if (entry.hasDoubleDummy)
        text += "; " + SignedText(entry.tricksGained) + (entry.declared ? " tricks as declarer" : " tricks in defence") +
                " against double dummy";
      text += "\n";
    }
  }
  if (!summary.worstAgainstField.empty()) {
    text += "  lost most against the field:\n";
    for (const size_t k : summary.worstAgainstField) {
      const PairBoard& entry = summary.boards[k];
      // The loss is given in the session's own scoring, IMPs or a percentage, followed by the
      // pair's score on the board.
      text += "    " + boardName(entry) + ": " +
              (imps ? SignedText(entry.fieldImps) + " IMPs" : FixedText(entry.percent, 1) + "%") + " (score " +
              SignedText(entry.score) + ")\n";
    }
  }
  return text;
}

}  // namespace

// report.session and report.analysis must be set, and the analysis must hold an entry for each
// board of the session. Advice and pair may be missing.
std::string FormatSessionText(const SessionReport& report) {
  const Session& session = *report.session;
  const SessionAnalysis& analysis = *report.analysis;
  size_t results = 0;
  // Counts every table entered, including adjusted and unknown results, so it can exceed the
  // number of results compared.
  for (const SessionBoard& board : session.boards) results += board.tables.size();
  std::string text = session.event.empty() ? std::string("Session") : session.event;
  if (!session.date.empty()) text += ", " + session.date;
  text += ": " + std::to_string(session.boards.size()) + " boards, " + std::to_string(results) + " results; " +
          (session.scoring == SessionScoring::kImps ? "IMPs against the datum" : "matchpoints") + "\n\n";
  for (size_t b = 0; b < session.boards.size(); ++b)
    text += BoardBlock(session, session.boards[b], analysis.boards[b], report.advice, b) + "\n";
  for (const SessionNote& note : session.notes) text += "Note: " + NoteText(note) + "\n";
  // Advice that is present but was not asked of a library gets this note; with no advice at all
  // nothing is said.
  if (report.advice != nullptr && !report.advice->asked)
    text += std::string("Note: ") + kSessionReportTexts[Language::kEnglish].noLibrary + "\n";
  // A picked pair's block takes the place of the ranking, so the other pairs are not summarised.
  if (report.pair) return text + PairBlock(session, *report.pair);
  // Without a pair picked: every pair's totals, the best first.
  std::vector<PairSummary> summaries;
  for (const SessionPairId& pair : PairsOfSession(session)) summaries.push_back(SummarisePair(session, analysis, pair));
  if (summaries.empty()) return text;
  const bool imps = session.scoring == SessionScoring::kImps;
  // The key is the figure PairTotals prints first for IMPs, and the percentage for matchpoints.
  // Equal pairs keep the order of PairsOfSession: +12, +30, +12 becomes +30 and then the two +12
  // as they came.
  std::stable_sort(summaries.begin(), summaries.end(), [imps](const PairSummary& a, const PairSummary& b) {
    return imps ? a.fieldImps > b.fieldImps : a.Percent() > b.Percent();
  });
  text += "\nPairs (--pair NAME|NUMBER for one pair's summary):\n";
  for (const PairSummary& summary : summaries) text += "  " + summary.pair.Label() + ": " + PairTotals(session, summary) + "\n";
  return text;
}

}  // namespace kestro
