#include "analysis/comparison/success_rows.h"

#include <charconv>
#include <cmath>

#include "stats/wilson.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "stats/theory.h"
#include "tally/success_table.h"

namespace kestro {

std::vector<SuccessRow> SuccessRowsOf(const CountTally& count, int kind) {
  std::vector<SuccessRow> rows;
  const KindCounts& counts = count.Kind(kind);
  const std::string name = count.id.Name();
  SuccessTable success{};
  if (count.weighted) ComputeSuccessTable(count.tally, success);
  const int* targets = kind == kNotrumpContract ? kNotrumpTargets : kSuitTargets;
  for (int t = 0; t < 3; ++t) {
    const int target = targets[t];
    for (int bin = 0; bin < counts.scale.bins; ++bin) {
      const int64_t hands = counts.BinHands(bin);
      if (hands == 0) continue;
      SuccessRow row;
      row.count = name;
      row.kind = kind;
      row.target = target;
      row.points = counts.scale.Value(bin);
      row.hands = hands;
      if (count.weighted) {
        // The tally as the tally file keeps it: what the program's success table reads.
        int64_t total = 0, made = 0;
        for (int tricks = 0; tricks < kTrickRows; ++tricks) {
          const int32_t cell = count.tally.Hands(kind, tricks, bin);
          total += cell;
          if (tricks >= target) made += cell;
        }
        if (total == 0) continue;
        row.weightedHands = static_cast<double>(total);
        row.successes = static_cast<double>(made);
        row.rate = success.At(kind, target, bin);
        row.effectiveHands =
            EffectiveHands(count.sumOfWeights[kind + 1][bin], count.sumOfSquaredWeights[kind + 1][bin]);
      } else {
        int64_t made = 0;
        for (int fold = 0; fold < kFolds; ++fold)
          for (int tricks = target; tricks < kTrickRows; ++tricks) made += counts.At(fold, tricks, bin);
        row.weightedHands = static_cast<double>(hands);
        row.successes = static_cast<double>(made);
        row.rate = static_cast<float>(static_cast<double>(made) / static_cast<double>(hands));
        row.effectiveHands = static_cast<double>(hands);
      }
      const Interval interval = WilsonInterval(row.rate, row.effectiveHands);
      row.wilsonLow = interval.low;
      row.wilsonHigh = interval.high;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<SuccessRow> SuccessRowsOf(const CountTally& count) {
  std::vector<SuccessRow> rows = SuccessRowsOf(count, kNotrumpContract);
  std::vector<SuccessRow> suit = SuccessRowsOf(count, kSuitContract);
  rows.insert(rows.end(), std::make_move_iterator(suit.begin()), std::make_move_iterator(suit.end()));
  return rows;
}

std::string FormatSuccessCsv(const std::vector<SuccessRow>& rows) {
  std::string text = kSuccessCsvHeader;
  text += '\n';
  for (const SuccessRow& row : rows) {
    text += row.count;
    text += row.kind == kNotrumpContract ? ",notrump," : ",suit,";
    text += std::to_string(row.target) + ',' + DecimalText(row.points) + ',' + std::to_string(row.hands) + ',' +
            DecimalText(row.weightedHands) + ',' + DecimalText(row.successes) + ',' + FloatText(row.rate) + ',' +
            FixedText(row.wilsonLow, 6) + ',' + FixedText(row.wilsonHigh, 6) + '\n';
  }
  return text;
}

Status WriteSuccessCsv(const std::filesystem::path& path, const std::vector<SuccessRow>& rows) {
  return WriteFileAtomically(path, FormatSuccessCsv(rows));
}

}  // namespace kestro
