// The rankings on the same hands as text: the --measures file, its part of the JSON
// report, and the table kestro-compare prints.
//
//   count,kind,population,hands,r,rmse,logloss,brier,p50,p50_low,p50_high,reference,
//   delta_rmse,delta_rmse_low,delta_rmse_high,same_as
//
// count       the name a line is listed by; same_as its other names (lines that give the
//             same value on every hand of the population), separated by blanks
// population  the hands the line is scored on: all, or U (those passing the pattern limit)
// reference   the count the deltas are taken against, on the same hands
// delta_rmse, delta_rmse_low, delta_rmse_high
//             the line's RMSE minus the reference's, with its 95% interval clustered by deal
// The other columns as in analysis/ranking/same_hands_ranking.h; an unknown value is empty.
#pragma once

#include <filesystem>
#include <string>

#include "analysis/ranking/same_hands_ranking.h"
#include "base/status.h"

namespace kestro {

inline const char kRankingCsvHeader[] =
    "count,kind,population,hands,r,rmse,logloss,brier,p50,p50_low,p50_high,reference,delta_rmse,delta_rmse_low,"
    "delta_rmse_high,same_as";

std::string FormatRankingCsv(const RankingReport& report);
Status WriteRankingCsv(const std::filesystem::path& path, const RankingReport& report);

// "rankings": [...] of the JSON report (without the key), every line with its measures,
// both sets of deltas and its leader marks.
std::string RankingJson(const RankingReport& report);

// The printed table of one ranking; ofPopulation: its hands are those of a population the
// user chose (a condition or a contract rule), which the heading then says.
std::string RankingTable(const Ranking& ranking, bool ofPopulation = false);

}  // namespace kestro
