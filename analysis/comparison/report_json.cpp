#include "analysis/comparison/report_json.h"

#include <cmath>

#include "base/json_text.h"
#include "analysis/comparison/measures.h"
#include "analysis/comparison/success_rows.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "tally/success_table.h"

namespace kestro {
namespace {

}  // namespace

std::string FormatJsonReport(const ComparisonResult& result, int64_t libraryBytes) {
  std::string text = "{\"library\": {\"name\": " + JsonQuoted(result.libraryName) +
                     ", \"bytes\": " + std::to_string(libraryBytes) +
                     ", \"deals\": " + std::to_string(result.libraryDeals) + "},\n";
  text += " \"source\": " + JsonQuoted(result.fromCache ? "cache" : "library") +
          ", \"deals_read\": " + std::to_string(result.dealsRead) +
          ", \"cache_records\": " + std::to_string(result.cacheRecords) + ",\n";
  text += " \"interval\": " + JsonQuoted(kIntervalNote) + ",\n";
  text += " \"p50_interval\": " + JsonQuoted(kFiftyPercentNote) + ",\n";
  text += " \"counts\": [";
  bool firstCount = true;
  for (const CountTally& count : result.counts) {
    text += firstCount ? "\n" : ",\n";
    firstCount = false;
    text += "  {\"count\": " + JsonQuoted(count.id.Name()) + ", \"kinds\": [";
    bool firstKind = true;
    for (int kind : {kNotrumpContract, kSuitContract}) {
      const Measures m = MeasureKind(count.Kind(kind), GameTarget(kind));
      text += firstKind ? "\n" : ",\n";
      firstKind = false;
      text += "   {\"kind\": " + JsonQuoted(kind == kNotrumpContract ? "notrump" : "suit") +
              ", \"hands\": " + std::to_string(m.hands) + ", \"r\": " + JsonNumber(m.r) +
              ", \"rmse\": " + JsonNumber(m.rmse) + ", \"logloss\": " + JsonNumber(m.logLoss) +
              ", \"brier\": " + JsonNumber(m.brier) + ", \"p50\": " + JsonNumber(m.p50) +
              ", \"p50_low\": " + JsonNumber(m.p50Low) + ", \"p50_high\": " + JsonNumber(m.p50High) + ",\n    \"rows\": [";
      bool firstRow = true;
      for (const SuccessRow& row : SuccessRowsOf(count, kind)) {
        text += firstRow ? "\n" : ",\n";
        firstRow = false;
        text += "     {\"target\": " + std::to_string(row.target) + ", \"points\": " + JsonNumber(row.points) +
                ", \"hands\": " + std::to_string(row.hands) + ", \"weighted_hands\": " + JsonNumber(row.weightedHands) +
                ", \"successes\": " + JsonNumber(row.successes) + ", \"rate\": " + FloatText(row.rate) +
                ", \"wilson_low\": " + FixedText(row.wilsonLow, 6) + ", \"wilson_high\": " +
                FixedText(row.wilsonHigh, 6) + "}";
      }
      text += "]}";
    }
    text += "]}";
  }
  text += "]}\n";
  return text;
}

Status WriteJsonReport(const std::filesystem::path& path, const ComparisonResult& result, int64_t libraryBytes) {
  return WriteFileAtomically(path, FormatJsonReport(result, libraryBytes));
}

}  // namespace kestro
