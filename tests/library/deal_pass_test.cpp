// The one deal pass: every form, read by number or in order, on one thread or several
// and in units of any size, gives the deals one by one would give, merged in deal
// order, from any deal on; a deal that cannot be read ends the pass after the deals
// before it, unless the merge has asked for no more; a stop ends it stopped.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "library/deal_pass.h"
#include "library/deal_source.h"
#include "library/library_writer.h"
#include "library/record_writer.h"
#include "tests/support/test_files.h"

namespace kestro {
namespace {

using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::TestData;
using kestro_test::WriteBytes;

// What a deal is for these tests: its cards and tricks, as its binary record.
std::string RecordOf(const Deal& deal) {
  CardHolders cards{};
  EXPECT_EQ(CardHoldersFromDeal(deal, cards), nullptr);
  uint8_t record[kBinaryRecordLength];
  EncodeBinaryRecord(cards, TrickTableFromDeal(deal), record);
  return std::string(reinterpret_cast<const char*>(record), kBinaryRecordLength);
}

std::vector<std::string> OneByOne(const std::vector<std::filesystem::path>& files, const LibraryReading& reading) {
  DealSource source;
  EXPECT_TRUE(source.Open(files, reading));
  std::vector<std::string> deals;
  Deal deal;
  Status status = Status::Ok();
  while (source.NextDeal(deal, status)) deals.push_back(RecordOf(deal));
  EXPECT_TRUE(status) << status.message();
  return deals;
}

// The deals as the merge sees them, with every worker checking that it merges the
// units in order, one after the other.
struct Passed {
  Status status = Status::Ok();
  std::vector<std::string> deals;
  bool inOrder = true;
  bool stopped = false;
};

Passed ThroughThePass(const DealLibrary& library, DealPassPlan plan, int64_t mergeUntil = -1,
                      std::atomic<bool>* stopAfterFirstMerge = nullptr) {
  Passed passed;
  DealPass pass;
  passed.status = pass.Open(library, plan);
  if (!passed.status) return passed;
  std::vector<std::vector<std::string>> units(static_cast<size_t>(pass.Slots()));
  std::vector<int64_t> nextFirst(static_cast<size_t>(pass.Workers()), plan.firstDeal);
  passed.status = pass.Run(
      [&](int, DealUnit& unit) {
        std::vector<std::string>& records = units[static_cast<size_t>(unit.slot())];
        records.clear();
        return unit.ForEachDeal([&](int64_t number, const Deal& deal) {
          EXPECT_EQ(number, unit.first() + static_cast<int64_t>(records.size()));
          records.push_back(RecordOf(deal));
          return true;
        });
      },
      [&](int worker, const DealUnit& unit) {
        if (unit.first() != nextFirst[static_cast<size_t>(worker)]) passed.inOrder = false;
        nextFirst[static_cast<size_t>(worker)] = unit.first() + unit.count();
        if (worker == 0) {
          const std::vector<std::string>& records = units[static_cast<size_t>(unit.slot())];
          passed.deals.insert(passed.deals.end(), records.begin(), records.begin() + unit.count());
          if (plan.keepDeals)
            for (int64_t i = 0; i < unit.count(); ++i)
              if (RecordOf(unit.DealAt(i)) != records[static_cast<size_t>(i)]) passed.inOrder = false;
          if (stopAfterFirstMerge) stopAfterFirstMerge->store(true);
        }
        return mergeUntil < 0 || static_cast<int64_t>(passed.deals.size()) < mergeUntil;
      });
  passed.stopped = pass.stopped();
  return passed;
}

// The sample of 200 deals in every form, and two files read as one.
class DealPassForms : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path bin = TestData("first200.bin");
    for (const LibraryForm form : {LibraryForm::kText, LibraryForm::kZrd, LibraryForm::kPbn}) {
      const std::filesystem::path path = scratch.path() / (std::string("first200.") + LibraryFormName(form));
      DealSource source;
      ASSERT_TRUE(source.Open({bin}));
      LibraryWriter writer;
      ASSERT_TRUE(writer.Open(path, form, false));
      LibraryDeal deal;
      Status status = Status::Ok();
      while (source.NextBoard(deal, status)) ASSERT_TRUE(writer.Write(deal));
      ASSERT_TRUE(status);
      ASSERT_TRUE(writer.Commit());
    }
    // The first 40 deals again after the 200: copies, which --distinct leaves out.
    const std::string records = ReadBytes(bin);
    WriteBytes(scratch.path() / "copies.bin", records.substr(0, 40 * kBinaryRecordLength));
  }
  ScratchDir scratch;
};

