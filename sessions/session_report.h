// What kestro-session and the session window show and save of a session: the board table
// and a pair's summary for a terminal, a CSV and a JSON file, and a report as one HTML page
// (session_html.h).
//
// The CSV file has one row per board and table, North-South's figures:
//
//   board,dealer,vulnerable,par_ns,par,table,pair_ns,pair_ew,names_ns,names_ew,result,
//   contract,declarer,tricks,dd_tricks,tricks_vs_dd,score_ns,vs_par_ns,imps_vs_par_ns,
//   bidding_imps_ns,play_imps_ns,datum_ns,imps_ns,matchpoints_ns,top,percent_ns,hcp_ns,hcp_ew,
//   count,count_ns,count_ew,shape_ns,shape_ew,fit_ns,fit_ew,pairs_ns,pairs_ew,game_ns,game_ew,
//   slam_ns,slam_ew,advice_ns,advice_ew,bid_vs_advice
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
// hcp_ns, hcp_ew
//               each side's HCP
// count, count_ns, count_ew
//               the count chosen (--count) and each side's value of it
// shape_ns, shape_ew
//               each side's two patterns, "5-3-3-2/4-4-3-2" (North's or West's first)
// fit_ns, fit_ew
//               each side's longest fit: its length and suit, "8S"
// pairs_ns, pairs_ew
//               how many pairs of the library are like that side (session_advice.h);
//               this and the next fields are empty without a library
// game_ns, game_ew, slam_ns, slam_ew
//               the share of those pairs that make game, and small slam, in the strain
//               they would play
// advice_ns, advice_ew
//               how high bidding pays for them at the board's vulnerability and the
//               session's scoring: partscore, game, small-slam, grand-slam; few when
//               fewer than 30 pairs are like them
// bid_vs_advice the declaring side's contract against its advice: as-advised, below,
//               above
//
// A field that does not apply is empty. Lines end in LF; numbers use a decimal point
// whatever the locale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sessions/pair_summary.h"
#include "sessions/session_advice.h"
#include "sessions/session_analysis.h"
#include "base/interface_language.h"
#include "base/status.h"

namespace kestro {

inline constexpr const char* kSessionCsvHeader =
    "board,dealer,vulnerable,par_ns,par,table,pair_ns,pair_ew,names_ns,names_ew,result,contract,declarer,tricks,"
    "dd_tricks,tricks_vs_dd,score_ns,vs_par_ns,imps_vs_par_ns,bidding_imps_ns,play_imps_ns,datum_ns,imps_ns,"
    "matchpoints_ns,top,percent_ns,hcp_ns,hcp_ew,count,count_ns,count_ew,shape_ns,shape_ew,fit_ns,fit_ew,"
    "pairs_ns,pairs_ew,game_ns,game_ew,slam_ns,slam_ew,advice_ns,advice_ew,bid_vs_advice";

// Everything a report shows: the session, its analysis and, when the user picked a pair,
// that pair's summary.
struct SessionReport {
  const Session* session = nullptr;
  const SessionAnalysis* analysis = nullptr;
  const SessionAdvice* advice = nullptr;  // each side's facts, and the library's answers when asked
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
const char* HeightWord(BidHeight height);            // partscore, game, small-slam, grand-slam
const char* AgainstAdviceWord(AgainstAdvice against);  // as-advised, below, above; empty for none
std::string FitText(const Fit& fit);                   // "8S"
std::string ShapesText(const SideFacts& facts);        // "5-3-3-2/4-4-3-2"
// A side's facts and advice in a sentence: "25 HCP (12 + 13), 5-3-3-2 and 4-4-3-2, the longest
// fit 8 spades; 1,234 pairs like them in the library: game makes 61.2% (95%: 58.4–64.0%), a
// small slam 1.0%: bid game (against a table that stops lower it gains +0.84 IMPs a board)".
std::string SideAdviceText(const SideAdvice& side, NamedCount count, bool vulnerable, SessionScoring scoring,
                           Language language = Language::kEnglish);

// A note of the reading as a sentence: "Board 4: an adjusted score (A60) at line 88 of
// F, shown but not counted".
std::string NoteText(const SessionNote& note);

}  // namespace kestro
