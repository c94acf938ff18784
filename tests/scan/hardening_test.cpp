// Outside input that once got past the readers, and the size limits of a scan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "library/deal.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/tally.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"

namespace fs = std::filesystem;
using namespace kestro;

namespace {

using SilentHooks = SilentScanHooks;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A program folder of its own for each test, with DataFiles made.
class ScanFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kestro-hardening-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / kDataFolder);
    state_ = std::make_unique<RunState>();
    state_->folder = folder_;
  }
  void TearDown() override {
    state_.reset();
    fs::remove_all(folder_);
  }
  // A file of the given length whose first bytes are given; the rest reads as zeros
  // and takes no disk space.
  void MakeSparseFile(const fs::path& path, const std::string& start, uintmax_t length) {
    WriteAll(path, start);
    fs::resize_file(path, length);
  }
  ScanOutcome Scan(int64_t last) {
    state_->stopRequested = false;
    return ScanDeals(*state_, hooks_, 1, last);
  }

  fs::path folder_;
  std::unique_ptr<RunState> state_;
  SilentHooks hooks_;
};

std::string TextRecord(const std::string& west, const std::string& north, const std::string& east,
                       const std::string& south) {
  return west + " " + north + " " + east + " " + south + " 66665555666688888787\n";
}

}  // namespace