TEST_F(DealPassForms, EveryFormGivesTheDealsOneByOneWouldGiveWhateverTheThreadsAndUnits) {
  const std::filesystem::path folder = scratch.path();
  const struct {
    const char* what;
    std::vector<std::filesystem::path> files;
    LibraryReading reading;
  } kLibraries[] = {
      {"bin", {TestData("first200.bin")}, {}},
      {"asc", {folder / "first200.asc"}, {}},
      {"zrd", {folder / "first200.zrd"}, {}},
      {"pbn (read in order)", {folder / "first200.pbn"}, {}},
      {"bin and zrd as one", {TestData("first200.bin"), folder / "first200.zrd"}, {}},
      {"copies kept", {TestData("first200.bin"), folder / "copies.bin"}, {}},
      {"distinct (read in order)", {TestData("first200.bin"), folder / "copies.bin"}, {true, false}},
  };
  const struct {
    int threads;
    int64_t unitDeals;
    int unitsHeld;
    bool everyWorkerMerges, keepDeals;
  } kPlans[] = {{1, 0, 0, false, false}, {1, 7, 2, false, true}, {4, 7, 3, true, false},
                {8, 13, 0, false, true}, {3, 1000, 0, true, true}};
  for (const auto& library : kLibraries) {
    const std::vector<std::string> expected = OneByOne(library.files, library.reading);
    ASSERT_GE(expected.size(), 200u) << library.what;
    DealLibrary deals;
    deals.files = library.files;
    deals.reading = library.reading;
    for (const auto& p : kPlans) {
      DealPassPlan plan;
      plan.threads = p.threads;
      plan.unitDeals = p.unitDeals;
      plan.unitsHeld = p.unitsHeld;
      plan.everyWorkerMerges = p.everyWorkerMerges;
      plan.keepDeals = p.keepDeals;
      const Passed passed = ThroughThePass(deals, plan);
      ASSERT_TRUE(passed.status) << library.what << ": " << passed.status.message();
      EXPECT_TRUE(passed.inOrder) << library.what << " on " << p.threads;
      EXPECT_EQ(passed.deals, expected) << library.what << " on " << p.threads << " threads, units of " << p.unitDeals;
      plan.lastDeal = 57;
      const Passed first = ThroughThePass(deals, plan);
      EXPECT_EQ(first.deals, std::vector<std::string>(expected.begin(), expected.begin() + 57)) << library.what;
      // A pass that goes on where deals taken before it stopped.
      plan.firstDeal = 31;
      const Passed later = ThroughThePass(deals, plan);
      EXPECT_TRUE(later.inOrder) << library.what;
      EXPECT_EQ(later.deals, std::vector<std::string>(expected.begin() + 30, expected.begin() + 57)) << library.what;
    }
  }
}

TEST_F(DealPassForms, TheFolderLibraryIsReadAsAScanReadsIt) {
  for (const char* name : {"first200.bin", "first200.asc"}) {
    const bool text = std::string(name).ends_with(".asc");
    const std::filesystem::path path = text ? scratch.path() / name : TestData(name);
    DealLibrary library;
    library.folderLibrary = path;
    library.folderForm = text ? LibraryForm::kText : LibraryForm::kBinary;
    DealPassPlan plan;
    plan.threads = 4;
    plan.unitDeals = 16;
    plan.everyWorkerMerges = true;
    DealPass pass;
    ASSERT_TRUE(pass.Open(library, plan));
    EXPECT_EQ(pass.KnownDeals(), 200);
    const Passed passed = ThroughThePass(library, plan);
    ASSERT_TRUE(passed.status) << passed.status.message();
    EXPECT_EQ(passed.deals, OneByOne({TestData("first200.bin")}, {})) << name;
  }
}

// Deal 150 of the library is damaged: its trick digit is above 13.
class DealPassFailure : public DealPassForms {
 protected:
  void SetUp() override {
    DealPassForms::SetUp();
    std::string records = ReadBytes(TestData("first200.bin"));
    records[149 * kBinaryRecordLength + kBinaryRecordLength - 1] = static_cast<char>(0xEE);
    WriteBytes(scratch.path() / "damaged.bin", records);
    library.files = {scratch.path() / "damaged.bin"};
    valid = OneByOne({TestData("first200.bin")}, {});
    valid.resize(149);
  }
  DealLibrary library;
  std::vector<std::string> valid;
};

TEST_F(DealPassFailure, ADealThatCannotBeReadEndsThePassAfterTheDealsBeforeIt) {
  for (const int threads : {1, 5}) {
    DealPassPlan plan;
    plan.threads = threads;
    plan.unitDeals = 16;
    plan.everyWorkerMerges = threads > 1;
    const Passed passed = ThroughThePass(library, plan);
    EXPECT_FALSE(passed.status);
    EXPECT_NE(passed.status.message().find("Record 150 of " + (scratch.path() / "damaged.bin").string() +
                                           " is malformed"),
              std::string::npos)
        << passed.status.message();
    EXPECT_EQ(passed.deals, valid) << threads;
    // A merge that wants no more before the damaged deal never hears of it.
    const Passed enough = ThroughThePass(library, plan, 100);
    EXPECT_TRUE(enough.status) << enough.status.message();
    EXPECT_GE(enough.deals.size(), 100u);
  }
}

TEST_F(DealPassFailure, AFailureOfTheWorkIsTheUnitsAndEndsThePass) {
  DealPassPlan plan;
  plan.threads = 3;
  plan.unitDeals = 10;
  DealPass pass;
  ASSERT_TRUE(pass.Open(DealLibrary{{}, LibraryForm::kBinary, {TestData("first200.bin")}, {}}, plan));
  int64_t merged = 0;
  const Status status = pass.Run(
      [](int, DealUnit& unit) {
        return unit.ForEachDeal([&](int64_t number, const Deal&) {
          if (number != 42) return true;
          unit.Fail(number - unit.first(), Status::Error("deal 42 is not for us"));
          return false;
        });
      },
      [&](int, const DealUnit& unit) {
        merged += unit.count();
        return true;
      });
  EXPECT_EQ(status.message(), "deal 42 is not for us");
  EXPECT_EQ(merged, 41);
}

TEST_F(DealPassForms, AStopEndsThePassStopped) {
  for (const bool inOrder : {false, true}) {
    DealLibrary library;
    library.files = {inOrder ? scratch.path() / "first200.pbn" : TestData("first200.bin")};
    std::atomic<bool> stop{false};
    DealPassPlan plan;
    plan.threads = 4;
    plan.unitDeals = 10;
    plan.stop = &stop;
    const Passed passed = ThroughThePass(library, plan, -1, &stop);
    EXPECT_TRUE(passed.status) << passed.status.message();
    EXPECT_TRUE(passed.stopped);
    EXPECT_LT(passed.deals.size(), 200u);
  }
}

}  // namespace
}  // namespace kestro
