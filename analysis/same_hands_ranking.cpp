#include "analysis/same_hands_ranking.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include "analysis/logistic.h"
#include "analysis/named_counts.h"
#include "analysis/success_rows.h"
#include "analysis/user_count.h"
#include "analysis/wilson.h"
#include "scan/cache.h"

namespace kestro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kUnion = 64;  // option U's bit in a combination number

// The hands of one population and kind, and what every line is scored against.
struct Scored {
  std::vector<uint32_t> hand;     // index into the panel
  std::vector<uint8_t> tricks;
  std::vector<uint8_t> success;   // tricks at or above the game target
  std::vector<uint8_t> fold;
  std::vector<uint32_t> cluster;  // class of the deal
  uint32_t clusters = 0;
  int target = 0;                 // the game target of the kind
  std::vector<uint32_t> words;    // the hands' cache words, in order
  std::vector<int16_t> named;     // [hand][slot]: their named values, in order
};

// A line's values on the scored hands, in fixed-point units: value / scale points.
struct LineValues {
  std::vector<int32_t> value;
  int scale = 1;
};

LineValues ValuesOf(const CountId& id, const HandPanel& panel, const Scored& scored) {
  LineValues line;
  const size_t n = scored.hand.size();
  line.value.resize(n);
  if (id.named && !id.user && id.evaluation == NamedCount::kHcp) {
    for (size_t i = 0; i < n; ++i) line.value[i] = static_cast<int32_t>(scored.words[i] & 0x3F);
  } else if (id.named) {
    const int slots = panel.valuesPerHand;
    const int slot = id.user ? static_cast<int>(panel.named.size()) + id.userIndex : panel.NamedSlot(id.evaluation);
    line.scale = id.user ? kUserCountScale : NamedCountScale(id.evaluation).scale;
    for (size_t i = 0; i < n; ++i)
      line.value[i] = scored.named[i * slots + slot];
  } else {
    const ReplayTables replay = MakeReplayTables(CombinationOptions(id.combination));
    for (size_t i = 0; i < n; ++i) {
      const uint32_t word = scored.words[i];
      int column = static_cast<int>(word & 0x3F) + replay.byte2[(word >> 16) & 0xFF] + replay.byte3[word >> 24];
      line.value[i] = column < 0 ? 0 : column > 40 ? 40 : column;
    }
  }
  return line;
}

// The per-hand losses of a line under cross-validation, and its measures.
struct LineScore {
  std::vector<float> squared, logLoss, brier;  // each hand's losses, when kept
  double mse = kNaN, msePerValue = kNaN, meanLogLoss = kNaN, meanBrier = kNaN;
  double r = kNaN, p50 = kNaN, p50Low = kNaN, p50High = kNaN;
};

// Pool-adjacent-violators: the non-decreasing fit of y (sums / weights) over ordered
// cells; returns the fitted value of each cell. Cells without weight take their block's.
std::vector<double> Isotonic(const std::vector<double>& weight, const std::vector<double>& sum) {
  struct Block {
    double w, s;
    size_t first, last;
  };
  std::vector<Block> blocks;
  for (size_t c = 0; c < weight.size(); ++c) {
    if (weight[c] <= 0.0) continue;
    blocks.push_back({weight[c], sum[c], c, c});
    while (blocks.size() > 1) {
      Block& b = blocks.back();
      Block& a = blocks[blocks.size() - 2];
      if (a.s / a.w <= b.s / b.w) break;
      a.w += b.w;
      a.s += b.s;
      a.last = b.last;
      blocks.pop_back();
    }
  }
  std::vector<double> fitted(weight.size(), kNaN);
  for (const Block& b : blocks)
    for (size_t c = b.first; c <= b.last; ++c) fitted[c] = b.s / b.w;
  // A cell between blocks or outside them takes the nearest block below (else above).
  double last = blocks.empty() ? kNaN : blocks.front().s / blocks.front().w;
  for (size_t c = 0; c < fitted.size(); ++c) {
    if (std::isnan(fitted[c])) fitted[c] = last;
    else last = fitted[c];
  }
  return fitted;
}

