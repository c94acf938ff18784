// The files of DataFiles tied to the library they came from, over runs of one folder:
// a library swapped under existing results, a scan that fails on a damaged record, a
// stopped scan followed by a new run, an empty library, a short first scan and a full one.
#include "base/number_text.h"
#include "scan/results_origin.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "library/deal.h"
#include "library/library_identity.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::FileNames;
using kestro_test::InstallLibrary;
using kestro_test::InstallRepeatedLibrary;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::SplitCrLf;
using kestro_test::TestData;
using kestro_test::WriteBytes;

LibraryIdentity Identify(const fs::path& path, int kind) {
  LibraryIdentity identity;
  EXPECT_TRUE(IdentifyLibrary(path, kind, identity));
  return identity;
}

TEST(LibraryIdentity, IsTheDealsNotTheFileBytes) {
  ScratchDir scratch;
  const LibraryIdentity binary = Identify(TestData("first200.bin"), kBinaryLibrary);
  EXPECT_EQ(binary.dealCount, 200);
  // The text form of the same deals is the same library.
  EXPECT_EQ(Identify(TestData("first200.asc"), kTextLibrary), binary);
  EXPECT_EQ(Identify(TestData("real4.asc"), kTextLibrary), Identify(TestData("real4.bin"), kBinaryLibrary));

  std::string records = ReadBytes(TestData("first200.bin"));
  // Bits that no decoder reads (the six high bits of each suit's lowest byte) make no other deal.
  records[4 * 2] = static_cast<char>(records[4 * 2] | 0xF0);
  WriteBytes(scratch.path() / "ignored.bin", records);
  EXPECT_EQ(Identify(scratch.path() / "ignored.bin", kBinaryLibrary), binary);
  // Two deals in the other order, or one trick changed, are another library; so are fewer deals
  // and a partial record at the end is not a deal.
  std::string swapped = ReadBytes(TestData("first200.bin"));
  std::swap_ranges(swapped.begin(), swapped.begin() + 26, swapped.begin() + 26);
  WriteBytes(scratch.path() / "swapped.bin", swapped);
  EXPECT_NE(Identify(scratch.path() / "swapped.bin", kBinaryLibrary).hash, binary.hash);
  std::string changed = ReadBytes(TestData("first200.bin"));
  changed[26 * 7 + 16] = static_cast<char>(changed[26 * 7 + 16] ^ 1);
  WriteBytes(scratch.path() / "changed.bin", changed);
  EXPECT_NE(Identify(scratch.path() / "changed.bin", kBinaryLibrary).hash, binary.hash);
  WriteBytes(scratch.path() / "short.bin", ReadBytes(TestData("first200.bin")).substr(0, 26 * 40 + 5));
  EXPECT_EQ(Identify(scratch.path() / "short.bin", kBinaryLibrary), Identify(TestData("first40.bin"), kBinaryLibrary));
  // A text record that is no whole deal still tells libraries apart.
  std::string text = ReadBytes(TestData("first40.asc"));
  text[3] = '?';
  WriteBytes(scratch.path() / "odd.asc", text);
  EXPECT_NE(Identify(scratch.path() / "odd.asc", kTextLibrary).hash, Identify(TestData("first40.asc"), kTextLibrary).hash);
}

