#include "analysis/ranking/same_hands_ranking.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#include "analysis/ranking/class_sweep.h"
#include "analysis/ranking/line_scores.h"
#include "analysis/ranking/ranking_walk.h"
#include "base/workers.h"
#include "stats/wilson.h"

// How the ranking is computed without a copy of the hands per line:
//   1. The deals' canonical keys link every copy of a deal to the first deal of its class,
//      and every cache word is given a number. One walk over the classes tallies each hand
//      once, by its group (contract kind and pattern limit): by word and fold, from which
//      every line that depends on the word alone (the option lines and HCP) is tallied,
//      and by fold, kept value and tricks for the other counts.
//   2. Each line's tally [fold][value][tricks] gives its cross-validated measures, its
//      learners, the logistic fit of its 50% point, and the line it is merged with.
//   3. One sweep over the classes sums each line's centred losses per class; the
//      clustered variances of the paired differences, and of the 50% point, are sums over
//      the classes of squares and products of those sums, so no class sum is kept past
//      its class.
// The walk is ranking_walk.cpp, the lines' measures line_scores.cpp, the sweep
// class_sweep.cpp; here the lines are merged, ranked and given their intervals.

namespace kestro {

using namespace ranking;

namespace {

constexpr int kUnion = 64;  // option U's bit in a combination number

// The difference line minus other on the same hands, with its clustered 95% interval;
// squares: the sum over classes of the squared class sums of the difference.
PairedDelta Paired(double mine, double theirs, bool rootOfMean, double squares, double hands, double clusters) {
  PairedDelta delta{kNaN, kNaN, kNaN};
  if (std::isnan(mine) || std::isnan(theirs) || hands <= 0) return delta;
  delta.value = rootOfMean ? std::sqrt(mine) - std::sqrt(theirs) : mine - theirs;
  const double variance =
      clusters > 1 ? std::max(squares, 0.0) / (hands * hands) * clusters / (clusters - 1) : 0.0;
  const double half = kZ95 * std::sqrt(variance);
  delta.low = delta.value - half;
  delta.high = delta.value + half;
  return delta;
}

template <typename Fn>
void InParallel(WorkerPool& pool, size_t items, Fn fn) {
  std::atomic<size_t> next{0};
  pool.Run([&](int) {
    for (size_t i; (i = next.fetch_add(1)) < items;) fn(i);
  });
}

Ranking RankPopulation(const HandPanel& panel, const Prepared& prepared, const SlotRanges& ranges,
                       const std::vector<CountId>& ids,
                       const CountId& reference, const Scored& scored, const std::string& population, int kind,
                       WorkerPool& pool) {
  Ranking ranking;
  ranking.population = population;
  ranking.kind = kind;
  ranking.hands = scored.hands;
  ranking.clusters = static_cast<int64_t>(scored.clusterEnd.size());
  ranking.reference = reference.Name();
  {
    const double n = static_cast<double>(scored.hands);
    const double mean = n > 0 ? scored.tricks / n : kNaN, rate = n > 0 ? scored.successes / n : kNaN;
    ranking.baseRmse = n > 0 ? std::sqrt(std::max(0.0, scored.squaredTricks / n - mean * mean)) : kNaN;
    ranking.baseLogLoss = (rate > 0 && rate < 1) ? -(rate * std::log(rate) + (1 - rate) * std::log1p(-rate)) : kNaN;
    ranking.baseBrier = n > 0 ? rate * (1 - rate) : kNaN;
  }
  // The reference is taken first among the lines, so it keeps its name when merged.
  std::vector<CountId> all = {reference};
  for (const CountId& id : ids)
    if (!(id == reference)) all.push_back(id);
  std::vector<LineSource> sources;
  int unitsPerPoint = 1;
  for (const CountId& id : all) {
    sources.push_back(SourceOf(id, panel));
    unitsPerPoint = std::lcm(unitsPerPoint, sources.back().scale);
  }
  std::vector<LineTable> tables(sources.size());
  InParallel(pool, sources.size(),
             [&](size_t i) { tables[i] = TableOf(sources[i], prepared, ranges, scored, unitsPerPoint); });
  // Lines with the same values on every hand are one line: the same two sketches (sums
  // of each hand's value times a fixed random number of the hand).
  std::vector<RankedLine> lines;
  std::vector<size_t> lineSource;  // [line]: the source it is scored from
  for (size_t i = 0; i < sources.size(); ++i) {
    size_t same = 0;
    while (same < lines.size() && !(tables[lineSource[same]].sketch[0] == tables[i].sketch[0] &&
                                     tables[lineSource[same]].sketch[1] == tables[i].sketch[1]))
      ++same;
    if (same < lines.size()) {
      lines[same].ids.push_back(all[i]);
      continue;
    }
    RankedLine line;
    line.ids.push_back(all[i]);
    lines.push_back(line);
    lineSource.push_back(i);
  }
  std::vector<LineScore> scores(lines.size());
  InParallel(pool, lines.size(), [&](size_t i) {
    LineScore& s = scores[i];
    s = ScoreTable(tables[lineSource[i]], scored.target);
    RankedLine& line = lines[i];
    line.hands = ranking.hands;
    line.r = s.r;
    line.rmse = std::sqrt(s.mse);
    line.rmsePerValue = std::sqrt(s.msePerValue);
    line.logLoss = s.meanLogLoss;
    line.brier = s.meanBrier;
    line.p50 = s.p50;
  });
  // Best first.
  std::vector<size_t> rank(lines.size());
  std::iota(rank.begin(), rank.end(), size_t{0});
  std::stable_sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
    const bool aKnown = !std::isnan(lines[a].rmse), bKnown = !std::isnan(lines[b].rmse);
    if (aKnown != bKnown) return aKnown;
    if (aKnown && lines[a].rmse != lines[b].rmse) return lines[a].rmse < lines[b].rmse;
    return lines[a].ids[0].Name() < lines[b].ids[0].Name();
  });
  if (lines.empty()) return ranking;
  const size_t leaderLine = rank[0];
  size_t referenceLine = 0;  // the reference is the first source, so line 0
  // The sweep takes the word lines first.
  std::vector<size_t> sweepOrder;
  for (size_t i = 0; i < lines.size(); ++i)
    if (sources[lineSource[i]].fromWord) sweepOrder.push_back(i);
  const size_t wordLines = sweepOrder.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (!sources[lineSource[i]].fromWord) sweepOrder.push_back(i);
  std::vector<SweepLine> sweep;
  size_t sweepReference = 0, sweepLeader = 0;
  for (size_t k = 0; k < sweepOrder.size(); ++k) {
    const size_t i = sweepOrder[k];
    sweep.push_back({&tables[lineSource[i]], &scores[i], &sources[lineSource[i]]});
    if (i == referenceLine) sweepReference = k;
    if (i == leaderLine) sweepLeader = k;
  }
  const std::vector<LineSums> sums =
      Sweep(sweep, wordLines, sweepReference, sweepLeader, panel, prepared, scored, pool);
  const double clusters = static_cast<double>(scored.clusterEnd.size());
  const LineScore& refScore = scores[referenceLine];
  const LineScore& leadScore = scores[leaderLine];
  for (size_t k = 0; k < sweepOrder.size(); ++k) {
    const size_t i = sweepOrder[k];
    RankedLine& line = lines[i];
    const LineScore& s = scores[i];
    const LineSums& own = sums[k];
    const double n = s.scoredHands;
    const double mine[3] = {s.mse, s.meanLogLoss, s.meanBrier};
    const double refMean[3] = {refScore.mse, refScore.meanLogLoss, refScore.meanBrier};
    const double leadMean[3] = {leadScore.mse, leadScore.meanLogLoss, leadScore.meanBrier};
    for (int m = 0; m < 3; ++m) {
      line.reference[m] = Paired(mine[m], refMean[m], m == kDeltaRmse, own.toReference[m], n, clusters);
      line.leader[m] = Paired(mine[m], leadMean[m], m == kDeltaRmse, own.toLeader[m], n, clusters);
    }
    if (i == leaderLine) {
      line.isLeader = true;
      line.likeLeader = true;
    } else {
      line.likeLeader = line.leader[kDeltaRmse].HoldsZero();
    }
    if (s.p50Known) {
      // The sandwich variance of (a, b), its middle summed by class.
      const LogisticFit& fit = s.fit;
      const double maa = own.aa, mab = own.ab, mbb = own.bb;
      const double iaa = fit.varianceIntercept, iab = fit.covariance, ibb = fit.varianceSlope;
      // V = I^-1 M I^-1 with I^-1 = [[iaa, iab], [iab, ibb]].
      const double raa = iaa * maa + iab * mab, rab = iaa * mab + iab * mbb;
      const double rba = iab * maa + ibb * mab, rbb = iab * mab + ibb * mbb;
      const double vaa = raa * iaa + rab * iab, vab = raa * iab + rab * ibb, vbb = rba * iab + rbb * ibb;
      const double a = fit.intercept, b = fit.slope;
      const double da = -1.0 / b, db = a / (b * b);
      const double variance = da * da * vaa + 2 * da * db * vab + db * db * vbb;
      const double half = kZ95 * std::sqrt(std::max(variance, 0.0));
      line.p50Low = s.p50 - half;
      line.p50High = s.p50 + half;
    } else {
      line.p50Low = line.p50High = kNaN;
    }
  }
  for (size_t i : rank) ranking.lines.push_back(std::move(lines[i]));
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
  for (size_t i = 1; i < ids.size(); ++i) {
    if (i > 1) text += ' ';
    text += ids[i].Name();
  }
  return text;
}

