#include "analysis/comparison/comparison.h"

#include <algorithm>
#include <memory>

#include "analysis/comparison/count_accumulators.h"
#include "analysis/comparison/library_hands.h"
#include "analysis/ranking/deal_canonical.h"
#include "base/number_text.h"
#include "base/usable_processors.h"
#include "base/workers.h"
#include "library/deal_source.h"
#include "library/library_file.h"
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

constexpr int kDealsPerWorker = 4096;
constexpr int64_t kCacheBuffer = 65536;

// The kept hands of a library pass grow by the workers' buffers, in deal order: room is
// made for all of them at once, and each worker then copies its own buffer in place.
struct PanelGrowth {
  size_t hands[64]{}, deals[64]{};  // [worker]: where its buffer goes

  void MakeRoom(const std::vector<LibraryWorker>& workers, const std::vector<NamedCount>& named, int userSlots,
                HandPanel& panel) {
    panel.kept = true;
    panel.named = named;
    panel.valuesPerHand = static_cast<int>(named.size()) + userSlots;
    size_t h = panel.words.size(), d = panel.dealKeys.size();
    for (size_t w = 0; w < workers.size(); ++w) {
      hands[w] = h;
      deals[w] = d;
      h += workers[w].buffer.words.size();
      d += workers[w].buffer.keys.size();
    }
    panel.words.resize(h);
    panel.deals.resize(h);
    panel.namedValues.resize(h * static_cast<size_t>(panel.valuesPerHand));
    panel.dealKeys.resize(d);
  }
  void Copy(int worker, const HandBuffer& buffer, HandPanel& panel) const {
    const size_t h = hands[worker], d = deals[worker], slots = static_cast<size_t>(panel.valuesPerHand);
    std::copy(buffer.words.begin(), buffer.words.end(), panel.words.begin() + static_cast<ptrdiff_t>(h));
    std::copy(buffer.deals.begin(), buffer.deals.end(), panel.deals.begin() + static_cast<ptrdiff_t>(h));
    std::copy(buffer.named.begin(), buffer.named.end(), panel.namedValues.begin() + static_cast<ptrdiff_t>(h * slots));
    std::copy(buffer.keys.begin(), buffer.keys.end(), panel.dealKeys.begin() + static_cast<ptrdiff_t>(d));
  }
};

