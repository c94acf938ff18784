#include "analysis/ranking/line_scores.h"

#include <cmath>

#include "analysis/counts/named_counts.h"
#include "analysis/counts/user_count.h"
#include "stats/isotonic.h"

namespace kestro::ranking {

LineSource SourceOf(const CountId& id, const HandPanel& panel) {
  LineSource source;
  source.id = id;
  if (id.named && !id.user && id.evaluation == NamedCount::kHcp) {
    source.hcp = true;
  } else if (id.named) {
    source.fromWord = false;
    source.slot = id.user ? static_cast<int>(panel.named.size()) + id.userIndex : panel.NamedSlot(id.evaluation);
    source.scale = id.user ? kUserCountScale : NamedCountScale(id.evaluation).scale;
  } else {
    source.replay = MakeReplayTables(CombinationOptions(id.combination));
  }
  return source;
}


LineTable TableOf(const LineSource& source, const Prepared& prepared, const SlotRanges& ranges, const Scored& scored,
                  int unitsPerPoint) {
  LineTable table;
  table.scale = source.scale;
  const uint64_t factor = static_cast<uint64_t>(unitsPerPoint / source.scale);
  if (source.fromWord) {
    table.lowest = 0;
    table.cells = kPointColumns;
    table.counts.assign(2 * static_cast<size_t>(table.cells) * kTrickRows, 0);
    table.wordCell.assign(prepared.words.size(), 0);
    for (uint32_t w : scored.presentWords) {
      const uint32_t word = prepared.words[w];
      const int value = source.WordValue(word);
      table.wordCell[w] = static_cast<uint8_t>(value);
      for (int f = 0; f < 2; ++f) table.At(f, value, TricksOf(word)) += scored.wordHands[f][w];
      const uint64_t units = static_cast<uint64_t>(static_cast<int64_t>(value)) * factor;
      table.sketch[0] += scored.wordSketch[0][w] * units;
      table.sketch[1] += scored.wordSketch[1][w] * units;
    }
    return table;
  }
  const size_t slot = static_cast<size_t>(source.slot);
  table.lowest = ranges.lowest[slot];
  table.cells = ranges.cells[slot];
  table.counts = scored.slotCounts[slot];
  table.sketch[0] = scored.slotSketch[slot][0] * factor;
  table.sketch[1] = scored.slotSketch[slot][1] * factor;
  return table;
}

LineScore ScoreTable(LineTable& table, int target) {
  LineScore score;
  const size_t cells = static_cast<size_t>(table.cells);
  std::vector<double> hands[2], tricks[2], wins[2];
  for (int f = 0; f < 2; ++f) {
    hands[f].assign(cells, 0.0);
    tricks[f].assign(cells, 0.0);
    wins[f].assign(cells, 0.0);
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = static_cast<double>(table.At(f, static_cast<int>(c), t));
        hands[f][c] += h;
        tricks[f][c] += h * t;
        if (t >= target) wins[f][c] += h;
      }
  }
  // Predictions for the hands of fold f, learnt on the other fold.
  std::vector<double> meanTricks[2], isoTricks[2], probability[2], lossWin[2], lossFail[2];
  bool learnt[2] = {false, false};
  for (int f = 0; f < 2; ++f) {
    const int other = 1 - f;
    double total = 0.0, sum = 0.0;
    for (size_t c = 0; c < cells; ++c) {
      total += hands[other][c];
      sum += tricks[other][c];
    }
    if (total == 0.0) continue;
    learnt[f] = true;
    meanTricks[f].resize(cells);
    for (size_t c = 0; c < cells; ++c)
      meanTricks[f][c] = hands[other][c] > 0.0 ? tricks[other][c] / hands[other][c] : sum / total;
    isoTricks[f] = Isotonic(hands[other], tricks[other]);
    probability[f] = IsotonicProbability(hands[other], wins[other]);
    lossWin[f].resize(cells);
    lossFail[f].resize(cells);
    for (size_t c = 0; c < cells; ++c) {
      lossWin[f][c] = -std::log(probability[f][c]);
      lossFail[f][c] = -std::log1p(-probability[f][c]);
    }
  }
  double se = 0.0, sePerValue = 0.0, ll = 0.0, br = 0.0;
  for (int f = 0; f < 2; ++f) {
    if (!learnt[f]) continue;
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = static_cast<double>(table.At(f, static_cast<int>(c), t));
        if (h == 0.0) continue;
        const double y = t >= target ? 1.0 : 0.0, p = probability[f][c];
        score.scoredHands += h;
        se += h * (t - isoTricks[f][c]) * (t - isoTricks[f][c]);
        sePerValue += h * (t - meanTricks[f][c]) * (t - meanTricks[f][c]);
        ll += h * (y > 0 ? lossWin[f][c] : lossFail[f][c]);
        br += h * (y - p) * (y - p);
      }
  }
  if (score.scoredHands > 0.0) {
    score.mse = se / score.scoredHands;
    score.msePerValue = sePerValue / score.scoredHands;
    score.meanLogLoss = ll / score.scoredHands;
    score.meanBrier = br / score.scoredHands;
  }
  // Pearson's r and the logistic fit, over both folds.
  const auto valueOf = [&](size_t c) { return static_cast<double>(table.lowest + static_cast<int>(c)) / table.scale; };
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  std::vector<OutcomeGroup> groups;
  for (size_t c = 0; c < cells; ++c) {
    const double h = hands[0][c] + hands[1][c];
    if (h == 0.0) continue;
    const double x = valueOf(c), t = tricks[0][c] + tricks[1][c];
    groups.push_back({x, h, wins[0][c] + wins[1][c]});
    n += h;
    sx += h * x;
    sxx += h * x * x;
    sxy += x * t;
    sy += t;
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < kTrickRows; ++k) syy += static_cast<double>(table.At(f, static_cast<int>(c), k)) * k * k;
  }
  if (n > 0) {
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    if (vx > 1e-12 && vy > 1e-12) score.r = (sxy - sx * sy / n) / std::sqrt(vx * vy);
  }
  score.fit = FitLogistic(groups);
  const FiftyPercentPoint naive = FiftyPercentPointOf(score.fit);
  score.p50Known = naive.known;
  score.p50 = naive.known ? naive.value : kNaN;
  // Each cell's centred losses. The RMSE's difference of square roots is linearised: a
  // hand's part is (e^2 - mse) / (2 rmse).
  const double rootScale = score.mse > 0 ? 0.5 / std::sqrt(score.mse) : 0.0;
  score.entry.assign(2 * cells * kTrickRows * kEntry, 0.0f);
  for (int f = 0; f < 2; ++f)
    for (size_t c = 0; c < cells; ++c) {
      const double x = valueOf(c);
      const double fitted =
          naive.known ? 1.0 / (1.0 + std::exp(-(score.fit.intercept + score.fit.slope * x))) : 0.0;
      for (int t = 0; t < kTrickRows; ++t) {
        float* e = &score.entry[((static_cast<size_t>(f) * cells + c) * kTrickRows + t) * kEntry];
        const double y = t >= target ? 1.0 : 0.0;
        if (learnt[f]) {
          const double p = probability[f][c];
          e[0] = static_cast<float>(rootScale * ((t - isoTricks[f][c]) * (t - isoTricks[f][c]) - score.mse));
          e[1] = static_cast<float>((y > 0 ? lossWin[f][c] : lossFail[f][c]) - score.meanLogLoss);
          e[2] = static_cast<float>((y - p) * (y - p) - score.meanBrier);
        }
        if (naive.known) {
          e[3] = static_cast<float>(y - fitted);
          e[4] = static_cast<float>((y - fitted) * x);
        }
      }
    }
  return score;
}

}  // namespace kestro::ranking
