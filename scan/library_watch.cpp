/*
 * Tells whether the library on disk is still the one a run counted or scanned, by taking a fresh
 * stamp and comparing it with a stored one. SettleRunFiles stores the counted stamp and the scan's
 * record holds the other, so both must be set before a check means anything.
 */
#include "scan/library_watch.h"

#include <system_error>

#include "library/deal_source.h"
#include "scan/run_files.h"
#include "tally/result_files.h"

namespace kestro {

std::optional<LibraryStamp> StampOfRunLibrary(const RunState& state) {
  if (!state.libraryFiles.empty()) return StampOfFiles(state.libraryFiles, state.libraryReading);
  return StampOfLibrary(state.folder, state.library.libraryPath);
}

Status CheckScannedLibraryUnchanged(RunState& state) {
  if (!state.origin) return Status::Ok();
  const std::optional<LibraryStamp> now = StampOfRunLibrary(state);
  // An absent stamp counts as a change here: a library that can no longer be read fails the scan.
  if (now && *now == state.origin->library) return Status::Ok();
  // Closed first, because Windows can refuse to delete an open file.
  state.cacheFile.Close();
  std::error_code error;
  std::filesystem::remove(state.folder / kCacheFileName, error);
  ResultsOrigin& origin = *state.origin;
  origin.cacheState = CacheScanState::kNone;
  origin.cacheBytes = 0;
  origin.coveredDeals = 0;
  origin.hcpFrequency = {};
  const Status recorded = WriteResultsOrigin(state.folder, origin);
  return Status::Error(state.library.libraryPath +
                       " changed while it was being scanned: what the scan read is not one library, so its "
                       "evaluation cache was deleted and no result file was written; start the scan again" +
                       (recorded ? std::string() : "; " + recorded.message()));
}

bool LibraryChangedSinceCount(const RunState& state) {
  if (!state.library.found) return false;
  // A file that is gone is left for the scan to report: it cannot be counted again.
  const std::optional<LibraryStamp> now = StampOfRunLibrary(state);
  // Without a counted stamp, a library that can be read now counts as changed.
  return now && !(state.countedStamp && *now == *state.countedStamp);
}

StartupNotes ResettleLibrary(RunState& state) {
  if (state.libraryFiles.empty()) {
    RecountLibrary(state.folder, state.library);
    std::error_code error;
    state.library.found = std::filesystem::is_regular_file(state.folder / state.library.libraryPath, error);
  }
  // Runs after the recount because it compares deal counts before hashing: with 1000 deals
  // recorded and 1200 counted, the old results go aside unhashed.
  return SettleRunFiles(state);
}

}  // namespace kestro