// The isotonic success probability of each cell: the pooled blocks of the rates, each
// block's probability add-one smoothed so no prediction is 0 or 1.
std::vector<double> IsotonicProbability(const std::vector<double>& hands, const std::vector<double>& successes) {
  const std::vector<double> rate = Isotonic(hands, successes);
  // Recover the blocks: equal fitted rates over consecutive cells.
  std::vector<double> p(hands.size(), 0.5);
  size_t c = 0;
  while (c < hands.size()) {
    size_t end = c;
    double n = 0.0, s = 0.0;
    while (end < hands.size() && rate[end] == rate[c]) {
      n += hands[end];
      s += successes[end];
      ++end;
    }
    for (size_t k = c; k < end; ++k) p[k] = (s + 1.0) / (n + 2.0);
    c = end;
  }
  return p;
}

// wantLosses: keep each hand's losses (for the paired differences), and skip r and the
// 50% point, which the differences do not need.
LineScore ScoreLine(const LineValues& line, const Scored& scored, bool wantLosses) {
  LineScore score;
  const size_t n = scored.hand.size();
  if (n == 0) return score;
  int32_t lowest = line.value[0], highest = line.value[0];
  for (int32_t v : line.value) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  const size_t cells = static_cast<size_t>(highest - lowest) + 1;
  // [fold][cell]: hands, tricks, successes.
  std::vector<double> hands[2], tricks[2], wins[2];
  for (int f = 0; f < 2; ++f) {
    hands[f].assign(cells, 0.0);
    tricks[f].assign(cells, 0.0);
    wins[f].assign(cells, 0.0);
  }
  // [fold][cell][tricks]: the hands, so the measures are sums over cells, not hands.
  std::vector<int32_t> table(2 * cells * kTrickRows, 0);
  for (size_t i = 0; i < n; ++i) {
    const size_t c = static_cast<size_t>(line.value[i] - lowest);
    ++table[(scored.fold[i] * cells + c) * kTrickRows + scored.tricks[i]];
  }
  const int target = scored.target;
  for (int f = 0; f < 2; ++f)
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = table[(f * cells + c) * kTrickRows + t];
        hands[f][c] += h;
        tricks[f][c] += h * t;
        if (t >= target) wins[f][c] += h;
      }
  // Predictions for the hands of fold f, learnt on the other fold.
  std::vector<double> meanTricks[2], isoTricks[2], probability[2];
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
  }
  // The log-losses of each cell, looked up per hand instead of taking a logarithm each.
  std::vector<double> lossWin[2], lossFail[2];
  for (int f = 0; f < 2; ++f) {
    if (!learnt[f]) continue;
    lossWin[f].resize(cells);
    lossFail[f].resize(cells);
    for (size_t c = 0; c < cells; ++c) {
      lossWin[f][c] = -std::log(probability[f][c]);
      lossFail[f][c] = -std::log1p(-probability[f][c]);
    }
  }
  if (wantLosses) {
    score.squared.assign(n, 0.0f);
    score.logLoss.assign(n, 0.0f);
    score.brier.assign(n, 0.0f);
  }
  double scoredHands = 0.0, se = 0.0, sePerValue = 0.0, ll = 0.0, br = 0.0;
  for (int f = 0; f < 2 && !wantLosses; ++f) {
    if (!learnt[f]) continue;
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = table[(f * cells + c) * kTrickRows + t];
        if (h == 0.0) continue;
        const double y = t >= target ? 1.0 : 0.0, p = probability[f][c];
        scoredHands += h;
        se += h * (t - isoTricks[f][c]) * (t - isoTricks[f][c]);
        sePerValue += h * (t - meanTricks[f][c]) * (t - meanTricks[f][c]);
        ll += h * (y > 0 ? lossWin[f][c] : lossFail[f][c]);
        br += h * (y - p) * (y - p);
      }
  }
  for (size_t i = 0; i < n && wantLosses; ++i) {
    const int f = scored.fold[i];
    if (!learnt[f]) continue;
    const size_t c = static_cast<size_t>(line.value[i] - lowest);
    const double t = scored.tricks[i], y = scored.success[i];
    const double a = (t - isoTricks[f][c]) * (t - isoTricks[f][c]);
    const double b = (t - meanTricks[f][c]) * (t - meanTricks[f][c]);
    const double p = probability[f][c];
    const double l = y > 0 ? lossWin[f][c] : lossFail[f][c];
    const double q = (y - p) * (y - p);
    scoredHands += 1.0;
    se += a;
    sePerValue += b;
    ll += l;
    br += q;
    if (wantLosses) {
      score.squared[i] = static_cast<float>(a);
      score.logLoss[i] = static_cast<float>(l);
      score.brier[i] = static_cast<float>(q);
    }
  }
  if (scoredHands > 0.0) {
    score.mse = se / scoredHands;
    score.msePerValue = sePerValue / scoredHands;
    score.meanLogLoss = ll / scoredHands;
    score.meanBrier = br / scoredHands;
  }
  if (wantLosses) return score;
  // Pearson's r and the logistic fit, over both folds.
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  std::vector<OutcomeGroup> groups;
  for (size_t c = 0; c < cells; ++c) {
    const double h = hands[0][c] + hands[1][c];
    if (h == 0.0) continue;
    const double x = static_cast<double>(lowest + static_cast<int32_t>(c)) / line.scale;
    groups.push_back({x, h, wins[0][c] + wins[1][c]});
  }
  for (int f = 0; f < 2; ++f)
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = table[(f * cells + c) * kTrickRows + t];
        if (h == 0.0) continue;
        const double x = static_cast<double>(lowest + static_cast<int32_t>(c)) / line.scale;
        sx += h * x;
        sy += h * t;
        sxx += h * x * x;
        syy += h * t * t;
        sxy += h * x * t;
      }
  const double dn = static_cast<double>(n);
  const double vx = sxx - sx * sx / dn, vy = syy - sy * sy / dn;
  if (vx > 1e-12 && vy > 1e-12) score.r = (sxy - sx * sy / dn) / std::sqrt(vx * vy);
  const LogisticFit fit = FitLogistic(groups);
  const FiftyPercentPoint naive = FiftyPercentPointOf(fit);
  if (naive.known) {
    // The sandwich variance of (a, b), its middle summed by cluster.
    std::vector<double> ga(scored.clusters, 0.0), gb(scored.clusters, 0.0), fitted(cells);
    for (size_t c = 0; c < cells; ++c) {
      const double x = static_cast<double>(lowest + static_cast<int32_t>(c)) / line.scale;
      fitted[c] = 1.0 / (1.0 + std::exp(-(fit.intercept + fit.slope * x)));
    }
    for (size_t i = 0; i < n; ++i) {
      const double x = static_cast<double>(line.value[i]) / line.scale;
      const double residual = scored.success[i] - fitted[static_cast<size_t>(line.value[i] - lowest)];
      ga[scored.cluster[i]] += residual;
      gb[scored.cluster[i]] += residual * x;
    }
    double maa = 0, mab = 0, mbb = 0;
    for (uint32_t c = 0; c < scored.clusters; ++c) {
      maa += ga[c] * ga[c];
      mab += ga[c] * gb[c];
      mbb += gb[c] * gb[c];
    }
    const double iaa = fit.varianceIntercept, iab = fit.covariance, ibb = fit.varianceSlope;
    // V = I^-1 M I^-1 with I^-1 = [[iaa, iab], [iab, ibb]].
    const double raa = iaa * maa + iab * mab, rab = iaa * mab + iab * mbb;
    const double rba = iab * maa + ibb * mab, rbb = iab * mab + ibb * mbb;
    const double vaa = raa * iaa + rab * iab, vab = raa * iab + rab * ibb, vbb = rba * iab + rbb * ibb;
    const double a = fit.intercept, b = fit.slope;
    const double da = -1.0 / b, db = a / (b * b);
    const double variance = da * da * vaa + 2 * da * db * vab + db * db * vbb;
    const double half = kZ95 * std::sqrt(std::max(variance, 0.0));
    score.p50 = naive.value;
    score.p50Low = naive.value - half;
    score.p50High = naive.value + half;
  }
  return score;
}