TEST(ResultsOrigin, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  ScratchDir scratch;
  fs::create_directories(scratch.path() / kDataFolder);
  ResultsOrigin origin;
  // Two files, one of a path with blanks.
  origin.library = {{"Library.bin", 18'644'652, 1'703'200'000'123'456'789, 1'703'200'001'000'000'000, 4242},
                    {"/home/a user/part two.zrd", 1'000, 5, 6, 7}};
  origin.identity = {717'102, 0x0123456789abcdefULL};
  origin.cacheState = CacheScanState::kStopped;
  origin.cacheBytes = 3'156'032;
  origin.coveredDeals = 399'999;
  origin.hcpFrequency[20] = 12'345;
  ASSERT_TRUE(WriteResultsOrigin(scratch.path(), origin));
  const std::optional<ResultsOrigin> read = ReadResultsOrigin(scratch.path());
  ASSERT_TRUE(read);
  EXPECT_EQ(FormatResultsOrigin(*read), FormatResultsOrigin(origin));
  EXPECT_TRUE(read->Describes(3'156'032));
  EXPECT_FALSE(read->Describes(3'156'036));
  EXPECT_EQ(AsideFolderName(origin.identity), "Library-717102-deals-0123456789abcdef");

  const std::string text = FormatResultsOrigin(origin);
  for (const std::string& broken :
       {std::string(), text.substr(0, text.find("hcp")), text.substr(0, text.size() - 5) + "\r\n",
        std::string(text).replace(text.find("stopped"), 7, "paused")}) {
    WriteBytes(scratch.path() / kResultsOriginFile, broken);
    EXPECT_FALSE(ReadResultsOrigin(scratch.path())) << broken;
  }
}

// ---- runs over one folder ----

// stopWhen may stop a scan at a checkpoint.
class QuietHooks : public SilentScanHooks {
 public:
  bool Checkpoint(const ScanReport& report) override { return !(stopWhen && stopWhen(report)); }
  std::function<bool(const ScanReport&)> stopWhen;
};

struct ProgramRun {
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  StartupNotes startup;
  QuietHooks hooks;

  ProgramRun(const fs::path& folder, const char* letters = "none") {
    state->folder = folder;
    EXPECT_TRUE(PrepareRunFiles(*state, &startup));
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

int64_t FrequencyFileDeals(const fs::path& folder) {
  HcpFrequency frequency{};
  EXPECT_TRUE(ReadHcpFrequency(folder, frequency));
  return FrequencyDeals(frequency);
}

std::string FirstLine(const fs::path& path) { return SplitCrLf(ReadBytes(path))[0]; }

// A cache long enough for cache mode: the records of the fixture's scan repeated.
void LengthenCache(const fs::path& folder) {
  const std::string records = ReadBytes(folder / kCacheFileName);
  std::string cache;
  while (cache.size() < static_cast<size_t>(kCacheAcceptBytes)) cache += records;
  WriteBytes(folder / kCacheFileName, cache);
}

TEST(LibrarySwap, ResultsOfAnotherLibraryAreMovedAsideNotReplayed) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun first(folder, "DL");
    ASSERT_EQ(first.PressAll(), ScanOutcome::kFinished);
  }
  const std::set<std::string> written = FileNames(folder / kDataFolder);
  EXPECT_EQ(written, (std::set<std::string>{"(DL)Kestro.dat", "HCPfreq.dat", "Kestro.bin", "KestroLibrary.txt",
                                            "KestroTallies.txt"}));
  LengthenCache(folder);
  WriteBytes(folder / kDataFolder / "(DL)Kestro.dat.backup", "the user's own");

  // The same deals in the other form: nothing moves, the cache is used.
  fs::remove(folder / "Library.bin");
  InstallLibrary(folder, "first200.asc");
  {
    ProgramRun sameDeals(folder);
    EXPECT_FALSE(sameDeals.startup.setAside);
    EXPECT_TRUE(sameDeals.state->cache.cacheMode);
  }
  EXPECT_EQ(ReadResultsOrigin(folder)->library[0].name, "Library.asc");  // the next start needs no hash

  // Another library of 40 deals: every file derived from the old one moves into a folder
  // named after it, the user's own file stays, and the scan reads the new library.
  fs::remove(folder / "Library.asc");
  InstallLibrary(folder, "first40.bin");
  const LibraryIdentity old = Identify(TestData("first200.bin"), kBinaryLibrary);
  ProgramRun swapped(folder, "DL");
  ASSERT_TRUE(swapped.startup.setAside);
  EXPECT_EQ(swapped.startup.setAside->folder, "DataFiles/" + AsideFolderName(old));
  EXPECT_EQ(swapped.startup.setAside->deals, 200);
  EXPECT_EQ(FileNames(folder / swapped.startup.setAside->folder), written);
  EXPECT_EQ(FileNames(folder / kDataFolder),
            (std::set<std::string>{"(DL)Kestro.dat.backup", AsideFolderName(old)}));
  EXPECT_FALSE(swapped.state->cache.cacheMode);
  ASSERT_EQ(swapped.PressAll(), ScanOutcome::kFinished);
  EXPECT_EQ(FirstLine(TallyFilePath(folder, "(DL)Kestro")), " 40 ");
  EXPECT_EQ(FrequencyFileDeals(folder), 40);

  // Back to the first library in the same run through the label: the scan moves the
  // 40-deal results aside before it writes the first library's.
  InstallLibrary(folder, "first200.asc");
  ASSERT_TRUE(SwitchLibraryForm(folder, swapped.state->library));
  ASSERT_EQ(swapped.Press("200"), ScanOutcome::kFinished);
  ASSERT_TRUE(swapped.state->notes.setAside);
  EXPECT_EQ(swapped.state->notes.setAside->deals, 40);
  EXPECT_EQ(FrequencyFileDeals(folder), 200);
}

TEST(LibrarySwap, SwappingBackBringsEachLibrarysResultsBack) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun first(folder, "DL");
    ASSERT_EQ(first.PressAll(), ScanOutcome::kFinished);
  }
  LengthenCache(folder);
  const std::string tally = ReadBytes(TallyFilePath(folder, "(DL)Kestro"));
  const std::string cache = ReadBytes(folder / kCacheFileName);
  const std::string first = AsideFolderName(Identify(TestData("first200.bin"), kBinaryLibrary));
  const std::string other = AsideFolderName(Identify(TestData("first40.bin"), kBinaryLibrary));
  std::set<std::string> expected = FileNames(folder / kDataFolder);
  expected.insert(other);
  // A to B and back, twice: each library finds its own results again, and every library
  // keeps one folder however often the libraries are swapped.
  for (int swap = 0; swap < 2; ++swap) {
    InstallLibrary(folder, "first40.bin");
    {
      ProgramRun second(folder, "DL");
      ASSERT_TRUE(second.startup.setAside) << swap;
      EXPECT_EQ(second.startup.setAside->folder, "DataFiles/" + first);
      EXPECT_EQ(second.startup.restored.has_value(), swap == 1);
      ASSERT_EQ(second.PressAll(), ScanOutcome::kFinished);
      EXPECT_EQ(FirstLine(TallyFilePath(folder, "(DL)Kestro")), " 40 ");
    }
    InstallLibrary(folder, "first200.bin");
    ProgramRun back(folder, "DL");
    ASSERT_TRUE(back.startup.setAside) << swap;
    EXPECT_EQ(back.startup.setAside->folder, "DataFiles/" + other);
    ASSERT_TRUE(back.startup.restored) << swap;
    EXPECT_EQ(*back.startup.restored, "DataFiles/" + first);
    EXPECT_EQ(FileNames(folder / kDataFolder), expected);
    EXPECT_EQ(ReadBytes(TallyFilePath(folder, "(DL)Kestro")), tally);
    EXPECT_EQ(ReadBytes(folder / kCacheFileName), cache);
    EXPECT_TRUE(back.state->cache.cacheMode);
    EXPECT_EQ(FrequencyFileDeals(folder), 200);
    // The record knows the library file as it is now: the next start needs no hash.
    ASSERT_TRUE(back.state->origin);
    EXPECT_EQ(back.state->origin->library, *StampOfLibrary(folder, "Library.bin"));
    EXPECT_EQ(ReadResultsOrigin(folder)->library, *StampOfLibrary(folder, "Library.bin"));
  }
}

TEST(KilledScan, ACacheOfAScanThatNeverEndedIsDeletedNotReplayed) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun first(folder, "DL");
    ASSERT_EQ(first.PressAll(), ScanOutcome::kFinished);
  }
  const std::string tally = ReadBytes(TallyFilePath(folder, "(DL)Kestro"));
  // A later library scan killed midway: its record still says it is running, and its
  // cache is long enough for cache mode but holds no whole scan.
  ResultsOrigin killed = *ReadResultsOrigin(folder);
  killed.cacheState = CacheScanState::kRunning;
  killed.cacheBytes = 0;
  killed.coveredDeals = 0;
  killed.hcpFrequency = {};
  ASSERT_TRUE(WriteResultsOrigin(folder, killed));
  LengthenCache(folder);

  ProgramRun next(folder, "DL");
  EXPECT_TRUE(next.startup.cutOffCacheRemoved);
  EXPECT_FALSE(next.startup.setAside);
  EXPECT_FALSE(next.state->cache.cacheMode);
  EXPECT_FALSE(fs::exists(folder / kCacheFileName));
  EXPECT_EQ(ReadResultsOrigin(folder)->cacheState, CacheScanState::kNone);
  ASSERT_EQ(next.PressAll(), ScanOutcome::kFinished);
  EXPECT_EQ(ReadBytes(TallyFilePath(folder, "(DL)Kestro")), tally);

  ProgramRun after(folder, "DL");
  EXPECT_FALSE(after.startup.cutOffCacheRemoved);
}

