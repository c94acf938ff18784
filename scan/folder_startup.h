// The start-up of a run in a program folder, one routine for the window and the tools:
// once the folder's lock is held, the library is chosen (the folder's own, or files the
// user named), the results in DataFiles are settled for it (SettleRunFiles: another
// library's results moved aside, this one's brought back, a killed scan's cache
// deleted, the cache rule), and tally files of older names are moved and renamed.
#pragma once

#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "library/deal_source.h"
#include "scan/run_files.h"
#include "scan/run_state.h"

namespace kestro {

// Which library a run reads.
struct LibraryRequest {
  std::vector<std::string> files;  // read as one library in this order; empty: the folder's library
  LibraryReading reading;          // how the files are read (copies left out, skips refused)
  bool textForm = false;           // the folder's Library.asc when Library.bin is there too
  // Files that cannot be opened, or whose results cannot be settled, give way to the
  // folder's library (a choice remembered from an earlier run), silently.
  bool folderIfFilesFail = false;
};

enum class StartupOutcome {
  kReady,            // the run may scan and show its results
  kLibraryNotFound,  // no library: DataFiles is left as it is; state.library.libraryPath
                     // names the file looked for
  kFailed,           // the files could not be opened or counted, or the results could
                     // not be moved: failure says why, and nothing may be scanned
};

struct FolderStartup {
  StartupOutcome outcome = StartupOutcome::kFailed;
  StartupNotes notes;   // what the user must hear of
  std::string failure;  // with kFailed
};

// The start-up of a run whose folder lock is held (TakeProgramFolder): fills
// state.library, state.libraryFiles, state.origin and state.cache. Two readers of one
// folder starting together take turns (FolderLock::BeginChanges), so they never move
// the same files.
FolderStartup StartRunInFolder(RunState& state, FolderLock& lock, const LibraryRequest& request);

}  // namespace kestro