// The difference line minus other, on the same hands, with its clustered interval.
// For the RMSE the difference of square roots is linearised: each hand's part is
// (e^2 - mse) / (2 rmse).
PairedDelta Paired(const std::vector<float>& mine, double myMean, const std::vector<float>& theirs,
                   double theirMean, bool rootOfMean, const Scored& scored, std::vector<double>& clusterSums) {
  PairedDelta delta{kNaN, kNaN, kNaN};
  if (std::isnan(myMean) || std::isnan(theirMean) || mine.empty() || theirs.empty()) return delta;
  const size_t n = scored.hand.size();
  std::fill(clusterSums.begin(), clusterSums.end(), 0.0);
  double myScale = 1.0, theirScale = 1.0;
  if (rootOfMean) {
    delta.value = std::sqrt(myMean) - std::sqrt(theirMean);
    myScale = myMean > 0 ? 0.5 / std::sqrt(myMean) : 0.0;
    theirScale = theirMean > 0 ? 0.5 / std::sqrt(theirMean) : 0.0;
  } else {
    delta.value = myMean - theirMean;
  }
  for (size_t i = 0; i < n; ++i)
    clusterSums[scored.cluster[i]] += myScale * (mine[i] - myMean) - theirScale * (theirs[i] - theirMean);
  double sum = 0.0;
  int64_t used = 0;
  for (double s : clusterSums)
    if (s != 0.0) {
      sum += s * s;
      ++used;
    }
  const double c = static_cast<double>(scored.clusters);
  const double variance = c > 1 ? sum / (static_cast<double>(n) * static_cast<double>(n)) * c / (c - 1) : 0.0;
  const double half = kZ95 * std::sqrt(variance);
  delta.low = delta.value - half;
  delta.high = delta.value + half;
  return delta;
}

