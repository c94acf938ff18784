#include "analysis/ranking/ranking_report.h"

#include <cmath>
#include <cstdio>

#include "base/json_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "tally/success_table.h"

namespace kestro {
namespace {

std::string Known(double value, int decimals) { return std::isnan(value) ? "" : FixedText(value, decimals); }
std::string Cell(double value, int decimals) { return std::isnan(value) ? "-" : FixedText(value, decimals); }
std::string Json(double value, int decimals) { return std::isnan(value) ? "null" : FixedText(value, decimals); }
const char* KindName(int kind) { return kind == kNotrumpContract ? "notrump" : "suit"; }

std::string DeltaJson(const PairedDelta& d) {
  return "{\"value\": " + Json(d.value, 6) + ", \"low\": " + Json(d.low, 6) + ", \"high\": " + Json(d.high, 6) + "}";
}

std::string SignedCell(const PairedDelta& d) {
  if (std::isnan(d.value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%+.4f (%+.4f..%+.4f)", d.value, d.low, d.high);
  return text;
}

}  // namespace

std::string FormatRankingCsv(const RankingReport& report) {
  std::string text = kRankingCsvHeader;
  text += '\n';
  for (const Ranking& ranking : report.rankings)
    for (const RankedLine& line : ranking.lines) {
      const PairedDelta& d = line.reference[kDeltaRmse];
      text += line.ids[0].Name() + ',' + KindName(ranking.kind) + ',' + ranking.population + ',' +
              std::to_string(line.hands) + ',' + Known(line.r, 6) + ',' + Known(line.rmse, 6) + ',' +
              Known(line.logLoss, 6) + ',' + Known(line.brier, 6) + ',' + Known(line.p50, 4) + ',' +
              Known(line.p50Low, 4) + ',' + Known(line.p50High, 4) + ',' + ranking.reference + ',' +
              Known(d.value, 6) + ',' + Known(d.low, 6) + ',' + Known(d.high, 6) + ',' + line.SameAs() + '\n';
    }
  return text;
}

Status WriteRankingCsv(const std::filesystem::path& path, const RankingReport& report) {
  return WriteFileAtomically(path, FormatRankingCsv(report));
}

std::string RankingJson(const RankingReport& report) {
  std::string text = "[";
  for (size_t r = 0; r < report.rankings.size(); ++r) {
    const Ranking& ranking = report.rankings[r];
    text += std::string(r ? ", " : "") + "{\"kind\": \"" + KindName(ranking.kind) + "\", \"population\": " +
            JsonQuoted(ranking.population) + ", \"hands\": " + std::to_string(ranking.hands) +
            ", \"deals\": " + std::to_string(ranking.clusters) + ", \"reference\": " + JsonQuoted(ranking.reference) +
            ", \"baseline\": {\"rmse\": " + Json(ranking.baseRmse, 6) + ", \"logloss\": " +
            Json(ranking.baseLogLoss, 6) + ", \"brier\": " + Json(ranking.baseBrier, 6) + "}, \"lines\": [";
    for (size_t i = 0; i < ranking.lines.size(); ++i) {
      const RankedLine& line = ranking.lines[i];
      std::string same = "[";
      for (size_t k = 1; k < line.ids.size(); ++k) {
        if (k > 1) same += ", ";
        same += JsonQuoted(line.ids[k].Name());
      }
      same += "]";
      text += std::string(i ? ", " : "") + "{\"count\": " + JsonQuoted(line.ids[0].Name()) + ", \"same_as\": " + same +
              ", \"hands\": " + std::to_string(line.hands) + ", \"r\": " + Json(line.r, 6) +
              ", \"rmse\": " + Json(line.rmse, 6) + ", \"rmse_per_value\": " + Json(line.rmsePerValue, 6) +
              ", \"logloss\": " + Json(line.logLoss, 6) + ", \"brier\": " + Json(line.brier, 6) +
              ", \"p50\": " + Json(line.p50, 4) + ", \"p50_low\": " + Json(line.p50Low, 4) +
              ", \"p50_high\": " + Json(line.p50High, 4) + ", \"leader\": " + (line.isLeader ? "true" : "false") +
              ", \"like_leader\": " + (line.likeLeader ? "true" : "false") +
              ", \"against_reference\": {\"rmse\": " + DeltaJson(line.reference[kDeltaRmse]) +
              ", \"logloss\": " + DeltaJson(line.reference[kDeltaLogLoss]) +
              ", \"brier\": " + DeltaJson(line.reference[kDeltaBrier]) + "}" +
              ", \"against_leader\": {\"rmse\": " + DeltaJson(line.leader[kDeltaRmse]) +
              ", \"logloss\": " + DeltaJson(line.leader[kDeltaLogLoss]) +
              ", \"brier\": " + DeltaJson(line.leader[kDeltaBrier]) + "}}";
    }
    text += "]}";
  }
  return text + "]";
}

std::string RankingTable(const Ranking& ranking, bool ofPopulation) {
  const bool notrump = ranking.kind == kNotrumpContract;
  std::string text;
  char line[512];
  std::snprintf(line, sizeof line,
                "\n%s contracts (game: %d or more tricks) on %s: %lld hands of %lld deals; best first by "
                "cross-validated RMSE\n",
                notrump ? "Notrump" : "Suit", GameTarget(ranking.kind),
                (PopulationText(ranking.population) + (ofPopulation ? " of the population" : "")).c_str(),
                static_cast<long long>(ranking.hands), static_cast<long long>(ranking.clusters));
  text += line;
  std::snprintf(line, sizeof line, "Baselines: rmse %s (the mean tricks), logloss %s, brier %s (the base rate)\n",
                Cell(ranking.baseRmse, 4).c_str(), Cell(ranking.baseLogLoss, 4).c_str(),
                Cell(ranking.baseBrier, 4).c_str());
  text += line;
  std::snprintf(line, sizeof line, "%4s   %-14s %7s %7s %8s %8s %7s  %-26s %-26s %s\n", "rank", "count", "r", "rmse",
                "per-value", "logloss", "brier", "rmse - leader (95%)", ("rmse - " + ranking.reference).c_str(),
                "50% point (95%)");
  text += line;
  int rank = 0;
  for (const RankedLine& l : ranking.lines) {
    std::string p50 = "-";
    if (!std::isnan(l.p50))
      p50 = FixedText(l.p50, 2) + " (" + FixedText(l.p50Low, 2) + ".." + FixedText(l.p50High, 2) + ")";
    const char* mark = l.isLeader ? "*" : l.likeLeader ? "~" : " ";
    std::snprintf(line, sizeof line, "%4d %s %-14s %7s %7s %8s %8s %7s  %-26s %-26s %s\n", ++rank, mark,
                  l.ids[0].Name().c_str(), Cell(l.r, 4).c_str(), Cell(l.rmse, 4).c_str(),
                  Cell(l.rmsePerValue, 4).c_str(), Cell(l.logLoss, 4).c_str(), Cell(l.brier, 4).c_str(),
                  l.isLeader ? "leader" : SignedCell(l.leader[kDeltaRmse]).c_str(),
                  SignedCell(l.reference[kDeltaRmse]).c_str(), p50.c_str());
    text += line;
    if (l.ids.size() > 1) text += "         = " + l.SameAs() + "\n";
  }
  return text;
}

}  // namespace kestro
