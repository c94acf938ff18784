#include "scan/folder_startup.h"

#include "tally/result_files.h"

namespace kestro {
namespace {

// The library files named, as the run's library, settled; failure set when they
// cannot be read or their results cannot be moved.
FolderStartup StartWithFiles(RunState& state, const LibraryRequest& request) {
  FolderStartup started;
  std::string account;
  if (const Status opened = OpenLibraryFiles(state, request.files, request.reading, account); !opened) {
    started.failure = opened.message();
    return started;
  }
  started.notes = SettleRunFiles(state);
  started.notes.libraryAccount = account;
  started.failure = started.notes.failure;
  if (started.failure.empty()) started.outcome = StartupOutcome::kReady;
  return started;
}

FolderStartup StartWithFolderLibrary(RunState& state, const LibraryRequest& request) {
  FolderStartup started;
  ChooseFolderLibrary(state, request.textForm);
  // Without a library nothing in DataFiles is touched: whatever is there stays for the
  // library that comes back.
  if (!state.library.found) {
    started.outcome = StartupOutcome::kLibraryNotFound;
    return started;
  }
  started.notes = SettleRunFiles(state);
  started.notes.libraryAccount = TornRecordAccount(state);
  started.failure = started.notes.failure;
  if (started.failure.empty()) started.outcome = StartupOutcome::kReady;
  return started;
}

}  // namespace

FolderStartup StartRunInFolder(RunState& state, FolderLock& lock, const LibraryRequest& request) {
  FolderStartup started;
  if (const Status made = CreateDataFolder(state.folder); !made) {
    started.failure = made.message();
    return started;
  }
  lock.BeginChanges();
  if (!request.files.empty()) started = StartWithFiles(state, request);
  const bool filesGaveWay =
      !request.files.empty() && started.outcome != StartupOutcome::kReady && request.folderIfFilesFail;
  if (request.files.empty() || filesGaveWay) started = StartWithFolderLibrary(state, request);
  if (started.outcome == StartupOutcome::kReady) {
    MoveOldTallyFiles(state.folder);
    RenameOldTallyFiles(state.folder);
  }
  lock.EndChanges();
  return started;
}

}  // namespace kestro