void PairedAll(const LineScore& mine, const LineScore& theirs, const Scored& scored, std::vector<double>& sums,
               PairedDelta* out) {
  out[kDeltaRmse] = Paired(mine.squared, mine.mse, theirs.squared, theirs.mse, true, scored, sums);
  out[kDeltaLogLoss] = Paired(mine.logLoss, mine.meanLogLoss, theirs.logLoss, theirs.meanLogLoss, false, scored, sums);
  out[kDeltaBrier] = Paired(mine.brier, mine.meanBrier, theirs.brier, theirs.meanBrier, false, scored, sums);
}

template <typename Fn>
void InParallel(int threads, size_t items, Fn fn) {
  const int workers = std::max(1, std::min<int>(threads, static_cast<int>(items)));
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w)
    pool.emplace_back([&, w] {
      for (size_t i = static_cast<size_t>(w); i < items; i += static_cast<size_t>(workers)) fn(i);
    });
  for (size_t i = 0; i < items; i += static_cast<size_t>(workers)) fn(i);
  for (std::thread& t : pool) t.join();
}

Ranking RankPopulation(const HandPanel& panel, const std::vector<CountId>& ids, const CountId& reference,
                       const Scored& scored, const std::string& population, int kind, int threads) {
  Ranking ranking;
  ranking.population = population;
  ranking.kind = kind;
  ranking.hands = static_cast<int64_t>(scored.hand.size());
  {
    std::vector<uint8_t> seen(scored.clusters, 0);
    for (uint32_t c : scored.cluster)
      if (!seen[c]) {
        seen[c] = 1;
        ++ranking.clusters;
      }
  }
  ranking.reference = reference.Name();
  // Baselines.
  {
    double t = 0, tt = 0, s = 0;
    for (size_t i = 0; i < scored.hand.size(); ++i) {
      t += scored.tricks[i];
      tt += static_cast<double>(scored.tricks[i]) * scored.tricks[i];
      s += scored.success[i];
    }
    const double n = static_cast<double>(scored.hand.size());
    const double mean = n > 0 ? t / n : kNaN, rate = n > 0 ? s / n : kNaN;
    ranking.baseRmse = n > 0 ? std::sqrt(std::max(0.0, tt / n - mean * mean)) : kNaN;
    ranking.baseLogLoss = (rate > 0 && rate < 1) ? -(rate * std::log(rate) + (1 - rate) * std::log1p(-rate)) : kNaN;
    ranking.baseBrier = n > 0 ? rate * (1 - rate) : kNaN;
  }
  // The reference is scored first among the lines, so it keeps its name when merged.
  std::vector<CountId> all = {reference};
  for (const CountId& id : ids)
    if (!(id == reference)) all.push_back(id);
  // Lines that give the same values are merged: a hash of the value sequence.
  std::vector<uint64_t> hashes(all.size());
  InParallel(threads, all.size(), [&](size_t i) {
    const LineValues values = ValuesOf(all[i], panel, scored);
    // A named count's values are in its own units; merge on the values in points.
    std::vector<double> points(values.value.size());
    for (size_t k = 0; k < points.size(); ++k) points[k] = static_cast<double>(values.value[k]) / values.scale;
    hashes[i] = XXH3_64bits(points.data(), points.size() * sizeof(double));
  });
  std::vector<RankedLine> lines;
  std::vector<uint64_t> lineHash;
  for (size_t i = 0; i < all.size(); ++i) {
    const auto it = std::find(lineHash.begin(), lineHash.end(), hashes[i]);
    if (it != lineHash.end()) {
      lines[static_cast<size_t>(it - lineHash.begin())].ids.push_back(all[i]);
      continue;
    }
    lineHash.push_back(hashes[i]);
    RankedLine line;
    line.ids.push_back(all[i]);
    lines.push_back(line);
  }
  // Measures of every line.
  InParallel(threads, lines.size(), [&](size_t i) {
    RankedLine& line = lines[i];
    const LineScore s = ScoreLine(ValuesOf(line.ids[0], panel, scored), scored, false);
    line.hands = ranking.hands;
    line.r = s.r;
    line.rmse = std::sqrt(s.mse);
    line.rmsePerValue = std::sqrt(s.msePerValue);
    line.logLoss = s.meanLogLoss;
    line.brier = s.meanBrier;
    line.p50 = s.p50;
    line.p50Low = s.p50Low;
    line.p50High = s.p50High;
  });
  std::stable_sort(lines.begin(), lines.end(), [](const RankedLine& a, const RankedLine& b) {
    const bool aKnown = !std::isnan(a.rmse), bKnown = !std::isnan(b.rmse);
    if (aKnown != bKnown) return aKnown;
    if (aKnown && a.rmse != b.rmse) return a.rmse < b.rmse;
    return a.ids[0].Name() < b.ids[0].Name();
  });
  if (lines.empty()) return ranking;
  lines[0].isLeader = true;
  lines[0].likeLeader = true;
  size_t referenceLine = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    for (const CountId& id : lines[i].ids)
      if (id == reference) referenceLine = i;
  const LineScore leaderScore = ScoreLine(ValuesOf(lines[0].ids[0], panel, scored), scored, true);
  const LineScore referenceScore = ScoreLine(ValuesOf(lines[referenceLine].ids[0], panel, scored), scored, true);
  InParallel(threads, lines.size(), [&](size_t i) {
    RankedLine& line = lines[i];
    std::vector<double> sums(scored.clusters, 0.0);
    const LineScore s = ScoreLine(ValuesOf(line.ids[0], panel, scored), scored, true);
    PairedAll(s, referenceScore, scored, sums, line.reference);
    PairedAll(s, leaderScore, scored, sums, line.leader);
    if (i > 0) line.likeLeader = line.leader[kDeltaRmse].HoldsZero();
  });
  ranking.lines = std::move(lines);
  return ranking;
}

}  // namespace

