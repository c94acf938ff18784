// A library scan read by several threads in chunks against the same scan on one thread:
// the files it writes, a stop, a malformed record and a cut-off hash.
#include "base/number_text.h"
#include "scan/chunked_library_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/library_file.h"
#include "library/zrd_form.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::SplitCrLf;
using kestro_test::TestData;
using kestro_test::WriteBytes;

// The sample library beside the program's sources: 100,000 real deals.
fs::path SampleLibrary() { return TestData("../../sample/Library.bin"); }

// The deals a scan reports, as the window's label shows them, and its failure;
// stopWhen may stop it at a checkpoint.
class LabelHooks : public SilentScanHooks {
 public:
  bool Checkpoint(const ScanReport& report) override {
    labels.push_back(IntToText(report.deal));
    return !(stopWhen && stopWhen(report));
  }
  void DealsDone(const ScanReport& report) override { labels.push_back(IntToText(report.deal)); }
  std::vector<std::string> labels;
  std::function<bool(const ScanReport&)> stopWhen;
};

struct Scan {
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  LabelHooks hooks;
  ScanOutcome outcome = ScanOutcome::kNoScan;
};

// A run in folder with its start-up done, ready to scan.
std::unique_ptr<RunState> Prepare(const fs::path& folder, const std::string& letters, int threads,
                                  int64_t chunkDeals, const std::vector<std::string>& libraryFiles = {}) {
  auto state = std::make_unique<RunState>();
  state->folder = folder;
  StartupNotes notes;
  const Status status = libraryFiles.empty() ? PrepareRunFiles(*state) : PrepareLibraryFiles(*state, libraryFiles, notes);
  EXPECT_TRUE(status) << status.message();
  state->options = *OptionSet::FromLetters(letters);
  state->optionNames = MakeOptionNames(state->options);
  state->scanThreads = threads;
  state->scanChunkDeals = chunkDeals;
  state->cache.cacheMode = false;
  return state;
}

// What a scan leaves in DataFiles, but for the library file's stamp (copies of a library
// differ in their modification time).
struct Written {
  std::string tally, frequency, cache;
  std::vector<std::string> record;
};
Written WrittenIn(const RunState& state) {
  Written written;
  written.tally = ReadBytes(TallyFilePath(state.folder, state.optionNames.resultKey));
  written.frequency = ReadBytes(state.folder / kHcpFrequencyFile);
  written.cache = ReadBytes(state.folder / kCacheFileName);
  written.record = SplitCrLf(ReadBytes(state.folder / kResultsOriginFile));
  if (!written.record.empty()) written.record.erase(written.record.begin());
  return written;
}
void ExpectSameFiles(const Written& one, const Written& many, const std::string& what) {
  EXPECT_EQ(one.tally, many.tally) << what;
  EXPECT_EQ(one.frequency, many.frequency) << what;
  EXPECT_TRUE(one.cache == many.cache) << what << ": the caches differ";
  EXPECT_EQ(one.record, many.record) << what;
}

bool SameTally(const TrickTally& a, const TrickTally& b) {
  return std::memcmp(a.handCount, b.handCount, sizeof a.handCount) == 0 &&
         std::memcmp(a.weightedCount, b.weightedCount, sizeof a.weightedCount) == 0;
}

TEST(ChunkedLibraryScan, EveryOptionCombinationWritesTheSameFilesOnOneThreadAndOnEight) {
  ScratchDir scratch;
  const fs::path one = scratch.Sub("one"), many = scratch.Sub("many");
  fs::copy_file(SampleLibrary(), one / "Library.bin");
  fs::copy_file(SampleLibrary(), many / "Library.bin");
  for (int combination = 0; combination < 128; ++combination) {
    std::string letters;
    for (int option = 1; option <= 7; ++option)
      if (combination & (1 << (option - 1))) letters += "DLSBACU"[option - 1];
    if (letters.empty()) letters = "none";
    // Each scan starts from an empty DataFiles, so each hashes the library itself.
    fs::remove_all(one / "DataFiles");
    fs::remove_all(many / "DataFiles");
    auto oneRun = Prepare(one, letters, 1, 8192);
    auto manyRun = Prepare(many, letters, 8, 1000);
    SilentScanHooks oneHooks, manyHooks;
    ASSERT_EQ(ScanDeals(*oneRun, oneHooks, 1, 100000), ScanOutcome::kFinished) << oneHooks.failure;
    ASSERT_EQ(ScanDeals(*manyRun, manyHooks, 1, 100000), ScanOutcome::kFinished) << manyHooks.failure;
    ASSERT_TRUE(SameTally(oneRun->tally, manyRun->tally)) << letters;
    ExpectSameFiles(WrittenIn(*oneRun), WrittenIn(*manyRun), letters);
  }
}

