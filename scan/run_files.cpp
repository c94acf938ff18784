#include "scan/run_files.h"

#include <system_error>

#include "base/number_text.h"
#include "files/atomic_file.h"
#include "library/deal_source.h"
#include "scan/cache.h"
#include "scan/library_watch.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"

namespace kestro {

std::optional<LibraryStamp> ScannedLibraryStamp(const RunState& state) { return StampOfRunLibrary(state); }

Status IdentifyScannedDeals(const RunState& state, LibraryIdentity& identity) {
  if (!state.libraryFiles.empty()) return IdentifyLibraryFiles(state.libraryFiles, identity, state.libraryReading);
  return IdentifyLibrary(state.folder / state.library.libraryPath, state.library.libraryKind, identity);
}

Status IdentifyScannedLibrary(const RunState& state, ResultsOrigin& origin) {
  const std::optional<LibraryStamp> stamp = ScannedLibraryStamp(state);
  if (!stamp) return Status::Error("Cannot read " + (state.folder / state.library.libraryPath).string());
  origin.library = *stamp;
  if (state.origin && state.origin->library == *stamp) {
    origin.identity = state.origin->identity;
    return Status::Ok();
  }
  return IdentifyScannedDeals(state, origin.identity);
}

Status SetOtherLibrarysResultsAside(RunState& state, const LibraryIdentity& present) {
  if (!state.origin || state.origin->identity == present) return Status::Ok();
  std::string aside;
  const Status status = SetResultsAside(state.folder, state.origin->identity, aside);
  if (!status) return status;
  state.notes.setAside = SetAside{aside, state.origin->identity.dealCount};
  state.origin.reset();
  return status;
}

Status CreateDataFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path data = folder / kDataFolder;
  if (std::filesystem::is_directory(data, error)) return Status::Ok();
  std::filesystem::create_directories(data, error);
  if (error) return Status::Error("Cannot create the folder " + data.string() + ": " + error.message());
  return Status::Ok();
}

void ChooseFolderLibrary(RunState& state, bool textForm) {
  state.libraryFiles.clear();
  state.libraryReading = {};
  state.library = ChooseLibraryAtStartup(state.folder);
  if (textForm && state.library.libraryKind == kBinaryLibrary && SwitchLibraryForm(state.folder, state.library))
    RecountLibrary(state.folder, state.library);
}

std::string TornRecordAccount(const RunState& state) {
  // The deals are counted by whole records; a torn last one is said, not read.
  std::error_code error;
  if (!state.library.found || !state.libraryFiles.empty() || state.library.recordLength <= 0) return std::string();
  const auto size = std::filesystem::file_size(state.folder / state.library.libraryPath, error);
  if (error || size % state.library.recordLength == 0) return std::string();
  return "read " + IntToText(state.library.dealCount) + " deals; skipped the torn last record of " +
         state.library.libraryPath + " (" + IntToText(static_cast<long long>(size % state.library.recordLength)) +
         " of " + IntToText(state.library.recordLength) + " bytes)";
}

Status PrepareRunFiles(RunState& state, StartupNotes* notes, bool textForm) {
  Status status = CreateDataFolder(state.folder);
  ChooseFolderLibrary(state, textForm);
  StartupNotes settled = SettleRunFiles(state);
  if (status && !settled.failure.empty()) status = Status::Error(settled.failure);
  settled.libraryAccount = TornRecordAccount(state);
  if (notes != nullptr) *notes = std::move(settled);
  return status;
}