// The deal of every cache record, found by evaluating the library's deals as the scan
// that wrote the cache did (the records do not say where one deal's hands end): the
// deals' keys into panel.dealKeys, each record's deal into panel.deals.
Status FindDealsOfRecords(const AnalysisSource& source, int workers, int64_t records, HandPanel& panel) {
  const std::filesystem::path path = source.folder / source.library.libraryPath;
  std::vector<LibraryWorker> evaluators(static_cast<size_t>(workers));
  for (LibraryWorker& worker : evaluators) {
    Status status = worker.library.Open(path, source.library.recordLength);
    if (!status) return status;
  }
  int64_t last = evaluators[0].library.RecordCount();
  if (source.coveredDeals >= 0) last = std::min(last, source.coveredDeals);
  const int64_t perBuffer = static_cast<int64_t>(kDealsPerWorker) * workers;
  WorkerPool pool(workers);
  for (int64_t first = 1; first <= last; first += perBuffer) {
    pool.Run([&](int w) {
      const int64_t from = first + static_cast<int64_t>(w) * kDealsPerWorker;
      const int64_t to = std::min(last, from + kDealsPerWorker - 1);
      evaluators[static_cast<size_t>(w)].FindRecordDeals(source.library.libraryKind, from, to);
    });
    for (const LibraryWorker& worker : evaluators) {
      if (!worker.status) return worker.status;
      panel.deals.insert(panel.deals.end(), worker.buffer.deals.begin(), worker.buffer.deals.end());
      panel.dealKeys.insert(panel.dealKeys.end(), worker.buffer.keys.begin(), worker.buffer.keys.end());
    }
  }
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
      RecordFile cache;
      Status& status = statuses[static_cast<size_t>(w)];
      status = cache.Open(path, 4);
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
        for (int64_t n = first; n <= last; ++n) {
          const uint8_t* bytes = cache.Record(n);
          if (!bytes) {
            status = Status::Error("Cannot read record " + IntToText(n) + " of the evaluation cache " +
                                   path.string() + ": it has changed since it was measured");
            return;
          }
          if ((bytes[0] & 0x3F) > 40 || bytes[1] > 13) {
            CacheRecord record;
            std::copy(bytes, bytes + 4, record.bytes.begin());
            status = Status::Error("Record " + IntToText(n) + " of the evaluation cache " + path.string() +
                                   " is malformed: " + CheckCacheRecord(record));
            return;
          }
          buffer.words.push_back(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                 uint32_t{bytes[3]} << 24);
          // Cache records do not say which deal they came from: with the deals found from
          // the library the folds are those of the deals, else they alternate by record.
          if (control.keepHands) {
            buffer.folds.push_back(static_cast<uint8_t>(
                FoldOfKey(panel.dealKeys[panel.deals[static_cast<size_t>(n - 1)]])));
            if (w == 0) panel.words.push_back(buffer.words.back());
          } else {
            buffer.folds.push_back((n % 2 == 1) ? 0 : 1);
          }
        }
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
    // The folder's library file is read by every worker at its own stretch; library
    // files named on the command line are read in order here and handed out decoded.
    const bool fromFiles = !source.libraryFiles.empty();
    const std::filesystem::path path = source.folder / source.library.libraryPath;
    std::vector<LibraryWorker> evaluators(static_cast<size_t>(workers));
    if (ownHands)
      for (LibraryWorker& worker : evaluators) {
        worker.population = &population;
        worker.userCounts = &selection.user;
      }
    DealSource files;
    int64_t available = source.library.dealCount;
    if (fromFiles) {
      Status status = files.Open(source.libraryFiles, source.libraryReading);
      if (!status) return status;
    } else {
      for (LibraryWorker& worker : evaluators) {
        Status status = worker.library.Open(path, source.library.recordLength);
        if (!status) return status;
      }
      available = evaluators[0].library.RecordCount();
    }
    const std::string libraryName = fromFiles ? source.library.libraryPath : path.string();
    const int64_t last = std::min(control.deals.value_or(available), available);
    if (last > kMaxScanDeals)
      return Status::Error("A scan can count at most " + IntToText(kMaxScanDeals) + " deals exactly, and " +
                           libraryName + " holds " + IntToText(available) + ": ask for at most " +
                           IntToText(kMaxScanDeals));
    std::vector<const HandBuffer*> buffers;
    for (const LibraryWorker& worker : evaluators) buffers.push_back(&worker.buffer);
    const int64_t perBuffer = static_cast<int64_t>(kDealsPerWorker) * workers;
    if (control.keepHands && !ownHands && last > 0) {
      // About two hands a deal in the default population: room for them at once.
      HandPanel& panel = result.keptHands;
      const size_t hands = static_cast<size_t>(last) * 2, slots = named.size();
      panel.words.reserve(hands);
      panel.deals.reserve(hands);
      panel.namedValues.reserve(hands * slots);
      panel.dealKeys.reserve(static_cast<size_t>(last));
    }
    std::vector<Deal> decoded(fromFiles ? static_cast<size_t>(std::min(perBuffer, std::max<int64_t>(last, 0))) : 0);
    // One pool of workers for every buffer of the pass, started once.
    WorkerPool pool(workers);
    for (int64_t first = 1; first <= last; first += perBuffer) {
      if (stopped()) {
        result.stopped = true;
        break;
      }
      for (int64_t i = 0; fromFiles && i < std::min(perBuffer, last - first + 1); ++i) {
        Status status = Status::Ok();
        if (!files.NextDeal(decoded[static_cast<size_t>(i)], status)) {
          if (status) status = Status::Error(libraryName + " ended before deal " + IntToText(first + i));
          return status;
        }
      }
      pool.Run([&](int w) {
        const int64_t from = first + static_cast<int64_t>(w) * kDealsPerWorker;
        const int64_t to = std::min(last, from + kDealsPerWorker - 1);
        LibraryWorker& worker = evaluators[static_cast<size_t>(w)];
        if (fromFiles)
          worker.Evaluate(decoded.data() + (from - first), from, to - from + 1, named);
        else
          worker.Evaluate(source.library.libraryKind, from, to, named);
      });
      for (const LibraryWorker& worker : evaluators)
        if (!worker.status) return worker.status;  // the workers' stretches are in deal order
      PanelGrowth growth;
      if (control.keepHands)
        growth.MakeRoom(evaluators, named, static_cast<int>(selection.user.size()), result.keptHands);
      pool.Run([&](int w) {
        if (control.keepHands) growth.Copy(w, evaluators[static_cast<size_t>(w)].buffer, result.keptHands);
        tallies.Add(w, buffers, weights);
      });
      for (const LibraryWorker& worker : evaluators) result.hands += static_cast<int64_t>(worker.buffer.words.size());
      result.dealsRead = std::min(last, first + perBuffer - 1);
      if (control.progress) control.progress(result.dealsRead, last);
    }
    for (const LibraryWorker& worker : evaluators)
      for (int hcp = 0; hcp < kPointColumns; ++hcp) result.hcpFrequency[hcp] += worker.hcpFrequency[hcp];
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