TEST(LibrarySwap, ACacheWithoutARecordIsTakenAsItStands) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun first(folder);
    ASSERT_EQ(first.PressAll(), ScanOutcome::kFinished);
  }
  LengthenCache(folder);
  fs::remove(folder / kResultsOriginFile);
  InstallLibrary(folder, "first40.bin");
  ProgramRun next(folder);
  EXPECT_FALSE(next.startup.setAside);
  EXPECT_TRUE(next.state->cache.cacheMode);
  EXPECT_TRUE(fs::exists(folder / kHcpFrequencyFile));
}

TEST(FailedScan, ADamagedRecordLeavesNoCacheForTheNextRun) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  std::string records = ReadBytes(TestData("first200.bin"));
  records[26 * 149 + 16] = static_cast<char>(0xEE);  // deal 150: a trick digit of 14
  WriteBytes(folder / "Library.bin", records);
  fs::create_directories(folder / kDataFolder);
  WriteBytes(TallyFilePath(folder, "(DL)Kestro"), "the old tally");
  for (int run = 0; run < 2; ++run) {
    ProgramRun scan(folder, "DL");
    EXPECT_FALSE(scan.state->cache.cacheMode);
    EXPECT_EQ(scan.PressAll(), ScanOutcome::kFailed) << run;
    EXPECT_NE(scan.hooks.failure.find("Record 150"), std::string::npos) << scan.hooks.failure;
    EXPECT_FALSE(fs::exists(folder / kCacheFileName)) << run;
    EXPECT_EQ(ReadResultsOrigin(folder)->cacheState, CacheScanState::kNone);
    EXPECT_EQ(ReadBytes(TallyFilePath(folder, "(DL)Kestro")), "the old tally");
  }
}

