// What kestro-session and the session window show and save of a session: the board table
// and a pair's summary for a terminal, a CSV and a JSON file, and a report as one HTML page
// (session_html.h).
//
// The CSV file has one row per board and table, North-South's figures:
//
//   board,dealer,vulnerable,par_ns,par,table,pair_ns,pair_ew,names_ns,names_ew,result,
//   contract,declarer,tricks,dd_tricks,tricks_vs_dd,score_ns,vs_par_ns,imps_vs_par_ns,
//   bidding_imps_ns,play_imps_ns,datum_ns,imps_ns,matchpoints_ns,top,percent_ns
//
// board         the board's number
// dealer        N, E, S or W
// vulnerable    None, NS, EW or All
// par_ns, par   the par score (North-South's) and its contracts ("4S by N; 5DX-2 by EW"),
//               empty where the board's double-dummy tricks are not known
// table         the table or room, where the file says; else its place on the board (1, 2 ...)
// pair_ns, pair_ew, names_ns, names_ew
//               the pairs' numbers and players, as the file gives them
// result        played, passed, adjusted (an adjusted score, not counted) or unknown (not
//               known, not counted)
// contract      "4S", "3NTX", "6HXX"; empty for a score given without its contract
// declarer      N, E, S or W
// tricks        taken by the declarer
// dd_tricks     the declarer's double-dummy tricks in the contract's strain
// tricks_vs_dd  tricks less dd_tricks: the declarer's gain, the defence's loss
// score_ns      North-South's score; for an adjusted score the file's words
// vs_par_ns, imps_vs_par_ns
//               the score less par, in points and IMPs
// bidding_imps_ns, play_imps_ns
//               that difference split: the contract's double-dummy score against par, and
//               the score against the contract's double-dummy score, each in IMPs
// datum_ns, imps_ns
//               the datum of the other tables and the IMPs against it (field_scores.h)
// matchpoints_ns, top, percent_ns
//               North-South's matchpoints, the top, and their share of it
//
// A field that does not apply is empty. Lines end in LF; numbers use a decimal point
// whatever the locale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sessions/pair_summary.h"
#include "sessions/session_analysis.h"
#include "base/status.h"

namespace kestro {

inline constexpr const char* kSessionCsvHeader =
    "board,dealer,vulnerable,par_ns,par,table,pair_ns,pair_ew,names_ns,names_ew,result,contract,declarer,tricks,"
    "dd_tricks,tricks_vs_dd,score_ns,vs_par_ns,imps_vs_par_ns,bidding_imps_ns,play_imps_ns,datum_ns,imps_ns,"
    "matchpoints_ns,top,percent_ns";

// Everything a report shows: the session, its analysis and, when the user picked a pair,
// that pair's summary.
struct SessionReport {
  const Session* session = nullptr;
  const SessionAnalysis* analysis = nullptr;
  std::optional<PairSummary> pair;
};

// The board table and the pair's summary (or every pair's totals) as a terminal shows them.
std::string FormatSessionText(const SessionReport& report);

std::string FormatSessionCsv(const SessionReport& report);
Status WriteSessionCsv(const std::filesystem::path& path, const SessionReport& report);

// The session, board by board, with its pair's summary: the layout is documented in the
// README (the section on kestro-session).
std::string FormatSessionJson(const SessionReport& report);
Status WriteSessionJson(const std::filesystem::path& path, const SessionReport& report);

// Small texts the outputs share: "N", "None", "4S", "-110", "+3", "62.5".
const char* SeatLetter(int seat);
std::string TableLabel(const SessionBoard& board, size_t table);
std::string SignedText(int value);  // "+3", "-2", "0"
std::string ResultWord(const TableResult& table);  // played, passed, adjusted, unknown
// A note of the reading as a sentence: "Board 4: an adjusted score (A60) at line 88 of
// F, shown but not counted".
std::string NoteText(const SessionNote& note);

}  // namespace kestro