StartupNotes SettleRunFiles(RunState& state) {
  StartupNotes notes;
  // A record whose rename a kill prevented.
  RemoveStaleTemporaries(state.folder / kResultsOriginFile);
  // A move of results that a kill cut short is carried out first: until it is, the
  // record may lie apart from the results it speaks for.
  if (const Status finished = FinishInterruptedMoves(state.folder, &notes.movesFinished); !finished) {
    notes.failure = finished.message();
    state.origin.reset();
    state.cache = CacheStartup{};
    return notes;
  }
  state.origin = ReadResultsOrigin(state.folder);
  if (state.origin && state.origin->IdentityPending()) {
    // A scan that hashed the library as it read it never ended: its cache is cut off, and
    // the results are again of no recorded library, as before that scan.
    std::error_code error;
    notes.cutOffCacheRemoved = std::filesystem::remove(state.folder / kCacheFileName, error);
    std::filesystem::remove(state.folder / kResultsOriginFile, error);
    state.origin.reset();
  }
  const std::optional<LibraryStamp> stamp = state.library.found ? ScannedLibraryStamp(state) : std::nullopt;
  state.countedStamp = stamp;
  std::optional<LibraryIdentity> present;  // the library's, once hashed
  const auto identifyPresent = [&] {
    LibraryIdentity identity;
    if (!present && IdentifyScannedDeals(state, identity)) present = identity;
    return present.has_value();
  };
  if (state.origin && stamp && !(*stamp == state.origin->library)) {
    // The same deals count the same, so only a library of as many deals is hashed; a
    // library that cannot be read is left for the scan to report.
    bool same = false, readable = true;
    if (state.library.dealCount == state.origin->identity.dealCount) {
      readable = identifyPresent();
      same = readable && *present == state.origin->identity;
    }
    if (same) {
      // The record takes the library's new stamp only to spare the next start a hash: a
      // record that cannot be written keeps the old one, and the next start hashes again.
      state.origin->library = *stamp;
      static_cast<void>(WriteResultsOrigin(state.folder, *state.origin));
    } else if (readable) {
      std::string aside;
      const Status moved = SetResultsAside(state.folder, state.origin->identity, aside);
      if (!aside.empty()) notes.setAside = SetAside{aside, state.origin->identity.dealCount};
      if (!moved) {
        // The other library's results are still here, perhaps its cache with them:
        // nothing may be replayed or scanned over them.
        notes.failure = moved.message();
        state.cache = CacheStartup{};
        return notes;
      }
      state.origin.reset();
    }
  }
  // Results of this library set aside at an earlier swap come back rather than being
  // scanned anew and piling up in another folder at the next swap.
  if (!state.origin && stamp && notes.failure.empty() && !HoldsResults(state.folder) &&
      HoldsResultsSetAsideFor(state.folder, state.library.dealCount) && identifyPresent()) {
    std::string restored;
    const Status moved = RestoreResults(state.folder, *present, restored);
    if (!restored.empty()) notes.restored = restored;
    if (!moved) {
      notes.failure = moved.message();
      state.origin.reset();
      state.cache = CacheStartup{};
      return notes;
    }
    state.origin = ReadResultsOrigin(state.folder);
    if (state.origin && state.origin->identity == *present && !(state.origin->library == *stamp)) {
      // As above: the new stamp only spares the next start a hash.
      state.origin->library = *stamp;
      static_cast<void>(WriteResultsOrigin(state.folder, *state.origin));
    }
  }
  if (state.origin && state.origin->cacheState == CacheScanState::kRunning) {
    std::error_code error;
    notes.cutOffCacheRemoved = std::filesystem::remove(state.folder / kCacheFileName, error);
    state.origin->cacheState = CacheScanState::kNone;
    state.origin->cacheBytes = 0;
    state.origin->coveredDeals = 0;
    state.origin->hcpFrequency = {};
    // This run knows the cache is gone. A record that cannot be written still says a
    // scan is running, which the next start takes the same way, deleting a cache that
    // is no longer there; the next scan writes the record whole in any case.
    static_cast<void>(WriteResultsOrigin(state.folder, *state.origin));
  }
  state.cache = ApplyCacheStartupRule(state.folder);
  return notes;
}

Status OpenLibraryFiles(RunState& state, const std::vector<std::string>& names, const LibraryReading& reading,
                        std::string& account) {
  std::error_code error;
  state.libraryFiles.clear();
  for (const std::string& name : names) state.libraryFiles.push_back(std::filesystem::absolute(name, error));
  state.libraryReading = reading;
  DealSource files;
  Status status = files.Open(state.libraryFiles, reading);
  int64_t count = 0;
  if (status) status = files.CountDeals(count, true);
  if (!status) return status;
  account = files.AccountText();
  state.library.found = true;
  state.library.dealCount = count;
  state.library.libraryPath = names.front();
  if (names.size() > 1) state.library.libraryPath += " and " + std::to_string(names.size() - 1) + " more files";
  return status;
}

Status PrepareLibraryFiles(RunState& state, const std::vector<std::string>& names, StartupNotes& notes,
                           const LibraryReading& reading) {
  Status status = CreateDataFolder(state.folder);
  if (!status) return status;
  std::string account;
  status = OpenLibraryFiles(state, names, reading, account);
  if (!status) return status;
  notes = SettleRunFiles(state);
  notes.libraryAccount = account;
  if (!notes.failure.empty()) return Status::Error(notes.failure);
  return status;
}

std::string SetAsideText(const SetAside& aside) {
  return "the results in DataFiles came from another library (" + IntToText(aside.deals) +
         " deals); they were moved to " + aside.folder;
}

std::string StartupNotesText(const StartupNotes& notes) {
  std::string text;
  if (notes.movesFinished) text += "a move of results that was cut short (the program was killed) was finished\n";
  if (notes.setAside) text += SetAsideText(*notes.setAside) + "\n";
  if (notes.restored) text += "the results of this library were brought back from " + *notes.restored + "\n";
  if (notes.cutOffCacheRemoved)
    text += "the evaluation cache of a library scan that never ended was deleted: this run scans the library\n";
  if (!notes.libraryAccount.empty()) text += notes.libraryAccount + "\n";
  return text;
}

std::string CacheCoverageText(int64_t coveredDeals, int64_t libraryDeals) {
  return "the evaluation cache covers deals 1 to " + IntToText(coveredDeals) + " of " + IntToText(libraryDeals);
}

int64_t CacheCoveredDeals(const RunState& state) {
  if (!state.cache.cacheMode || !state.origin || !state.origin->Describes(state.cache.cacheLength)) return -1;
  return state.origin->coveredDeals;
}

Status RecordResultsLibrary(RunState& state) {
  ResultsOrigin origin;
  Status status = IdentifyScannedLibrary(state, origin);
  if (status) status = SetOtherLibrarysResultsAside(state, origin.identity);
  if (!status) return status;
  if (state.origin) {
    origin.cacheState = state.origin->cacheState;
    origin.cacheBytes = state.origin->cacheBytes;
    origin.coveredDeals = state.origin->coveredDeals;
    origin.hcpFrequency = state.origin->hcpFrequency;
  }
  status = WriteResultsOrigin(state.folder, origin);
  if (status) state.origin = origin;
  return status;
}

}  // namespace kestro