TEST(ChunkedLibraryScan, LibraryFilesOfEveryFixedFormGiveTheSameFilesAndIdentity) {
  ScratchDir scratch;
  // 3,500 deals in four files: the sample's first 2,800 in two binary files, 200 in the
  // text form and the sample's next 500 as Pavlicek's records.
  const std::string sample = ReadBytes(SampleLibrary());
  WriteBytes(scratch.path() / "a.bin", sample.substr(0, 1000 * kBinaryRecordLength));
  WriteBytes(scratch.path() / "b.bin", sample.substr(1000 * kBinaryRecordLength, 1800 * kBinaryRecordLength));
  fs::copy_file(TestData("first200.asc"), scratch.path() / "c.asc");
  std::string zrd(500 * kZrdRecordLength, '\0');
  for (int n = 0; n < 500; ++n)
    BinaryToZrdRecord(reinterpret_cast<const uint8_t*>(sample.data()) + (2800 + n) * kBinaryRecordLength,
                      reinterpret_cast<uint8_t*>(zrd.data()) + n * kZrdRecordLength);
  WriteBytes(scratch.path() / "d.zrd", zrd);
  std::vector<std::string> files;
  for (const char* name : {"a.bin", "b.bin", "c.asc", "d.zrd"}) files.push_back((scratch.path() / name).string());
  for (const char* letters : {"none", "DLSBACU"}) {
    const fs::path one = scratch.Sub(std::string("one-") + letters), many = scratch.Sub(std::string("many-") + letters);
    auto oneRun = Prepare(one, letters, 1, 8192, files);
    auto manyRun = Prepare(many, letters, 8, 97, files);
    ASSERT_EQ(oneRun->library.dealCount, 3500);
    SilentScanHooks oneHooks, manyHooks;
    ASSERT_EQ(ScanDeals(*oneRun, oneHooks, 1, 3500), ScanOutcome::kFinished) << oneHooks.failure;
    ASSERT_EQ(ScanDeals(*manyRun, manyHooks, 1, 3500), ScanOutcome::kFinished) << manyHooks.failure;
    // The whole record alike: the files' stamp and the identity hashed in the scan's pass.
    EXPECT_EQ(ReadBytes(one / kResultsOriginFile), ReadBytes(many / kResultsOriginFile));
    ExpectSameFiles(WrittenIn(*oneRun), WrittenIn(*manyRun), letters);
  }
}

TEST(ChunkedLibraryScan, AStopAfterAFewChunksLeavesExactlyTheDealsBeforeIt) {
  ScratchDir scratch;
  fs::copy_file(SampleLibrary(), scratch.path() / "Library.bin");
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  for (int trial = 0; trial < 3; ++trial) {
    // A stop pressed at the checkpoint of a random deal a few chunks of 50 in.
    const int64_t stopAt = 10 * std::uniform_int_distribution<int64_t>(8, 60)(random);
    const fs::path folder = scratch.Sub("stop-" + std::to_string(trial));
    fs::copy_file(SampleLibrary(), folder / "Library.bin");
    auto run = Prepare(folder, "DLSBACU", 8, 50);
    LabelHooks hooks;
    hooks.stopWhen = [&](const ScanReport& report) { return report.deal == stopAt; };
    ASSERT_EQ(ScanDeals(*run, hooks, 1, 100000), ScanOutcome::kStopped) << stopAt;
    // The deals before the stop, no more: the label, the counts, the cache and the record.
    const int64_t covered = stopAt - 1;
    ASSERT_EQ(hooks.labels.back(), IntToText(covered));
    EXPECT_EQ(hooks.labels.size(), static_cast<size_t>(stopAt / 10 + 1));
    const std::optional<ResultsOrigin> origin = ReadResultsOrigin(folder);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->cacheState, CacheScanState::kStopped);
    EXPECT_EQ(origin->coveredDeals, covered);

    // A whole scan of those deals on one thread counts and caches the same.
    const fs::path reference = scratch.Sub("reference-" + std::to_string(trial));
    fs::copy_file(SampleLibrary(), reference / "Library.bin");
    auto referenceRun = Prepare(reference, "DLSBACU", 1, 8192);
    SilentScanHooks referenceHooks;
    ASSERT_EQ(ScanDeals(*referenceRun, referenceHooks, 1, covered), ScanOutcome::kFinished);
    EXPECT_TRUE(SameTally(run->tally, referenceRun->tally)) << stopAt;
    EXPECT_EQ(run->hcpFrequency, referenceRun->hcpFrequency) << stopAt;
    EXPECT_TRUE(ReadBytes(folder / kCacheFileName) == ReadBytes(reference / kCacheFileName)) << stopAt;
    // The identity is of the whole library, though the scan read only part of it.
    const std::optional<ResultsOrigin> full = ReadResultsOrigin(reference);
    ASSERT_TRUE(full);
    EXPECT_EQ(origin->identity, full->identity);
    EXPECT_EQ(origin->identity.dealCount, 100000);
  }
}