TEST(FailedScan, TheRepairedLibraryGetsItsResultsBackAndTheDamagedOneLeavesNoFolder) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  {
    ProgramRun good(folder, "DL");
    ASSERT_EQ(good.PressAll(), ScanOutcome::kFinished);
  }
  const std::string tally = ReadBytes(TallyFilePath(folder, "(DL)Kestro"));
  std::string records = ReadBytes(TestData("first200.bin"));
  records[26 * 149 + 16] = static_cast<char>(0xEE);
  WriteBytes(folder / "Library.bin", records);
  for (int run = 0; run < 2; ++run) {
    ProgramRun damaged(folder, "DL");
    EXPECT_EQ(damaged.startup.setAside.has_value(), run == 0);
    EXPECT_EQ(damaged.PressAll(), ScanOutcome::kFailed) << run;
  }
  InstallLibrary(folder, "first200.bin");
  ProgramRun repaired(folder, "DL");
  // The damaged library's record tells of no results: it moves nowhere.
  EXPECT_FALSE(repaired.startup.setAside);
  ASSERT_TRUE(repaired.startup.restored);
  EXPECT_EQ(ReadBytes(TallyFilePath(folder, "(DL)Kestro")), tally);
  EXPECT_EQ(FileNames(folder / kDataFolder),
            (std::set<std::string>{"(DL)Kestro.dat", "HCPfreq.dat", "KestroLibrary.txt", "KestroTallies.txt"}));
  EXPECT_EQ(ReadResultsOrigin(folder)->identity, Identify(TestData("first200.bin"), kBinaryLibrary));
}

