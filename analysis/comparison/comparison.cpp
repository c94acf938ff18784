#include "analysis/comparison/comparison.h"

#include <algorithm>
#include <memory>

#include "analysis/comparison/count_accumulators.h"
#include "analysis/comparison/library_hands.h"
#include "analysis/ranking/deal_canonical.h"
#include "base/number_text.h"
#include "base/usable_processors.h"
#include "base/workers.h"
#include "library/deal_pass.h"
#include "scan/cache.h"
#include "stats/theory.h"

// The pass itself: the hands come from the library's deals (library_hands.cpp) or the
// evaluation cache's records, a buffer of a few thousand deals at a time, and go into the
// counts' tallies (count_accumulators.cpp), which give every count's results at the end.

namespace kestro {

using namespace comparison;

const CountTally* ComparisonResult::Find(const CountId& id) const {
  for (const CountTally& count : counts)
    if (count.id == id) return &count;
  return nullptr;
}

namespace {

constexpr int64_t kCacheBuffer = 65536;

// Appends a unit's kept hands to the panel, in deal order.
void KeepHands(const HandBuffer& buffer, HandPanel& panel) {
  panel.words.insert(panel.words.end(), buffer.words.begin(), buffer.words.end());
  panel.deals.insert(panel.deals.end(), buffer.deals.begin(), buffer.deals.end());
  panel.namedValues.insert(panel.namedValues.end(), buffer.named.begin(), buffer.named.end());
  panel.dealKeys.insert(panel.dealKeys.end(), buffer.keys.begin(), buffer.keys.end());
}

// The deal of every cache record, found by evaluating the library's deals as the scan
// that wrote the cache did (the records do not say where one deal's hands end): the
// deals' keys into panel.dealKeys, each record's deal into panel.deals.
Status FindDealsOfRecords(const AnalysisSource& source, int workers, int64_t records, HandPanel& panel) {
  DealPassPlan plan;
  plan.threads = workers;
  plan.lastDeal = source.coveredDeals;
  DealPass pass;
  Status status = pass.Open(DealLibraryOf(source), plan);
  if (!status) return status;
  std::vector<HandTaker> takers(static_cast<size_t>(pass.Workers()));
  std::vector<HandBuffer> buffers(static_cast<size_t>(pass.Slots()));
  status = pass.Run(
      [&](int worker, DealUnit& unit) {
        HandBuffer& buffer = buffers[static_cast<size_t>(unit.slot())];
        buffer.Clear();
        HandTaker& taker = takers[static_cast<size_t>(worker)];
        return unit.ForEachDeal([&](int64_t number, const Deal& deal) {
          taker.FindRecordDeal(deal, number, buffer);
          return true;
        });
      },
      [&](int, const DealUnit& unit) {
        const HandBuffer& buffer = buffers[static_cast<size_t>(unit.slot())];
        panel.deals.insert(panel.deals.end(), buffer.deals.begin(), buffer.deals.end());
        panel.dealKeys.insert(panel.dealKeys.end(), buffer.keys.begin(), buffer.keys.end());
        return true;
      });
  if (!status) return status;
  if (static_cast<int64_t>(panel.deals.size()) != records)
    return Status::Error("The evaluation cache holds " + IntToText(records) + " records but the library's deals give " +
                         IntToText(static_cast<int64_t>(panel.deals.size())) +
                         " hands: it was not written from this library as it is now (--no-cache reads the library)");
  return Status::Ok();
}

}  // namespace

Status RunComparison(const AnalysisSource& source, const CountSelection& selection, const ComparisonControl& control,
                     ComparisonResult& result) {
  return RunComparison(source, Population{}, selection, control, result);
}

Status RunComparison(const AnalysisSource& source, const Population& population, const CountSelection& selection,
                     const ComparisonControl& control, ComparisonResult& result) {
  result = ComparisonResult{};
  result.fromCache = source.useCache;
  result.libraryName = source.library.libraryPath;
  result.libraryDeals = source.library.dealCount;
  result.defaultPopulation = population.IsDefault();
  if (source.useCache && selection.AnyNamed())
    return Status::Error("The named evaluations need the deal library; the evaluation cache holds no cards");
  if (source.useCache && (!population.IsDefault() || !selection.user.empty()))
    return Status::Error("A condition, a contract rule other than parts and counts of your own need the cards of "
                         "each deal: they read the deal library, not the evaluation cache");
  if (selection.user.size() > static_cast<size_t>(kMaxUserCounts))
    return Status::Error("At most " + IntToText(kMaxUserCounts) + " counts of your own go into one pass");
  // The default population without counts of the user's takes the hands exactly as a
  // scan does; any other goes the population's way.
  const bool ownHands = !population.IsDefault() || !selection.user.empty();
  const int workers = std::clamp(control.threads, 1, kMaxThreads);
  const HcpWeights weights(TheoreticalHcpDistribution());

  Tallies tallies;
  tallies.combinationsOf.resize(static_cast<size_t>(workers));
  tallies.namedOf.resize(static_cast<size_t>(workers));
  std::vector<NamedCount> named;
  int next = 0;  // counts are dealt to the workers in turn
  for (const CountId& id : selection.Counts()) {
    if (!id.named) {
      auto a = std::make_unique<CombinationAccumulator>();
      a->combination = id.combination;
      a->replay = MakeReplayTables(CombinationOptions(id.combination));
      a->ownsNotrump = !(id.combination & 1) || !selection.combinations[id.combination & ~1];
      tallies.combinationsOf[static_cast<size_t>(next)].push_back(static_cast<int>(tallies.combinations.size()));
      tallies.combinations.push_back(std::move(a));
    } else if (id.user) {
      NamedAccumulator a;
      a.user = id.userIndex;
      a.slot = static_cast<int>(named.size()) + id.userIndex;
      a.scale = CountScale{kUserCountScale, kUserCountLowest * kUserCountScale,
                           (kUserCountHighest - kUserCountLowest) * kUserCountScale + 1};
      a.hands.assign(static_cast<size_t>(kFolds) * 2 * kTrickRows * a.scale.bins, 0);
      tallies.namedOf[static_cast<size_t>(next)].push_back(static_cast<int>(tallies.named.size()));
      tallies.named.push_back(std::move(a));
    } else {
      NamedAccumulator a;
      a.count = id.evaluation;
      a.slot = static_cast<int>(named.size());
      a.scale = NamedCountScale(id.evaluation);
      a.hands.assign(static_cast<size_t>(kFolds) * 2 * kTrickRows * a.scale.bins, 0);
      tallies.namedOf[static_cast<size_t>(next)].push_back(static_cast<int>(tallies.named.size()));
      tallies.named.push_back(std::move(a));
      named.push_back(id.evaluation);
    }
    next = (next + 1) % workers;
  }
  const auto stopped = [&control] { return control.stop && control.stop->load(std::memory_order_relaxed); };

  if (source.useCache) {
    const std::filesystem::path path = source.folder / kCacheFileName;
    const int64_t records = source.cacheLength / 4;
    if (records > kMaxCacheRecords)
      return Status::Error("The evaluation cache " + path.string() + " holds " + IntToText(records) +
                           " records; a scan can count at most " + IntToText(kMaxCacheRecords) +
                           " exactly. Delete it to scan the library again");
    if (control.keepHands) {
      Status status = FindDealsOfRecords(source, workers, records, result.keptHands);
      if (!status) return status;
      result.keptHands.kept = true;
      result.keptHands.words.reserve(static_cast<size_t>(records));
    }
    HandPanel& panel = result.keptHands;
    // Each worker reads the cache itself (it is small and in the page cache after the
    // first), so the workers never wait for one another.
    std::vector<Status> statuses(static_cast<size_t>(workers), Status::Ok());
    std::atomic<bool> workerStopped{false};
    OnWorkers(workers, [&](int w) {
      CacheReader cache;
      Status& status = statuses[static_cast<size_t>(w)];
      status = cache.Open(path, source.cacheLength);
      if (!status) return;
      HandBuffer buffer;
      const std::vector<const HandBuffer*> buffers = {&buffer};
      for (int64_t first = 1; first <= records; first += kCacheBuffer) {
        if (stopped()) {
          workerStopped = true;
          return;
        }
        buffer.Clear();
        const int64_t last = std::min(records, first + kCacheBuffer - 1);
        buffer.words.resize(static_cast<size_t>(last - first + 1));
        status = cache.ReadCheckedWords(first, last - first + 1, buffer.words.data());
        if (!status) return;
        for (int64_t n = first; n <= last; ++n) {
          // Cache records do not say which deal they came from: with the deals found from
          // the library the folds are those of the deals, else they alternate by record.
          if (control.keepHands) {
            buffer.folds.push_back(static_cast<uint8_t>(
                FoldOfKey(panel.dealKeys[panel.deals[static_cast<size_t>(n - 1)]])));
          } else {
            buffer.folds.push_back((n % 2 == 1) ? 0 : 1);
          }
        }
        if (control.keepHands && w == 0)
          panel.words.insert(panel.words.end(), buffer.words.begin(), buffer.words.end());
        buffer.split.Split(buffer.words);
        tallies.Add(w, buffers, weights);
        if (w == 0) {
          result.hands += static_cast<int64_t>(buffer.words.size());
          result.cacheRecords = last;
          if (control.progress) control.progress(last, records);
        }
      }
    });
    for (const Status& status : statuses)
      if (!status) return status;
    if (workerStopped) result.stopped = true;
    result.cacheRecords = result.stopped ? result.cacheRecords : records;
    // The cache holds no deals, only hands; the frequencies of its deals are those its
    // library scan recorded beside it, as a cache scan takes them.
    if (!result.stopped) result.hcpFrequency = source.cacheFrequency;
    result.coveredDeals = source.coveredDeals;
  } else {
    // Any form of the library, read by the one deal pass: the units' hands are taken on
    // any worker, and tallied in deal order by every worker, each its own counts.
    DealPass pass;
    SourcePassExtent extent;
    Status status = OpenSourcePass(source, workers, control.stop, control.deals, pass, extent);
    if (!status) return status;
    const int64_t available = extent.available, last = extent.last;
    const std::string& libraryName = extent.libraryName;
    if (last > kMaxScanDeals)
      return Status::Error("A scan can count at most " + IntToText(kMaxScanDeals) + " deals exactly, and " +
                           libraryName + " holds " + IntToText(available) + ": ask for at most " +
                           IntToText(kMaxScanDeals));
    if (control.keepHands && last > 0) {
      HandPanel& panel = result.keptHands;
      panel.kept = true;
      panel.named = named;
      panel.valuesPerHand = static_cast<int>(named.size() + selection.user.size());
      if (!ownHands) {
        // About two hands a deal in the default population: room for them at once.
        const size_t hands = static_cast<size_t>(last) * 2, slots = named.size();
        panel.words.reserve(hands);
        panel.deals.reserve(hands);
        panel.namedValues.reserve(hands * slots);
        panel.dealKeys.reserve(static_cast<size_t>(last));
      }
    }
    // Every worker tallies its counts; the pass may start fewer workers than asked for
    // (a short library), so the counts of the workers not started are tallied by worker 0.
    const int started = pass.Workers();
    std::vector<HandTaker> takers(static_cast<size_t>(started));
    if (ownHands)
      for (HandTaker& taker : takers) {
        taker.population = &population;
        taker.userCounts = &selection.user;
      }
    std::vector<UnitHands> units(static_cast<size_t>(pass.Slots()));
    status = pass.Run(
        [&](int worker, DealUnit& unit) {
          UnitHands& hands = units[static_cast<size_t>(unit.slot())];
          hands.Clear();
          HandTaker& taker = takers[static_cast<size_t>(worker)];
          Status failure = unit.ForEachDeal([&](int64_t number, const Deal& deal) {
            Status fault = Status::Ok();
            if (taker.TakeDeal(deal, number, named, hands, fault)) return true;
            unit.Fail(number - unit.first(), std::move(fault));
            return false;
          });
          hands.buffer.split.Split(hands.buffer.words);
          return failure;
        },
        [&](int worker, const DealUnit& unit) {
          const UnitHands& hands = units[static_cast<size_t>(unit.slot())];
          const std::vector<const HandBuffer*> buffers = {&hands.buffer};
          for (int w = worker; w < workers; w += started) tallies.Add(w, buffers, weights);
          if (worker == 0) {
            if (control.keepHands) KeepHands(hands.buffer, result.keptHands);
            for (int hcp = 0; hcp < kPointColumns; ++hcp) result.hcpFrequency[hcp] += hands.hcpFrequency[hcp];
            result.hands += static_cast<int64_t>(hands.buffer.words.size());
            result.dealsRead = unit.first() + unit.count() - 1;
            if (control.progress) control.progress(result.dealsRead, last);
          }
          return true;
        });
    if (!status) return status;
    if (pass.stopped()) {
      result.stopped = true;
    } else if (result.dealsRead < last) {
      return Status::Error(libraryName + " ended before deal " + IntToText(result.dealsRead + 1));
    }
  }
  Finish(tallies, weights, selection, workers, result);
  // The words of the option combinations' histogram are the kept hands' distinct words.
  if (control.keepHands && selection.AnyCombination() && !result.stopped) {
    std::vector<uint32_t>& distinct = result.keptHands.distinctWords;
    tallies.histogram.ForEach([&](uint32_t word, int, int64_t) { distinct.push_back(word); });
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  }
  result.population = PopulationCaption(population, result.hands);
  return Status::Ok();
}

Status ComputeCombinationRows(const AnalysisSource& source, const OptionSet& options, const ComparisonControl& control,
                              std::vector<SuccessRow>& rows) {
  CountSelection selection;
  selection.combinations[CombinationNumber(options)] = true;
  ComparisonResult result;
  Status status = RunComparison(source, selection, control, result);
  rows.clear();
  if (!status) return status;
  if (result.stopped) return Status::Error("The comparison was stopped");
  rows = SuccessRowsOf(result.counts.front());
  return Status::Ok();
}

}  // namespace kestro
