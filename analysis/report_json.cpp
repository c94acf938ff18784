#include "analysis/report_json.h"

#include <cmath>

#include "analysis/measures.h"
#include "analysis/success_rows.h"
#include "files/atomic_file.h"

namespace kestro {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 15];
      out += kHex[c & 15];
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string Number(double value) { return std::isfinite(value) ? DecimalText(value) : "null"; }

}  // namespace

std::string FormatJsonReport(const ComparisonResult& result, int64_t libraryBytes) {
  std::string text = "{\"library\": {\"name\": " + Quoted(result.libraryName) +
                     ", \"bytes\": " + std::to_string(libraryBytes) +
                     ", \"deals\": " + std::to_string(result.libraryDeals) + "},\n";
  text += " \"source\": " + Quoted(result.fromCache ? "cache" : "library") +
          ", \"deals_read\": " + std::to_string(result.dealsRead) +
          ", \"cache_records\": " + std::to_string(result.cacheRecords) + ",\n";
  text += " \"interval\": " + Quoted(kIntervalNote) + ",\n";
  text += " \"p50_interval\": " + Quoted(kFiftyPercentNote) + ",\n";
  text += " \"counts\": [";
  bool firstCount = true;
  for (const CountTally& count : result.counts) {
    text += firstCount ? "\n" : ",\n";
    firstCount = false;
    text += "  {\"count\": " + Quoted(count.id.Name()) + ", \"kinds\": [";
    bool firstKind = true;
    for (int kind : {kNotrumpContract, kSuitContract}) {
      const Measures m = MeasureKind(count.Kind(kind), GameTarget(kind));
      text += firstKind ? "\n" : ",\n";
      firstKind = false;
      text += "   {\"kind\": " + Quoted(kind == kNotrumpContract ? "notrump" : "suit") +
              ", \"hands\": " + std::to_string(m.hands) + ", \"r\": " + Number(m.r) +
              ", \"rmse\": " + Number(m.rmse) + ", \"logloss\": " + Number(m.logLoss) +
              ", \"brier\": " + Number(m.brier) + ", \"p50\": " + Number(m.p50) +
              ", \"p50_low\": " + Number(m.p50Low) + ", \"p50_high\": " + Number(m.p50High) + ",\n    \"rows\": [";
      bool firstRow = true;
      for (const SuccessRow& row : SuccessRowsOf(count, kind)) {
        text += firstRow ? "\n" : ",\n";
        firstRow = false;
        text += "     {\"target\": " + std::to_string(row.target) + ", \"points\": " + Number(row.points) +
                ", \"hands\": " + std::to_string(row.hands) + ", \"weighted_hands\": " + Number(row.weightedHands) +
                ", \"successes\": " + Number(row.successes) + ", \"rate\": " + FloatText(row.rate) +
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
