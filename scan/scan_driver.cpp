#include "scan/scan_driver.h"

#include <cmath>
#include <system_error>

#include "base/number_text.h"
#include "library/deal_source.h"
#include "library/library_identity.h"
#include "scan/chunked_library_scan.h"
#include "scan/hand_tally.h"
#include "files/atomic_file.h"
#include "scan/library_watch.h"
#include "scan/run_files.h"
#include "scan/scan_checkpoint.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"

namespace kestro {

namespace {

// What the hooks hear at a checkpoint: the cells changed since the last report, which
// are reported no more.
ScanReport TakeReport(RunState& state, int64_t deal, int64_t lastDeal) {
  const ScanReport report{deal, lastDeal, state.changedCells, &state.tally};
  state.changedCells = 0;
  return report;
}

}  // namespace

bool ScanCheckpoint(RunState& state, ScanHooks& hooks, int64_t deal, int64_t lastDeal) {
  if (hooks.Checkpoint(TakeReport(state, deal, lastDeal))) return true;
  state.stopRequested = true;
  return false;
}

void ReportDealsDone(RunState& state, ScanHooks& hooks, int64_t deal, int64_t lastDeal) {
  hooks.DealsDone(TakeReport(state, deal, lastDeal));
}

namespace {

// The next deal of the --library files, decoded and evaluated as ReadAndEvaluateDeal does.
Status NextFileDeal(DealSource& files, RunState& state) {
  Status status = Status::Ok();
  if (!files.NextDeal(state.deal, status)) {
    if (status) status = Status::Error("The library ended before deal " + IntToText(state.currentDeal));
    return status;
  }
  EvaluateDeal(state.deal, state.contracts);
  return status;
}

Status LibraryScan(RunState& state, ScanHooks& hooks, int64_t first, int64_t last) {
  // The library is opened and the scan checked before the cache is truncated, so a scan
  // that cannot run leaves the cache of the last one as it was.
  RecordFile library;
  DealSource files;  // the --library files instead, when given
  const bool fromFiles = !state.libraryFiles.empty();
  Status status = fromFiles ? files.Open(state.libraryFiles, state.libraryReading)
                            : library.Open(state.folder / state.library.libraryPath, state.library.recordLength);
  if (!status) return status;
  const int64_t libraryDeals = fromFiles ? state.library.dealCount : library.RecordCount();
  const std::string libraryName = fromFiles ? state.library.libraryPath : library.path().string();
  // Deals past the end of the library are not asked for.
  last = std::min(last, libraryDeals);
  if (last - first + 1 > kMaxScanDeals)
    return Status::Error("A scan can count at most " + IntToText(kMaxScanDeals) + " deals exactly, and " +
                         libraryName + " holds " + IntToText(libraryDeals) +
                         ": enter at most " + IntToText(kMaxScanDeals) + " in the deal box");
  // The files of DataFiles are tied to one library: those of another are moved aside
  // before this scan derives new ones, and the record says a scan is writing the cache
  // until it ends.
  ResultsOrigin origin;
  const int threads = LibraryScanThreads(state);
  // With no record of where the results came from there is nothing to compare the
  // library with before the scan: the chunked scan hashes it as it reads it, and the
  // record says the identity is pending until the scan ends.
  std::optional<DealHasher> hasher;
  if (threads > 1 && first == 1 && !state.origin) {
    const std::optional<LibraryStamp> stamp = ScannedLibraryStamp(state);
    if (!stamp) return Status::Error("Cannot read " + (state.folder / state.library.libraryPath).string());
    origin.library = *stamp;
    origin.identity = ResultsOrigin::kIdentityPending;
    hasher.emplace();
  } else {
    status = IdentifyScannedLibrary(state, origin);
    if (status) status = SetOtherLibrarysResultsAside(state, origin.identity);
  }
  if (!status) return status;
  state.origin.reset();
  origin.cacheState = CacheScanState::kRunning;
  status = WriteResultsOrigin(state.folder, origin);
  if (!status) return status;
  state.origin = origin;
  status = state.cacheFile.Open(state.folder / kCacheFileName);
  if (!status) return status;
  if (threads > 1) {
    status = ScanLibraryInChunks(state, hooks, first, last, threads, hasher ? &*hasher : nullptr);
    if (status && hasher) origin.identity = hasher->Finish();
  } else {
    // The files are read in order: the deals before the first are passed over.
    for (Deal skipped; fromFiles && status && files.dealsRead() < first - 1;) files.NextDeal(skipped, status);
    for (state.currentDeal = first; status && state.currentDeal <= last; ++state.currentDeal) {
      if (state.currentDeal % kLibraryCheckpointDeals == 0 && !ScanCheckpoint(state, hooks, state.currentDeal, last))
        break;
      status = fromFiles ? NextFileDeal(files, state)
                         : ReadAndEvaluateDeal(library, state.library.libraryKind, state.currentDeal, state.deal, state.contracts);
      if (!status) break;
      for (int pair = 0; pair < 2; ++pair) {
        state.parts.Clear();
        const int hcp = state.deal.Hcp(pair) + state.deal.Hcp(pair + 2);
        if (pair == 0) ++state.hcpFrequency[hcp];
        const TallyChoice choice = ChooseTallies(state.contracts, pair);
        if (choice.notrump) TallyNotrumpHand(state, pair, hcp);
        if (choice.suit) TallySuitHand(state, pair, hcp);
      }
    }
  }
  library.Close();
  ReportDealsDone(state, hooks, state.currentDeal - 1, last);
  state.cacheFile.Flush();
  if (status && !state.cacheFile.status()) status = state.cacheFile.status();
  std::error_code error;
  if (status) {
    // Stopped or finished, the cache holds deals 1 to the last one evaluated.
    origin.cacheState = state.stopRequested ? CacheScanState::kStopped : CacheScanState::kFinished;
    origin.coveredDeals = state.currentDeal - 1;
    origin.cacheBytes = static_cast<int64_t>(std::filesystem::file_size(state.folder / kCacheFileName, error));
    origin.hcpFrequency = state.hcpFrequency;
    if (error) status = Status::Error("Cannot measure the evaluation cache: " + error.message());
  }
  if (!status) {
    // A cache with records missing (a failed write, a record that could not be read)
    // would later be replayed as if it were whole.
    state.cacheFile.Close();
    std::filesystem::remove(state.folder / kCacheFileName, error);
    origin.cacheState = CacheScanState::kNone;
    origin.cacheBytes = 0;
    origin.coveredDeals = 0;
    origin.hcpFrequency = {};
    // A scan that ended before its hash did: the library is hashed on its own, and when
    // even that fails there is again no record, as before the scan.
    if (origin.IdentityPending() && !IdentifyScannedDeals(state, origin.identity)) {
      std::filesystem::remove(state.folder / kResultsOriginFile, error);
      state.origin.reset();
      return status;
    }
  }
  const Status recorded = WriteResultsOrigin(state.folder, origin);
  state.origin = origin;
  return status ? recorded : status;
}

Status CacheScan(RunState& state, ScanHooks& hooks, int64_t last) {
  const int64_t records = state.cache.cacheLength / 4;
  if (records > kMaxCacheRecords)
    return Status::Error("The evaluation cache " + (state.folder / kCacheFileName).string() + " holds " +
                         IntToText(records) + " records; a scan can count at most " + IntToText(kMaxCacheRecords) +
                         " exactly. Delete it to scan the library again");
  CacheReader reader;
  Status status = reader.Open(state.folder / kCacheFileName, state.cache.cacheLength);
  if (!status) return status;
  state.notes.cacheScan = true;
  const bool described = state.origin && state.origin->Describes(state.cache.cacheLength);
  if (described) state.notes.coveredDeals = state.origin->coveredDeals;
  const ReplayTables replay = MakeReplayTables(state.options);
  int64_t cacheRecordNumber = 0;
  int64_t dealShownLast = -1;  // at the end: none, unless every record was replayed
  while (true) {
    state.parts.Clear();
    ++cacheRecordNumber;
    if (cacheRecordNumber % kCacheCheckpointRecords == 0) {
      // The deal the records replayed so far come to, were the cache's records spread
      // evenly over the library's deals.
      const double estimate = static_cast<double>(cacheRecordNumber) / static_cast<double>(std::max<int64_t>(records, 1)) *
                                  static_cast<double>(state.library.dealCount) + 0.5;
      if (!ScanCheckpoint(state, hooks, static_cast<int64_t>(std::floor(estimate)), state.library.dealCount)) break;
    }
    status = reader.ReadRecord(cacheRecordNumber);
    if (!status) break;
    if (cacheRecordNumber < 0) {
      dealShownLast = last;
      break;
    }
    if (const char* reason = CheckCacheRecord(reader.currentRecord())) {
      status = Status::Error("Record " + std::to_string(cacheRecordNumber) + " of the evaluation cache " +
                             (state.folder / kCacheFileName).string() + " is malformed: " + reason);
      break;
    }
    const CacheRecord& record = reader.currentRecord();
    const int column = TallyCacheRecord(record, replay, state.tally, state.weights);
    if (column >= 0)
      state.changedCells |=
          state.watchedCells.Bit((record.bytes[0] & 0x80) ? kNotrumpContract : kSuitContract, record.bytes[1], column);
  }
  ReportDealsDone(state, hooks, dealShownLast, state.library.dealCount);
  // The cache holds no deals, only hands; the frequencies of its deals are those its
  // library scan recorded beside it.
  if (status && !state.stopRequested && described) state.hcpFrequency = state.origin->hcpFrequency;
  return status;
}

// Whether the library scan would find none of the deals first..last. A library that
// cannot be opened is left for the scan to report.
bool NoDealsToScan(const RunState& state, int64_t first, int64_t last) {
  if (!state.libraryFiles.empty()) return std::min(last, state.library.dealCount) < first;
  const std::optional<FileStamp> stamp = StampOf(state.folder, state.library.libraryPath);
  if (!stamp) return false;
  return std::min(last, stamp->size / state.library.recordLength) < first;
}

}  // namespace

std::optional<int64_t> ParseDealBox(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<ScanOutcome> ScanRefusal(const RunState& state, int64_t first, int64_t last) {
  // A library of no deals is said so whatever is asked, also at the 0 that start-up puts
  // in the deal box for it.
  if (!state.cache.cacheMode && NoDealsToScan(state, first, std::max(first, last))) return ScanOutcome::kNothingToScan;
  if (last < first) return ScanOutcome::kEmpty;
  return std::nullopt;
}

ScanOutcome ScanDeals(RunState& state, ScanHooks& hooks, int64_t first, int64_t last) {
  state.notes = {};
  if (const std::optional<ScanOutcome> refusal = ScanRefusal(state, first, last)) return *refusal;
  state.stopRequested = false;
  state.hcpFrequency.fill(0);
  state.tally.Clear();
  state.weights = HcpWeights(state.theory);
  state.changedCells = 0;
  hooks.ScanStarted();
  state.cacheFile.Close();

  Status status = state.cache.cacheMode ? CacheScan(state, hooks, last) : LibraryScan(state, hooks, first, last);
  if (status && !state.cache.cacheMode) status = CheckScannedLibraryUnchanged(state);
  if (!status) {
    hooks.ReportScanFailure(status.message());
    return ScanOutcome::kFailed;
  }
  if (state.stopRequested) return ScanOutcome::kStopped;
  if (!CountsAreExact(state.tally))
    status = Status::Error("A count of the tally has reached " + IntToText(static_cast<long long>(kExactCountLimit)) +
                           ", beyond which it cannot be held exactly; no result file was written");
  if (status)
    status = WriteScanResults(state.folder, state.optionNames.resultKey, state.library.dealCount, state.tally,
                              state.hcpFrequency, state.language);
  if (status)
    status = RecordTallyCoverage(state.folder, {{state.optionNames.resultKey,
                                                state.cache.cacheMode ? state.notes.coveredDeals : state.currentDeal - 1,
                                                state.library.dealCount}});
  if (status && state.notes.cacheScan && FrequencyDeals(state.hcpFrequency) == 0) {
    std::error_code error;
    state.notes.frequencyNotWritten = !std::filesystem::exists(state.folder / kHcpFrequencyFile, error);
  }
  if (!status) {
    hooks.ReportScanFailure(status.message());
    return ScanOutcome::kFailed;
  }
  return ScanOutcome::kFinished;
}

}  // namespace kestro
