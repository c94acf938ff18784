// Results that stay true to the library they were read from: a library replaced with
// the same size and time (one file or one of several), a library rewritten during the
// scan, a set-aside that cannot make its folder, a tally of part of the library beside
// full ones, the text form chosen at start-up, the summary moving with its library.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "base/number_text.h"
#include "library/library_identity.h"
#include "scan/library_watch.h"
#include "scan/results_origin.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::FileNames;
using kestro_test::InstallLibrary;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::SplitCrLf;
using kestro_test::TestData;
using kestro_test::WriteBytes;

// stopWhen may stop a scan at a checkpoint.
class QuietHooks : public SilentScanHooks {
 public:
  bool Checkpoint(const ScanReport& report) override { return !(stopWhen && stopWhen(report)); }
  std::function<bool(const ScanReport&)> stopWhen;
};

// One start of a program on the folder (or on --library files) and its presses of Start.
struct ProgramRun {
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  StartupNotes startup;
  Status prepared = Status::Ok();
  QuietHooks hooks;

  explicit ProgramRun(const fs::path& folder, const char* letters = "none", const std::vector<std::string>& files = {},
                      bool textForm = false) {
    state->folder = folder;
    prepared = files.empty() ? PrepareRunFiles(*state, &startup, textForm) : PrepareLibraryFiles(*state, files, startup);
    state->options = *OptionSet::FromLetters(letters);
    state->optionNames = MakeOptionNames(state->options);
  }
  ~ProgramRun() { state->cacheFile.Close(); }
  // A scan of the deals a deal box holding dealBox asks for.
  ScanOutcome Press(const std::string& dealBox) {
    const std::optional<int64_t> last = ParseDealBox(dealBox);
    if (!last) return ScanOutcome::kRefusedDealBox;
    const ScanOutcome outcome = ScanDeals(*state, hooks, 1, *last);
    state->cacheFile.Close();
    return outcome;
  }
  ScanOutcome PressAll() { return Press(IntToText(state->library.dealCount)); }
};

std::string FirstLine(const fs::path& path) { return SplitCrLf(ReadBytes(path))[0]; }

// first200.bin with its first two deals swapped: as many bytes, other deals.
std::string OtherDeals() {
  std::string records = ReadBytes(TestData("first200.bin"));
  std::swap_ranges(records.begin(), records.begin() + 26, records.begin() + 26);
  return records;
}

// Gives the file the modification time of another.
void CopyTime(const fs::path& from, const fs::path& to) {
  struct stat info {};
  ASSERT_EQ(::stat(from.c_str(), &info), 0);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, to.c_str(), times, 0), 0);
}

void ExpectMovedAside(const ProgramRun& run) {
  ASSERT_TRUE(run.startup.setAside);
  EXPECT_FALSE(fs::exists(TallyFilePath(run.state->folder, "(none)Kestro")));
  EXPECT_FALSE(run.state->cache.cacheMode);
}

// The same size and modification time, other deals: the stamp still tells, for one file
// rewritten in place and for one of several --library files put in place of another.
TEST(LibraryStamp, AReplacedFileOfTheSameSizeAndTimeIsHashedAgain) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ASSERT_EQ(ProgramRun(folder).PressAll(), ScanOutcome::kFinished);
  WriteBytes(folder / "old-time", "");
  CopyTime(folder / "Library.bin", folder / "old-time");
  WriteBytes(folder / "Library.bin", OtherDeals());
  CopyTime(folder / "old-time", folder / "Library.bin");
  ExpectMovedAside(ProgramRun(folder));

  const fs::path parts = scratch.Sub("parts");
  fs::copy_file(TestData("first40.bin"), parts / "a.bin");
  fs::copy_file(TestData("first200.bin"), parts / "b.bin");
  const std::vector<std::string> files = {(parts / "a.bin").string(), (parts / "b.bin").string()};
  const fs::path other = scratch.Sub("other");
  {
    ProgramRun run(other, "none", files);
    ASSERT_TRUE(run.prepared) << run.prepared.message();
    ASSERT_EQ(run.PressAll(), ScanOutcome::kFinished);
    ASSERT_EQ(ReadResultsOrigin(other)->library.size(), 2u);
  }
  WriteBytes(parts / "new-b.bin", OtherDeals());
  CopyTime(parts / "b.bin", parts / "new-b.bin");
  fs::rename(parts / "new-b.bin", parts / "b.bin");
  ProgramRun swapped(other, "none", files);
  ASSERT_TRUE(swapped.prepared) << swapped.prepared.message();
  ExpectMovedAside(swapped);
}

