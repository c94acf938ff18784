// The report of a session as one HTML page that needs nothing else: no network, no
// script, its styles and its chart (SVG) inside it; fit to print for a club's newsletter
// (a board never breaks across pages). The page holds the pair's summary when a pair is
// picked, a chart of the session, and a section for each board (id "board-N"): the hand
// diagram, the double-dummy table, par, every table's result and, where the library was
// asked, its advice for each side.
//
// Each result row is a <tr class="result"> whose cells carry the CSV's figures (the
// same numbers, a class each: table, contract, declarer, tricks, dd, vs-dd, score,
// vs-par, imps-par, bidding, play, datum, imps, mp, percent), so that the page can be
// read back and checked against the CSV.
#pragma once

#include <filesystem>
#include <string>

#include "sessions/session_report.h"
#include "base/interface_language.h"

namespace kestro {

std::string FormatSessionHtml(const SessionReport& report, Language language);
Status WriteSessionHtml(const std::filesystem::path& path, const SessionReport& report, Language language);

}  // namespace kestro