// A text record may hold characters that are not rank letters (cards without points),
// but never the same honour twice: four copies of the honours would give a pair 68
// points, beyond the 41 columns of the tallies.
TEST(TextRecordCards, HonourHeldTwiceIsRefused) {
  struct Case {
    std::string record;
    const char* reason;
  } cases[] = {
      {TextRecord("AKQJ.AKQJ.AKQJ.A", "2345.2345.2345.2", "AKQJ.AKQJ.AKQJ.A", "2345.2345.2345.2"),
       "an honour appears twice"},
      {TextRecord("AJ852.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KT76"), nullptr},
      // One honour twice, in two hands.
      {TextRecord("AJ852.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "J.9543.KT92.KT76"),
       "an honour appears twice"},
      // A spot card twice scores nothing and is taken as it stands.
      {TextRecord("AJ852.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "2.J543.KT92.KT76"), nullptr},
      // A character that is no rank letter is no card.
      {TextRecord("AJxxx.AT87.63.53", "QT3.KQ.Q875.J942", "K764.962.AJ4.AQ8", "9.J543.KT92.KTxx"),
       "a card is not a rank letter"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.record.size(), 89u);
    Deal deal;
    const char* reason = DecodeTextRecord(reinterpret_cast<const uint8_t*>(c.record.data()), deal);
    if (c.reason == nullptr)
      EXPECT_EQ(reason, nullptr) << c.record << reason;
    else
      EXPECT_STREQ(reason, c.reason) << c.record;
  }
}

TEST_F(ScanFolder, LibraryWithAnHonourHeldTwiceFailsAtThatRecord) {
  const std::string good = ReadAll(fs::path(KESTRO_TEST_DATA) / "first40.asc").substr(0, 2 * 89);
  WriteAll(folder_ / "Library.asc",
           good + TextRecord("AKQJ.AKQJ.AKQJ.A", "2345.2345.2345.2", "AKQJ.AKQJ.AKQJ.A", "2345.2345.2345.2"));
  ASSERT_TRUE(PrepareRunFiles(*state_));
  ASSERT_EQ(state_->library.libraryKind, 0);
  EXPECT_EQ(Scan(3), ScanOutcome::kFailed);
  EXPECT_NE(hooks_.failure.find("Record 3 "), std::string::npos) << hooks_.failure;
  EXPECT_NE(hooks_.failure.find("an honour appears twice"), std::string::npos) << hooks_.failure;
  EXPECT_FALSE(fs::exists(TallyFilePath(folder_, state_->optionNames.resultKey)));
}

// A scan that asks for more deals than can be counted exactly is refused before the
// cache of the last scan is touched; one that asks for fewer runs on the same library.
TEST_F(ScanFolder, LibraryScanAboveTheDealLimitIsRefused) {
  const std::string real = ReadAll(fs::path(KESTRO_TEST_DATA) / "first40.bin");
  MakeSparseFile(folder_ / "Library.bin", real, static_cast<uintmax_t>(kMaxScanDeals + 1) * 26);
  ASSERT_TRUE(PrepareRunFiles(*state_));
  ASSERT_EQ(state_->library.dealCount, kMaxScanDeals + 1);
  WriteAll(folder_ / kCacheFileName, "old cache");

  EXPECT_EQ(Scan(state_->library.dealCount), ScanOutcome::kFailed);
  EXPECT_NE(hooks_.failure.find("at most " + std::to_string(kMaxScanDeals) + " deals"), std::string::npos)
      << hooks_.failure;
  EXPECT_EQ(ReadAll(folder_ / kCacheFileName), "old cache");

  // Exactly the limit passes the check; the zero records after the real ones are
  // refused one by one, so the scan stops at record 41.
  EXPECT_EQ(Scan(kMaxScanDeals), ScanOutcome::kFailed);
  EXPECT_NE(hooks_.failure.find("Record 41 "), std::string::npos) << hooks_.failure;

  EXPECT_EQ(Scan(40), ScanOutcome::kFinished);
  const std::string tally = ReadAll(TallyFilePath(folder_, state_->optionNames.resultKey));
  const std::string dealCount = " " + std::to_string(kMaxScanDeals + 1) + " \r";
  EXPECT_EQ(tally.substr(0, dealCount.size()), dealCount);
}

TEST_F(ScanFolder, CacheAboveTheRecordLimitIsRefused) {
  MakeSparseFile(folder_ / kCacheFileName, "", static_cast<uintmax_t>(kMaxCacheRecords + 1) * 4);
  WriteAll(folder_ / "Library.bin", ReadAll(fs::path(KESTRO_TEST_DATA) / "first40.bin"));
  ASSERT_TRUE(PrepareRunFiles(*state_));
  ASSERT_TRUE(state_->cache.cacheMode);
  EXPECT_EQ(Scan(40), ScanOutcome::kFailed);
  EXPECT_NE(hooks_.failure.find("holds " + std::to_string(kMaxCacheRecords + 1) + " records"), std::string::npos)
      << hooks_.failure;
  EXPECT_FALSE(fs::exists(TallyFilePath(folder_, state_->optionNames.resultKey)));
}

// A cache made by hand can pile more hands into one cell than a float counts: 2^24 + 1
// records of the same hand (suit contract, 0 points, 0 tricks: four zero bytes).
TEST_F(ScanFolder, CountBeyondWhatAFloatHoldsIsNotStored) {
  const int64_t records = static_cast<int64_t>(kExactCountLimit) + 1;
  MakeSparseFile(folder_ / kCacheFileName, "", static_cast<uintmax_t>(records) * 4);
  WriteAll(folder_ / "Library.bin", ReadAll(fs::path(KESTRO_TEST_DATA) / "first40.bin"));
  ASSERT_TRUE(PrepareRunFiles(*state_));
  EXPECT_EQ(Scan(40), ScanOutcome::kFailed);
  EXPECT_NE(hooks_.failure.find("reached 16777216"), std::string::npos) << hooks_.failure;
  EXPECT_FALSE(fs::exists(TallyFilePath(folder_, state_->optionNames.resultKey)));
}

TEST(CountsAreExact, UpToTheLastWholeNumberAFloatHolds) {
  TrickTally tally{};
  tally.Weighted(kSuitContract, 9, 25) = kExactCountLimit - 1.0f;
  EXPECT_TRUE(CountsAreExact(tally));
  tally.Weighted(kSuitContract, 9, 25) += 1.0f;
  EXPECT_FALSE(CountsAreExact(tally));
  tally.Clear();
  tally.Weighted(kNotrumpContract, 0, 0) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(CountsAreExact(tally));
}

// A write killed between its temporary file and the rename leaves the temporary file;
// the next write of the same file removes it, and nothing else: a user's own copies
// beside the result (a dot and six letters or digits among them, even after the
// marker) are kept, and so is the temporary file of a write still going on.
TEST_F(ScanFolder, WriteRemovesTemporariesOfInterruptedWrites) {
  const fs::path target = folder_ / kDataFolder / "(DL)Kestro.dat";
  const char* const stale[] = {"(DL)Kestro.dat.kestro-tmp-Ab3xZ9.unfinished~",
                               "(DL)Kestro.dat.kestro-tmp-000000.unfinished~"};
  const char* const kept[] = {"(DL)Kestro.dat.backup", "(DL)Kestro.dat.2024v1", "(DL)Kestro.dat.Ab3xZ9",
                              "(DL)Kestro.dat.kestro-tmp-Ab3xZ9", "(DL)Kestro.dat.kestro-tmp-backup",
                              "(DL)Kestro.dat.kestro-tmp-Ab3xZ.unfinished~",
                              "(DL)Kestro.dat.kestro-tmp-Ab-xZ9.unfinished~"};
  // Those of other files, which a write of this one leaves alone.
  const char* const others[] = {"(D)Kestro.dat.kestro-tmp-Ab3xZ9.unfinished~",
                                "HCPfreq.dat.kestro-tmp-Ab3xZ9.unfinished~"};
  for (const char* name : others) WriteAll(folder_ / kDataFolder / name, "half a tally");
  for (const char* name : stale) WriteAll(folder_ / kDataFolder / name, "half a tally");
  for (const char* name : kept) WriteAll(folder_ / kDataFolder / name, "someone else's");
  std::string live;
  const int fd = CreateTemporaryFile(target, live);  // another write, still under way
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WriteFileAtomically(target, "whole\r\n"));
  EXPECT_EQ(ReadAll(target), "whole\r\n");
  for (const char* name : stale) EXPECT_FALSE(fs::exists(folder_ / kDataFolder / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(folder_ / kDataFolder / name)) << name;
  for (const char* name : others) EXPECT_TRUE(fs::exists(folder_ / kDataFolder / name)) << name;
  EXPECT_TRUE(fs::exists(live));
  ::close(fd);
  RemoveAbandonedTemporaries(folder_ / kDataFolder);  // its writer gone, it goes
  EXPECT_FALSE(fs::exists(live));
  for (const char* name : others) EXPECT_FALSE(fs::exists(folder_ / kDataFolder / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(folder_ / kDataFolder / name)) << name;
}