// The library overwritten while the scan reads it: what the scan read is no one library,
// so the scan fails, keeps no cache and writes no tally; the original put back is read
// anew, not replayed from a cache of other deals.
TEST(LibraryStamp, ALibraryChangedDuringTheScanFailsItAndLeavesNoCache) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun run(folder);
    bool overwritten = false;
    run.hooks.stopWhen = [&](const ScanReport&) {
      if (!overwritten) WriteBytes(folder / "Library.bin", OtherDeals());
      overwritten = true;
      return false;
    };
    EXPECT_EQ(run.PressAll(), ScanOutcome::kFailed);
    EXPECT_NE(run.hooks.failure.find("changed while it was being scanned"), std::string::npos) << run.hooks.failure;
  }
  EXPECT_FALSE(fs::exists(folder / kCacheFileName));
  EXPECT_FALSE(fs::exists(TallyFilePath(folder, "(none)Kestro")));
  EXPECT_EQ(ReadResultsOrigin(folder)->cacheState, CacheScanState::kNone);
  InstallLibrary(folder, "first200.bin");
  ProgramRun again(folder);
  EXPECT_FALSE(again.state->cache.cacheMode);
  EXPECT_EQ(again.PressAll(), ScanOutcome::kFinished);
}

// The folder for another library's results cannot be made: the start-up fails with the
// message, nothing is moved, and no cache of the other library is taken for this one.
TEST(SetAside, AFolderThatCannotBeMadeStopsTheRun) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ASSERT_EQ(ProgramRun(folder).PressAll(), ScanOutcome::kFinished);
  // A cache long enough for cache mode.
  const std::string records = ReadBytes(folder / kCacheFileName);
  std::string cache;
  while (cache.size() < static_cast<size_t>(kCacheAcceptBytes)) cache += records;
  WriteBytes(folder / kCacheFileName, cache);
  const std::set<std::string> before = FileNames(folder / kDataFolder);
  InstallLibrary(folder, "first40.bin");
  ::setenv("KESTRO_TEST_MOVE_FAULT", "mkdir", 1);
  ProgramRun refused(folder);
  ::unsetenv("KESTRO_TEST_MOVE_FAULT");
  ASSERT_FALSE(refused.prepared);
  EXPECT_NE(refused.prepared.message().find("Cannot create the folder"), std::string::npos);
  EXPECT_FALSE(refused.state->cache.cacheMode);
  EXPECT_EQ(FileNames(folder / kDataFolder), before);
  // Once the folder can be made, the next start moves them.
  ProgramRun next(folder);
  EXPECT_TRUE(next.prepared);
  EXPECT_TRUE(next.startup.setAside);
}

// A tally of the first deals keeps saying so beside a full scan of other options, and
// after its results went aside and came back.
TEST(TallyCoverage, APartialTallyStaysMarkedAfterAFullScanOfOtherOptions) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ASSERT_EQ(ProgramRun(folder, "DL").Press("120"), ScanOutcome::kFinished);
  EXPECT_EQ(FirstLine(TallyFilePath(folder, "(DL)Kestro")), " 200 ");  // the file's own line 1
  EXPECT_EQ(PartialTallyText(folder, "(DL)Kestro"), "(DL)Kestro.dat counts deals 1 to 120 of 200 only");
  fs::remove(folder / kCacheFileName);  // the next scan reads the whole library
  ASSERT_EQ(ProgramRun(folder).PressAll(), ScanOutcome::kFinished);
  EXPECT_EQ(PartialTallyText(folder, "(none)Kestro"), "");
  EXPECT_EQ(TallyCoverageOf(folder, "(none)Kestro")->coveredDeals, 200);
  EXPECT_EQ(PartialTallyText(folder, "(DL)Kestro"), "(DL)Kestro.dat counts deals 1 to 120 of 200 only");
  // Aside and back: the marks travel with the files.
  InstallLibrary(folder, "first40.bin");
  ASSERT_TRUE(ProgramRun(folder).startup.setAside);
  InstallLibrary(folder, "first200.bin");
  ASSERT_TRUE(ProgramRun(folder).startup.restored);
  EXPECT_EQ(PartialTallyText(folder, "(DL)Kestro"), "(DL)Kestro.dat counts deals 1 to 120 of 200 only");
  // A tally file copied in from elsewhere is no longer the one the line speaks for.
  WriteBytes(TallyFilePath(folder, "(DL)Kestro"), ReadBytes(TallyFilePath(folder, "(none)Kestro")));
  EXPECT_FALSE(TallyCoverageOf(folder, "(DL)Kestro"));
}

