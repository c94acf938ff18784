// The start-up of a run in a program folder, as the window and the tools make it: the
// library chosen, the results settled for it, nothing touched without a library, and a
// remembered choice of files that gives way to the folder's library.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "base/number_text.h"
#include "scan/folder_startup.h"
#include "scan/run_folder.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tests/support/test_files.h"

namespace {

using namespace kestro;
using namespace kestro_test;

struct Start {
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  FolderLock lock;
  FolderStartup started;

  Start(const fs::path& folder, const LibraryRequest& request = {}) {
    state->folder = folder;
    EXPECT_TRUE(TakeProgramFolder(folder, lock, FolderLockKind::kExclusive, "test", false));
    started = StartRunInFolder(*state, lock, request);
  }
  ~Start() { state->cacheFile.Close(); }
};

void ScanAll(const fs::path& folder) {
  Start start(folder);
  ASSERT_EQ(start.started.outcome, StartupOutcome::kReady);
  SilentScanHooks hooks;
  ASSERT_EQ(ScanDeals(*start.state, hooks, 1, start.state->library.dealCount), ScanOutcome::kFinished);
}

TEST(FolderStartup, WithoutALibraryNothingIsTouchedAndAnotherLibrarysResultsMoveOnlyOnceOneIsThere) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ScanAll(folder);
  const std::set<std::string> results = ResultFileNames(folder / kDataFolder);
  fs::remove(folder / "Library.bin");
  {
    Start missing(folder);
    EXPECT_EQ(missing.started.outcome, StartupOutcome::kLibraryNotFound);
    EXPECT_EQ(missing.state->library.libraryPath, "Library.bin");
  }
  EXPECT_EQ(ResultFileNames(folder / kDataFolder), results);
  // Another library: the first one's results go aside.
  InstallLibrary(folder, "first40.bin");
  Start other(folder);
  ASSERT_EQ(other.started.outcome, StartupOutcome::kReady);
  ASSERT_TRUE(other.started.notes.setAside);
  EXPECT_EQ(other.started.notes.setAside->deals, 200);
  EXPECT_EQ(other.state->library.dealCount, 40);
}

TEST(FolderStartup, FilesThatCannotBeReadFailOrGiveWayToTheFolderLibrary) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first40.bin");
  LibraryRequest request;
  request.files = {(folder / "gone.pbn").string()};
  {
    Start refused(folder, request);
    EXPECT_EQ(refused.started.outcome, StartupOutcome::kFailed);
    EXPECT_NE(refused.started.failure.find("gone.pbn"), std::string::npos) << refused.started.failure;
  }
  request.folderIfFilesFail = true;
  {
    Start remembered(folder, request);
    ASSERT_EQ(remembered.started.outcome, StartupOutcome::kReady);
    EXPECT_TRUE(remembered.state->libraryFiles.empty());
    EXPECT_EQ(remembered.state->library.libraryPath, "Library.bin");
    EXPECT_EQ(remembered.state->library.dealCount, 40);
  }
  // Files that can be read stand for the library, read as the request says.
  request.files = {TestData("first40.bin").string(), TestData("first40.bin").string()};
  request.reading.distinct = true;
  Start files(folder, request);
  ASSERT_EQ(files.started.outcome, StartupOutcome::kReady);
  EXPECT_EQ(files.state->libraryFiles.size(), 2u);
  EXPECT_EQ(files.state->library.dealCount, 40);
  EXPECT_NE(files.started.notes.libraryAccount.find("left out 40 copies"), std::string::npos)
      << files.started.notes.libraryAccount;
}

}  // namespace