std::string PopulationText(const std::string& population) {
  return population == "U" ? "hands passing the pattern limit (U)" : "all hands";
}

RankingReport RankOnSameHands(HandPanel panel, const CountSelection& selection, const RankingOptions& options) {
  RankingReport report;
  report.distinct = options.distinct;
  report.deals = static_cast<int64_t>(panel.dealKeys.size());
  WorkerPool pool(options.threads);
  const Prepared prepared = Prepare(panel, options.distinct, pool);
  report.copies = prepared.classes.copies;
  // The deals' keys and each hand's deal are read: the ranking goes on without them.
  std::vector<CanonicalKey>().swap(panel.dealKeys);
  std::vector<uint32_t>().swap(panel.deals);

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
  const SlotRanges ranges = RangesOf(panel, pool);
  std::vector<Scored> gathered;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (const Population& population : populations) {
      gathered.emplace_back();
      gathered.back().kind = kind;
      gathered.back().passedOnly = population.passedOnly;
    }
  GatherPopulations(panel, prepared, ranges, pool, gathered);
  size_t next = 0;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (const Population& population : populations) {
      Scored scored = std::move(gathered[next++]);
      CountId reference = options.against;
      // In U's population the reference option line is its U twin.
      if (population.passedOnly && !reference.named) reference.combination |= kUnion;
      if (!population.passedOnly && !reference.named) reference.combination &= ~kUnion;
      // A named reference needs its values kept (HCP always is).
      if (reference.named && !reference.user && reference.evaluation != NamedCount::kHcp &&
          panel.NamedSlot(reference.evaluation) < 0)
        reference = CountId::Named(NamedCount::kHcp);
      report.rankings.push_back(RankPopulation(panel, prepared, ranges, population.ids, reference, scored,
                                               population.name, kind, pool));
    }
  return report;
}

}  // namespace kestro