// The text form asked for at start-up is counted before anything is settled, so its
// results are tied to it from the first run and stay in place run after run.
TEST(LibraryChoice, TheTextFormIsCountedBeforeTheResultsAreSettled) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first40.bin");
  InstallLibrary(folder, "first200.asc");
  for (int run = 0; run < 3; ++run) {
    ProgramRun text(folder, "none", {}, true);
    ASSERT_EQ(text.state->library.libraryPath, "Library.asc");
    EXPECT_EQ(text.state->library.dealCount, 200) << run;
    EXPECT_FALSE(text.startup.setAside) << run;
    if (run == 0) ASSERT_EQ(text.PressAll(), ScanOutcome::kFinished);
  }
  EXPECT_EQ(FirstLine(TallyFilePath(folder, "(none)Kestro")), " 200 ");
  EXPECT_EQ(ReadResultsOrigin(folder)->identity.dealCount, 200);
  // The label click in a running program counts the other form too.
  ProgramRun binary(folder);
  ASSERT_EQ(binary.state->library.dealCount, 40);
  EXPECT_FALSE(LibraryChangedSinceCount(*binary.state));
  ASSERT_TRUE(SwitchLibraryForm(folder, binary.state->library));
  ASSERT_TRUE(LibraryChangedSinceCount(*binary.state));
  ResettleLibrary(*binary.state);
  EXPECT_EQ(binary.state->library.dealCount, 200);
  EXPECT_FALSE(LibraryChangedSinceCount(*binary.state));
}

// The summary holds the figures of the library whose graphs were drawn: it goes aside
// with that library's results and comes back with them.
TEST(SetAside, TheSummaryGoesWithItsLibrarysResults) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ASSERT_EQ(ProgramRun(folder).PressAll(), ScanOutcome::kFinished);
  WriteBytes(folder / kSummaryFile, "the first library's figures\r\n");
  InstallLibrary(folder, "first40.bin");
  ProgramRun other(folder);
  ASSERT_TRUE(other.startup.setAside);
  EXPECT_FALSE(fs::exists(folder / kSummaryFile));
  EXPECT_EQ(ReadBytes(folder / other.startup.setAside->folder / kSummaryFile), "the first library's figures\r\n");
  ASSERT_EQ(other.PressAll(), ScanOutcome::kFinished);
  WriteBytes(folder / kSummaryFile, "the second library's figures\r\n");
  InstallLibrary(folder, "first200.bin");
  ProgramRun back(folder);
  ASSERT_TRUE(back.startup.restored);
  EXPECT_EQ(ReadBytes(folder / kSummaryFile), "the first library's figures\r\n");
  EXPECT_EQ(ReadBytes(folder / back.startup.setAside->folder / kSummaryFile), "the second library's figures\r\n");
}

// A journal left by a move that a kill cut short is carried out at the next start: the
// files end where the move was taking them, the record last, and a journal that was
// never whole is dropped.
TEST(SetAside, AnInterruptedMoveIsFinishedAtTheNextStart) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  const fs::path data = folder / kDataFolder;
  fs::create_directories(data / "Library-40-deals-0000000000000001");
  WriteBytes(data / "Library-40-deals-0000000000000001" / "Kestro.bin", "moved already");
  WriteBytes(data / "(DL)Kestro.dat", "not yet");
  WriteBytes(data / "KestroLibrary.txt", "the record");
  WriteBytes(folder / kMoveJournalFile,
             "moves 3\r\nDataFiles/Kestro.bin\tDataFiles/Library-40-deals-0000000000000001/Kestro.bin\r\n"
             "DataFiles/(DL)Kestro.dat\tDataFiles/Library-40-deals-0000000000000001/(DL)Kestro.dat\r\n"
             "DataFiles/KestroLibrary.txt\tDataFiles/Library-40-deals-0000000000000001/KestroLibrary.txt\r\n");
  bool finished = false;
  ASSERT_TRUE(FinishInterruptedMoves(folder, &finished));
  EXPECT_TRUE(finished);
  EXPECT_EQ(FileNames(data), (std::set<std::string>{"Library-40-deals-0000000000000001"}));
  EXPECT_EQ(FileNames(data / "Library-40-deals-0000000000000001"),
            (std::set<std::string>{"(DL)Kestro.dat", "Kestro.bin", "KestroLibrary.txt"}));
  WriteBytes(folder / kMoveJournalFile, "moves 2\r\nDataFiles/a\tDataFiles/b\r\n");
  ASSERT_TRUE(FinishInterruptedMoves(folder, &finished));
  EXPECT_FALSE(finished);
  EXPECT_FALSE(fs::exists(folder / kMoveJournalFile));
}

}  // namespace
}  // namespace kestro