TEST(ChunkedLibraryScan, TheFirstMalformedRecordIsReportedWhicheverThreadMeetsIt) {
  ScratchDir scratch;
  // Records 1,733 and 231 of 2,000 get a trick digit of 15: the reader of the later one
  // is as likely to meet its record first.
  std::string library = ReadBytes(SampleLibrary()).substr(0, 2000 * kBinaryRecordLength);
  library[1732 * kBinaryRecordLength + 16] = '\xFF';
  library[230 * kBinaryRecordLength + 16] = '\xFF';
  for (int threads : {1, 8}) {
    const fs::path folder = scratch.Sub("threads-" + std::to_string(threads));
    WriteBytes(folder / "Library.bin", library);
    auto run = Prepare(folder, "DL", threads, 16);
    LabelHooks hooks;
    ASSERT_EQ(ScanDeals(*run, hooks, 1, 2000), ScanOutcome::kFailed);
    EXPECT_NE(hooks.failure.find("Record 231 of " + (folder / "Library.bin").string() + " is malformed"),
              std::string::npos)
        << hooks.failure;
    EXPECT_EQ(hooks.labels.back(), "230");
    int64_t deals = 0;
    for (int32_t count : run->hcpFrequency) deals += count;
    EXPECT_EQ(deals, 230);
    // No cache is left of a scan that failed, and the record knows the library.
    EXPECT_FALSE(fs::exists(folder / kCacheFileName));
    const std::optional<ResultsOrigin> origin = ReadResultsOrigin(folder);
    ASSERT_TRUE(origin);
    EXPECT_FALSE(origin->IdentityPending());
    EXPECT_EQ(origin->identity.dealCount, 2000);
  }
}

TEST(ChunkedLibraryScan, AMalformedRecordOfLibraryFilesIsNamedAsOnOneThread) {
  ScratchDir scratch;
  // Deals 1,040 and 1,300 of the library, records 40 and 300 of its second file, hold
  // a trick count of 15.
  const std::string sample = ReadBytes(SampleLibrary());
  WriteBytes(scratch.path() / "a.bin", sample.substr(0, 1000 * kBinaryRecordLength));
  std::string zrd(500 * kZrdRecordLength, '\0');
  for (int n = 0; n < 500; ++n)
    BinaryToZrdRecord(reinterpret_cast<const uint8_t*>(sample.data()) + (1000 + n) * kBinaryRecordLength,
                      reinterpret_cast<uint8_t*>(zrd.data()) + n * kZrdRecordLength);
  zrd[39 * kZrdRecordLength + 13] = '\xFF';
  zrd[299 * kZrdRecordLength + 13] = '\xFF';
  WriteBytes(scratch.path() / "b.zrd", zrd);
  const std::vector<std::string> files = {(scratch.path() / "a.bin").string(), (scratch.path() / "b.zrd").string()};
  std::vector<std::string> failures;
  for (int threads : {1, 8}) {
    auto run = Prepare(scratch.Sub("threads-" + std::to_string(threads)), "none", threads, 16, files);
    LabelHooks hooks;
    ASSERT_EQ(ScanDeals(*run, hooks, 1, 1500), ScanOutcome::kFailed);
    failures.push_back(hooks.failure);
  }
  EXPECT_NE(failures[0].find("Record 40 of " + files[1] + " is malformed"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("(deal 1040 of the library)"), std::string::npos) << failures[0];
  EXPECT_EQ(failures[1], failures[0]);
}

TEST(ChunkedLibraryScan, ARecordLeftPendingByAKilledScanIsDroppedWithItsCache) {
  ScratchDir scratch;
  fs::copy_file(TestData("first200.bin"), scratch.path() / "Library.bin");
  ASSERT_TRUE(CreateDataFolder(scratch.path()));
  ResultsOrigin origin;
  origin.library = *StampOfLibrary(scratch.path(), "Library.bin");
  origin.identity = ResultsOrigin::kIdentityPending;
  origin.cacheState = CacheScanState::kRunning;
  ASSERT_TRUE(WriteResultsOrigin(scratch.path(), origin));
  WriteBytes(scratch.path() / kCacheFileName, std::string(2'000'000, '\0'));
  WriteBytes(scratch.path() / "DataFiles/(none)Kestro.dat", "old tally");

  RunState state;
  state.folder = scratch.path();
  StartupNotes notes;
  ASSERT_TRUE(PrepareRunFiles(state, &notes));
  EXPECT_TRUE(notes.cutOffCacheRemoved);
  EXPECT_FALSE(notes.setAside);
  EXPECT_FALSE(state.origin);
  EXPECT_FALSE(state.cache.cacheMode);
  EXPECT_FALSE(fs::exists(scratch.path() / kCacheFileName));
  EXPECT_FALSE(fs::exists(scratch.path() / kResultsOriginFile));
  // The results of no recorded library stay where they are.
  EXPECT_EQ(ReadBytes(scratch.path() / "DataFiles/(none)Kestro.dat"), "old tally");
}

}  // namespace
}  // namespace kestro