TEST(StoppedScan, TheNextRunReplaysItsDealsAndSaysHowFarTheCacheGoes) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  // Enough deals for a cache of 1,000,000 bytes before the stop.
  InstallRepeatedLibrary(folder, "first200.bin", 140'000, kBinaryRecordLength);
  int64_t stoppedAfter = 0;
  {
    ProgramRun first(folder);
    first.hooks.stopWhen = [](const ScanReport& report) { return report.deal == 135'000; };
    ASSERT_EQ(first.PressAll(), ScanOutcome::kStopped);
    stoppedAfter = first.state->currentDeal - 1;
  }
  const std::optional<ResultsOrigin> origin = ReadResultsOrigin(folder);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->cacheState, CacheScanState::kStopped);
  EXPECT_EQ(origin->coveredDeals, stoppedAfter);
  EXPECT_EQ(FrequencyDeals(origin->hcpFrequency), stoppedAfter);

  ProgramRun next(folder, "DL");
  ASSERT_TRUE(next.state->cache.cacheMode);
  ASSERT_EQ(next.PressAll(), ScanOutcome::kFinished);
  EXPECT_TRUE(next.state->notes.cacheScan);
  EXPECT_EQ(next.state->notes.coveredDeals, stoppedAfter);
  EXPECT_LT(next.state->notes.coveredDeals, next.state->library.dealCount);
  // The frequencies of the covered deals, recorded with the cache.
  EXPECT_EQ(FrequencyFileDeals(folder), stoppedAfter);
}

TEST(EmptyLibrary, AScanOfNoDealsWritesNothing) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  WriteBytes(folder / "Library.bin", "");
  ProgramRun run(folder);
  ASSERT_TRUE(run.state->library.found);
  EXPECT_EQ(run.Press("5"), ScanOutcome::kNothingToScan);
  // The deal box as start-up fills it, with the library's deal count: 0.
  EXPECT_EQ(run.PressAll(), ScanOutcome::kNothingToScan);
  EXPECT_TRUE(FileNames(folder / kDataFolder).empty());
}

TEST(FrequencyFile, AShortFirstScanIsReplacedByAFullOneAndByACacheScan) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  ProgramRun run(folder);
  ASSERT_EQ(run.Press("25"), ScanOutcome::kFinished);
  EXPECT_EQ(FrequencyFileDeals(folder), 25);
  ASSERT_EQ(run.Press("200"), ScanOutcome::kFinished);
  EXPECT_EQ(FrequencyFileDeals(folder), 200);
  ASSERT_EQ(run.Press("25"), ScanOutcome::kFinished);
  EXPECT_EQ(FrequencyFileDeals(folder), 200);  // the same deals, fewer of them: kept

  // Deleted, it is written anew by a cache scan, from the frequencies kept with the cache.
  const std::string full = ReadBytes(folder / kHcpFrequencyFile);
  ASSERT_EQ(run.Press("200"), ScanOutcome::kFinished);
  fs::remove(folder / kHcpFrequencyFile);
  // (The start-up rule deletes a cache this short; the run is put in cache mode by hand.)
  const std::string cache = ReadBytes(folder / kCacheFileName);
  ProgramRun cacheRun(folder);
  WriteBytes(folder / kCacheFileName, cache);
  cacheRun.state->cache = {true, static_cast<int64_t>(cache.size())};
  ASSERT_EQ(cacheRun.Press("5"), ScanOutcome::kFinished);
  EXPECT_EQ(ReadBytes(folder / kHcpFrequencyFile), full);
  EXPECT_FALSE(cacheRun.state->notes.frequencyNotWritten);
  EXPECT_EQ(cacheRun.state->notes.coveredDeals, 200);
}

}  // namespace
}  // namespace kestro
