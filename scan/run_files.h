// The start-up steps on a program folder's files, and the library its results came
// from: the data folder, the library chosen, results of another library moved aside or
// brought back, the cache of a scan that never ended deleted, the cache rule; and the
// identity of the library a scan reads, which the record of the results names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "library/library_identity.h"
#include "scan/results_origin.h"
#include "scan/run_state.h"

namespace kestro {

// What the start-up steps on files did that the user must hear of.
struct StartupNotes {
  std::optional<SetAside> setAside;     // the results in DataFiles came from another library
  std::optional<std::string> restored;  // this library's results came back from that folder
  bool cutOffCacheRemoved = false;      // the cache of a library scan that never ended was deleted
  bool movesFinished = false;           // a move of results that a kill cut short was carried out
  std::string failure;                  // the results could not all be moved: no scan may run
  // Library files: what reading them passed over or found twice (DealSource::AccountText).
  std::string libraryAccount;
};

// Start-up steps on files, in order: the data folder, the library choice, then
// SettleRunFiles. They fill state.library, state.origin and state.cache. The whole
// start-up of a run, from the library choice to the old tally files' names, is
// StartRunInFolder (scan/folder_startup.h).
Status CreateDataFolder(const std::filesystem::path& folder);
// The folder's library, as the program chooses it at start-up (Library.bin, else
// Library.asc); textForm: Library.asc when both are there. No library files are read.
void ChooseFolderLibrary(RunState& state, bool textForm = false);
// The library files named (any of the four forms, read as one library in this order,
// as reading says) opened and counted: they stand for the library of the run. account
// is what reading them passed over or found twice (DealSource::AccountText).
Status OpenLibraryFiles(RunState& state, const std::vector<std::string>& names, const LibraryReading& reading,
                        std::string& account);
// "read N deals; skipped the torn last record of F (k of 26 bytes)" when the folder's
// library file ends in part of a record; empty otherwise.
std::string TornRecordAccount(const RunState& state);
// textForm: the text form of the folder's library when both forms are there. A failure
// to move results is returned as the failure of the start-up.
Status PrepareRunFiles(RunState& state, StartupNotes* notes = nullptr, bool textForm = false);
// After the library choice: results derived from another library than the one present
// are moved aside (a size-and-time check first, the deals' hash only when the file has
// changed), and those set aside earlier for the library present come back when DataFiles
// holds no others. A cache whose library scan never ended (the program was killed) holds
// an unknown part of the library and is deleted. Then the cache rule decides the run's
// mode.
StartupNotes SettleRunFiles(RunState& state);
// The start-up steps with library files named on the command line (--library, any of
// the four forms, read as one library in the order given) instead of the folder's
// library: the data folder, then the files, counted, stand for the library, then
// SettleRunFiles. Fails when a file cannot be opened or counted.
// reading says how the files are read by every later pass (state.libraryReading).
Status PrepareLibraryFiles(RunState& state, const std::vector<std::string>& names, StartupNotes& notes,
                           const LibraryReading& reading = {});

// What the start-up steps did, for a terminal: a line each, "\n" ended, empty when there
// is nothing to tell. A failure to move results is left to the caller, who names itself.
std::string StartupNotesText(const StartupNotes& notes);
// "the results in DataFiles came from another library (N deals); they were moved to F"
std::string SetAsideText(const SetAside& aside);
// "the evaluation cache covers deals 1 to N of M"
std::string CacheCoverageText(int64_t coveredDeals, int64_t libraryDeals);
// The deals the accepted cache covers, 1 to the value, as its record says: -1 when no
// record speaks for the cache.
int64_t CacheCoveredDeals(const RunState& state);

// For results that a pass over the library derived from it outside a library scan (the
// tally files of a comparison): the results of another library are moved aside, as a
// library scan moves them (state.notes.setAside says where), and the record names this
// library. The cache is not touched, so a record of this library keeps what it says of
// the cache; a new record says there is none.
Status RecordResultsLibrary(RunState& state);


// The stamp of the library the scans read: the folder's library file, or the files
// given on the command line.
std::optional<LibraryStamp> ScannedLibraryStamp(const RunState& state);
// The deals' identity of that library, hashed.
Status IdentifyScannedDeals(const RunState& state, LibraryIdentity& identity);
// The stamp and identity of the library the scan reads: taken from the record when the
// file is the one recorded and unchanged, else hashed.
Status IdentifyScannedLibrary(const RunState& state, ResultsOrigin& origin);
// The results in DataFiles, when the record says they came from another library than
// the one identified as present, are moved aside before results of this one are
// written (state.notes.setAside says where).
Status SetOtherLibrarysResultsAside(RunState& state, const LibraryIdentity& present);

}  // namespace kestro