std::string RankedLine::Name() const {
  std::string name;
  for (const CountId& id : ids) name += (name.empty() ? "" : " = ") + id.Name();
  return name;
}

std::string RankedLine::SameAs() const {
  std::string text;
  for (size_t i = 1; i < ids.size(); ++i) text += (i > 1 ? " " : "") + ids[i].Name();
  return text;
}

std::string PopulationText(const std::string& population) {
  return population == "U" ? "hands passing the pattern limit (U)" : "all hands";
}

RankingReport RankOnSameHands(const HandPanel& panel, const CountSelection& selection, const RankingOptions& options) {
  RankingReport report;
  report.distinct = options.distinct;
  report.deals = static_cast<int64_t>(panel.dealKeys.size());
  const DealClasses classes = ClassesOfDeals(panel.dealKeys);
  report.copies = classes.copies;
  // The first deal of each class, for --distinct.
  std::vector<uint32_t> firstOfClass(classes.classes, UINT32_MAX);
  for (size_t deal = 0; deal < classes.classOf.size(); ++deal)
    if (firstOfClass[classes.classOf[deal]] == UINT32_MAX) firstOfClass[classes.classOf[deal]] = static_cast<uint32_t>(deal);

  std::vector<CountId> plain, limited, named;
  for (const CountId& id : selection.Counts()) {
    if (id.named) named.push_back(id);
    else (id.combination & kUnion ? limited : plain).push_back(id);
  }
  struct Population {
    std::string name;
    std::vector<CountId> ids;
    bool passedOnly;
  };
  std::vector<Population> populations;
  if (!plain.empty() || limited.empty()) {
    std::vector<CountId> ids = plain;
    ids.insert(ids.end(), named.begin(), named.end());
    populations.push_back({"all", ids, false});
  }
  if (!limited.empty()) {
    std::vector<CountId> ids = limited;
    ids.insert(ids.end(), named.begin(), named.end());
    populations.push_back({"U", ids, true});
  }
  for (int kind : {kNotrumpContract, kSuitContract})
    for (const Population& population : populations) {
      Scored scored;
      scored.clusters = classes.classes;
      scored.target = GameTarget(kind);
      for (size_t h = 0; h < panel.Hands(); ++h) {
        const uint32_t word = panel.words[h];
        const int wordKind = (word & 0x80) ? kNotrumpContract : kSuitContract;  // bit 7: notrump
        if (wordKind != kind) continue;
        if (population.passedOnly && !(word & 0x40)) continue;
        const uint32_t deal = panel.deals[h];
        const uint32_t cls = classes.classOf[deal];
        if (options.distinct && firstOfClass[cls] != deal) continue;
        const int tricks = static_cast<int>((word >> 8) & 0xFF);
        scored.hand.push_back(static_cast<uint32_t>(h));
        scored.words.push_back(word);
        const size_t slots = static_cast<size_t>(panel.valuesPerHand);
        scored.named.insert(scored.named.end(), panel.namedValues.begin() + static_cast<ptrdiff_t>(h * slots),
                            panel.namedValues.begin() + static_cast<ptrdiff_t>((h + 1) * slots));
        scored.tricks.push_back(static_cast<uint8_t>(tricks));
        scored.success.push_back(tricks >= GameTarget(kind) ? 1 : 0);
        scored.fold.push_back(static_cast<uint8_t>(FoldOfKey(panel.dealKeys[deal])));
        scored.cluster.push_back(cls);
      }
      CountId reference = options.against;
      // In U's population the reference option line is its U twin.
      if (population.passedOnly && !reference.named) reference.combination |= kUnion;
      if (!population.passedOnly && !reference.named) reference.combination &= ~kUnion;
      // A named reference needs its values kept (HCP always is).
      if (reference.named && reference.evaluation != NamedCount::kHcp && panel.NamedSlot(reference.evaluation) < 0)
        reference = CountId::Named(NamedCount::kHcp);
      report.rankings.push_back(
          RankPopulation(panel, population.ids, reference, scored, population.name, kind, options.threads));
    }
  return report;
}

}  // namespace kestro
