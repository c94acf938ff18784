/*
 * Runs ScanDeals in scratch folders and compares what it tells its hooks, counts in memory and
 * leaves on disk. NewRun prepares a run once a library is installed, a RecordingHooks object logs
 * the scan's calls in order, and the scan fills the tallies and frequencies in RunState that the
 * checks then read. Scans take one of two roads, evaluating the deals of a library or replaying a
 * cache of 4-byte records, and the last tests hold the two roads to the same tally files.
 * LibraryRun supplies finished library scans as the reference, and NewCacheRun turns a prepared
 * run into a replay.
 */
#include "base/number_text.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/library_file.h"
#include "scan/hand_tally.h"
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
using kestro_test::WriteBytes;

// The cells of the table window: rows NT 8, NT 9, suit 9, 10 and 11 tricks by points
// 20..31.
std::vector<TallyCell> TableCells() {
  std::vector<TallyCell> cells;
  // The list gives 5 rows of 12 point columns (20 to 31), 60 cells in all. That fits the 64-bit
  // changedCells mask, where each watched cell takes one bit; a sixth row would make 72 and no
  // longer fit.
  for (const auto& [kind, tricks] : {std::pair{kNotrumpContract, 8}, std::pair{kNotrumpContract, 9},
                                     std::pair{kSuitContract, 9}, std::pair{kSuitContract, 10},
                                     std::pair{kSuitContract, 11}})
    for (int points = 20; points <= 31; ++points) cells.push_back({kind, tricks, points});
  return cells;
}

// Records what a scan tells. stopWhen decides at each checkpoint whether to stop there.
class RecordingHooks : public ScanHooks {
 public:
  // The watch is borrowed, so it must outlive the hooks. Null will do only for scans that report
  // no changed cells, as Note asserts on it.
  explicit RecordingHooks(const CellWatch* watch = nullptr) : watch_(watch) {}

  // Out of line: GCC 12 warns falsely about inlined short-string copies here.
  [[gnu::noinline]] void Log(const std::string& event) { events.push_back(event); }

  void ScanStarted() override { Log("Started"); }
  // Returning true lets the scan go on, and an empty stopWhen never stops it. The report is noted
  // before the decision, so the checkpoint that stops a scan still appears in labels and events.
  bool Checkpoint(const ScanReport& report) override {
    Note(report);
    Log("Checkpoint " + IntToText(report.deal));
    return !(stopWhen && stopWhen(report));
  }
  void DealsDone(const ScanReport& report) override {
    Note(report);
    Log("Done " + IntToText(report.deal));
  }
  // The message is kept apart from the event, so that tests can compare the order of events
  // without fixing the wording of the failure.
  void ReportScanFailure(const std::string& message) override {
    failures.push_back(message);
    Log("Failure");
  }

  // labels takes deal numbers from both checkpoints and DealsDone. The lists are never cleared, so
  // hooks used for a second scan keep the entries of the first.
  std::vector<std::string> events, labels, failures;
  std::set<std::tuple<int, int, int>> updated;  // the watched cells reported changed
  std::function<bool(const ScanReport&)> stopWhen;

 private:
  // The deals reported, as the window's label shows them, and the cells changed.
  void Note(const ScanReport& report) {
    // A negative deal number stands for no number to show and adds no label, though the event is
    // still logged.
    if (report.deal >= 0) labels.push_back(IntToText(report.deal));
    // Each turn takes the lowest set bit as an index into the watched cells, then clears it. A
    // mask of 20 (binary 10100) visits cells 2 and 4 and ends at zero.
    for (uint64_t bits = report.changedCells; bits != 0; bits &= bits - 1) {
      // A failed assertion returns from Note alone, before the null watch is used below; the scan
      // and the test go on. ASSERT needs a void function, which Checkpoint is not.
      ASSERT_NE(watch_, nullptr);
      const TallyCell& cell = watch_->cells()[static_cast<size_t>(__builtin_ctzll(bits))];
      updated.insert({cell.kind, cell.tricks, cell.points});
    }
  }

  const CellWatch* watch_;
};

// The names must be made again whenever the options change, because resultKey picks the tally
// file: "none" leads to (none)Kestro.dat. The letters must form a valid set, since the result is
// dereferenced unchecked.
void SetOptions(RunState& state, const char* letters) {
  state.options = *OptionSet::FromLetters(letters);
  state.optionNames = MakeOptionNames(state.options);
}

// A run with the start-up file steps done in a program folder.
std::unique_ptr<RunState> NewRun(const fs::path& folder, const char* letters = "none") {
  // The folder has to be set before PrepareRunFiles, which works on it, and the library must
  // already be installed there so that its deals are counted. A failed preparation marks the test
  // as failed but still returns the state.
  auto state = std::make_unique<RunState>();
  state->folder = folder;
  const Status status = PrepareRunFiles(*state);
  EXPECT_TRUE(status) << status.message();
  SetOptions(*state, letters);
  return state;
}

// A run in cache mode over a copy of an existing cache, whatever its size.
std::unique_ptr<RunState> NewCacheRun(const fs::path& folder, const fs::path& cache, const char* letters = "none") {
  // NewRun comes first, so start-up settles the folder before the cache is put in it. Cache mode
  // and the length in bytes are then set by hand, because a fixture's cache may be shorter than
  // start-up would accept.
  auto state = NewRun(folder, letters);
  fs::copy_file(cache, folder / kCacheFileName, fs::copy_options::overwrite_existing);
  state->cache = {true, static_cast<int64_t>(fs::file_size(cache))};
  return state;
}

// Plants 77 in one cell of each of the three counts. TalliesMarked then tells whether a refused
// scan left them alone, while a scan that runs has to clear them before counting.
void MarkTallies(RunState& state) {
  state.tally.Hands(kSuitContract, 10, 25) = 77;
  state.tally.Weighted(kSuitContract, 10, 25) = 77.0f;
  state.hcpFrequency[20] = 77;
}
bool TalliesMarked(const RunState& state) {
  return state.tally.Hands(kSuitContract, 10, 25) == 77 && state.tally.Weighted(kSuitContract, 10, 25) == 77.0f &&
         state.hcpFrequency[20] == 77;
}

// Cell by cell (the arrays are C arrays; == would compare addresses).
bool SameHands(const TrickTally& a, const TrickTally& b) {
  return std::memcmp(a.handCount, b.handCount, sizeof a.handCount) == 0;
}
bool SameWeights(const TrickTally& a, const TrickTally& b) {
  // Compares the floats bit for bit, which is stricter than ==: two sums that differ in the last
  // bit, or 0 and -0, count as different.
  return std::memcmp(a.weightedCount, b.weightedCount, sizeof a.weightedCount) == 0;
}

// The path follows the options the state holds now, so it can be asked for only after SetOptions.
fs::path TallyFile(const RunState& state) { return TallyFilePath(state.folder, state.optionNames.resultKey); }

// Each deal adds one West-East count, so the sum is the number of deals counted.
int64_t Sum(const HcpFrequency& frequency) {
  int64_t sum = 0;
  for (int32_t count : frequency) sum += count;
  return sum;
}

// West-East's combined HCP of every deal, read independently of the scan.
HcpFrequency WestEastFrequency(const fs::path& library, int recordLength, int kind, int64_t deals) {
  // Opens the library through a file of its own, so nothing the scan has counted can leak into the
  // expected figures. Deals are numbered from 1, and recordLength and kind must describe the same
  // library form.
  RecordFile file;
  EXPECT_TRUE(file.Open(library, recordLength));
  HcpFrequency frequency{};
  Deal deal;
  for (int64_t n = 1; n <= deals; ++n) {
    EXPECT_TRUE(ReadDeal(file, kind, n, deal));
    ++frequency[deal.Hcp(kWest) + deal.Hcp(kEast)];
  }
  return frequency;
}

// ---- what a scan is asked ----

TEST(ScanDeals, NoDealsAskedForTouchesNothing) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  auto state = NewRun(scratch.path());
  MarkTallies(*state);
  RecordingHooks hooks;
  // Deals 1 to 0 are an empty range. ScanRefusal gives the same answer as ScanDeals without
  // scanning, and no hook is called, not even ScanStarted.
  EXPECT_EQ(ScanRefusal(*state, 1, 0), ScanOutcome::kEmpty);
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 0), ScanOutcome::kEmpty);
  EXPECT_TRUE(hooks.events.empty());
  EXPECT_TRUE(TalliesMarked(*state));
  EXPECT_TRUE(FileNames(scratch.path() / "DataFiles").empty());
  // The same run accepts deals 1 to 40, so the refusal above came from the range and not from the
  // state.
  EXPECT_EQ(ScanRefusal(*state, 1, 40), std::nullopt);
}

TEST(ScanDeals, ALibraryOfNoDealsHasNothingToScanWhateverIsAsked) {
  ScratchDir scratch;
  WriteBytes(scratch.path() / "Library.bin", "");
  auto state = NewRun(scratch.path());
  MarkTallies(*state);
  RecordingHooks hooks;
  // The empty library outranks the empty range: a last deal of 0 gives kEmpty with 40 deals in the
  // library but kNothingToScan here.
  for (const int64_t last : {0, 1, 40}) {
    EXPECT_EQ(ScanRefusal(*state, 1, last), ScanOutcome::kNothingToScan) << last;
    EXPECT_EQ(ScanDeals(*state, hooks, 1, last), ScanOutcome::kNothingToScan) << last;
  }
  EXPECT_TRUE(hooks.events.empty());
  EXPECT_TRUE(TalliesMarked(*state));
  EXPECT_TRUE(FileNames(scratch.path() / "DataFiles").empty());
}

TEST(ParseDealBox, AWholeNumberWithBlanksAroundIt) {
  // Signs, fractions, exponents and inner blanks are refused. The last text has 20 digits and is
  // about 1.2e19, above the int64_t maximum of about 9.2e18, so it must be refused rather than
  // wrapped.
  for (const char* text : {"", "   ", "12a", "a12", "-5", "+5", "1.5", "1e3", "1 2", "12345678901234567890"})
    EXPECT_EQ(ParseDealBox(text), std::nullopt) << '"' << text << '"';
  EXPECT_EQ(ParseDealBox(" 25 "), 25);
  EXPECT_EQ(ParseDealBox("007"), 7);
  EXPECT_EQ(ParseDealBox("717102"), 717102);
  // Zero is a valid number here; it is the scan that turns it away as an empty range.
  EXPECT_EQ(ParseDealBox("0"), 0);
}

// ---- library scans ----

TEST(LibraryScan, DealBox25) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  auto state = NewRun(scratch.path());
  ASSERT_EQ(state->library.dealCount, 40);
  // If the scan added to the old counts, the 77 in frequency cell 20 would break the comparison
  // with the independently read frequencies below.
  MarkTallies(*state);
  RecordingHooks hooks;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 25), ScanOutcome::kFinished);
  // Checkpoints come at deals that are multiples of 10. Deal 25 is no such multiple and shows only
  // through the final report.
  EXPECT_EQ(hooks.events, (std::vector<std::string>{"Started", "Checkpoint 10", "Checkpoint 20", "Done 25"}));

  // The tally file of the scan, with the library's deal count.
  const std::string file = ReadBytes(TallyFile(*state));
  // The file is headed by the library's 40 deals although only 25 were scanned.
  EXPECT_EQ(file, FormatTallyFile(40, state->tally));
  EXPECT_EQ(SplitCrLf(file)[0], " 40 ");
  EXPECT_EQ(ReadBytes(scratch.path() / kHcpFrequencyFile), FormatHcpFrequencyFile(state->hcpFrequency, Language::kEnglish));

  // One West-East count per deal scanned.
  EXPECT_EQ(state->hcpFrequency,
            WestEastFrequency(scratch.path() / "Library.bin", kBinaryRecordLength, kBinaryLibrary, 25));
  // The whole set of names is compared, so a temporary file left behind would fail the test too.
  EXPECT_EQ(FileNames(scratch.path() / "DataFiles"),
            (std::set<std::string>{"(none)Kestro.dat", "HCPfreq.dat", "Kestro.bin", "KestroLibrary.txt",
                                   "KestroTallies.txt"}));
}

TEST(LibraryScan, WithEveryOptionOffBothCountsAreEqualAndTheTableHearsOfEveryShownCell) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  auto state = NewRun(scratch.path());
  // The scan numbers its changed cells by this watch and the hooks look the bits up in the same
  // one, so it must be in place before the scan starts.
  state->watchedCells = CellWatch(TableCells());
  RecordingHooks hooks(&state->watchedCells);
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFinished);
  int64_t hands = 0;
  std::set<std::tuple<int, int, int>> shown;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      for (int p = 0; p < kPointColumns; ++p) {
        const int32_t count = state->tally.Hands(kind, tricks, p);
        // Counts this small convert to float exactly, so equality without a tolerance is right
        // here.
        ASSERT_EQ(static_cast<float>(count), state->tally.Weighted(kind, tricks, p));
        hands += count;
        // Cells outside the table have no bit in the watch and are left out, since no change of
        // theirs can be reported.
        if (count != 0 && state->watchedCells.Bit(kind, tricks, p) != 0) shown.insert({kind, tricks, p});
      }
  // Every hand tallied was also recorded in the cache.
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(scratch.path() / kCacheFileName)), 4 * hands);
  EXPECT_GT(hands, 200);
  // Two empty sets would also be equal, so the comparison below means something only if some
  // watched cell was filled.
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(hooks.updated, shown);
}

TEST(LibraryScan, StopPressedDuringDeal117) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  auto state = NewRun(scratch.path());
  // Files of an earlier scan stay as they are.
  WriteBytes(TallyFile(*state), "old tally");
  RecordingHooks hooks;
  // The press made while deal 117 was evaluated is seen at the checkpoint of deal 120.
  hooks.stopWhen = [](const ScanReport& report) { return report.deal == 120; };
  // The checkpoint of deal 120 comes before that deal is evaluated, so a stop there leaves 119
  // deals counted and the final report goes back from 120 to 119.
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kStopped);
  EXPECT_EQ(hooks.labels, (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100",
                                                    "110", "120", "119"}));
  EXPECT_EQ(std::vector<std::string>(hooks.events.end() - 3, hooks.events.end()),
            (std::vector<std::string>{"Checkpoint 110", "Checkpoint 120", "Done 119"}));
  // A stopped scan replaces neither result file: the old tally keeps its bytes and no frequency
  // file appears.
  EXPECT_EQ(ReadBytes(TallyFile(*state)), "old tally");
  EXPECT_FALSE(fs::exists(scratch.path() / kHcpFrequencyFile));
  EXPECT_EQ(Sum(state->hcpFrequency), 119);
  // The cache holds the records of the deals evaluated.
  const uintmax_t stoppedCache = fs::file_size(scratch.path() / kCacheFileName);
  EXPECT_GT(stoppedCache, 0u);

  // The next scan starts again from deal 1.
  hooks.stopWhen = nullptr;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFinished);
  // The sum would be 319 if the 119 deals of the stopped scan had been kept.
  EXPECT_EQ(Sum(state->hcpFrequency), 200);
  EXPECT_EQ(ReadBytes(TallyFile(*state)), FormatTallyFile(200, state->tally));
  EXPECT_GT(fs::file_size(scratch.path() / kCacheFileName), stoppedCache);
}

TEST(LibraryScan, ADealBoxAboveTheLibrarySizeScansTheWholeLibrary) {
  ScratchDir scratch;
  const fs::path exact = scratch.Sub("exact"), above = scratch.Sub("above");
  InstallLibrary(exact, "first40.bin");
  InstallLibrary(above, "first40.bin");
  auto exactRun = NewRun(exact, "DL");
  auto aboveRun = NewRun(above, "DL");
  RecordingHooks exactHooks, aboveHooks;
  ASSERT_EQ(ScanDeals(*exactRun, exactHooks, 1, 40), ScanOutcome::kFinished);
  // The last deal is cut down to 40, so the labels, the tally file and the cache must match those
  // of the exact request.
  ASSERT_EQ(ScanDeals(*aboveRun, aboveHooks, 1, 999999999), ScanOutcome::kFinished);
  EXPECT_EQ(aboveHooks.labels, exactHooks.labels);
  EXPECT_EQ(aboveHooks.labels.back(), "40");
  EXPECT_EQ(ReadBytes(TallyFile(*aboveRun)), ReadBytes(TallyFile(*exactRun)));
  EXPECT_EQ(ReadBytes(above / kCacheFileName), ReadBytes(exact / kCacheFileName));
}

TEST(LibraryScan, AMalformedRecordEndsTheScanNamingFileAndRecord) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  // Record 13 gets a trick digit of 15.
  std::string library = ReadBytes(scratch.path() / "Library.bin");
  // Record n starts after n - 1 whole records, so 12 record lengths lead to record 13. The byte FF
  // holds the digit 15 in both halves, above the 13 tricks a deal has.
  library[12 * kBinaryRecordLength + 16] = '\xFF';
  WriteBytes(scratch.path() / "Library.bin", library);
  // The record is broken before start-up, which only has to accept the file; the bad digit comes
  // to light when the scan reads that record.
  auto state = NewRun(scratch.path());
  WriteBytes(TallyFile(*state), "old tally");
  WriteBytes(scratch.path() / kHcpFrequencyFile, "old frequencies");

  RecordingHooks hooks;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 40), ScanOutcome::kFailed);
  ASSERT_EQ(hooks.failures.size(), 1u);
  EXPECT_NE(hooks.failures[0].find("Library.bin"), std::string::npos) << hooks.failures[0];
  // The blank after the number keeps a message about record 130 from passing for record 13.
  EXPECT_NE(hooks.failures[0].find("Record 13 "), std::string::npos) << hooks.failures[0];
  EXPECT_EQ(hooks.labels.back(), "12");
  // The 12 good deals are reported before the failure, so the label already shows how far the scan
  // got when the message comes.
  EXPECT_EQ(std::vector<std::string>(hooks.events.end() - 2, hooks.events.end()),
            (std::vector<std::string>{"Done 12", "Failure"}));
  EXPECT_EQ(ReadBytes(TallyFile(*state)), "old tally");
  EXPECT_EQ(ReadBytes(scratch.path() / kHcpFrequencyFile), "old frequencies");
  EXPECT_EQ(Sum(state->hcpFrequency), 12);
}

TEST(LibraryScan, ALibraryThatDisappearedIsReportedByName) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.asc");
  auto state = NewRun(scratch.path());
  ASSERT_EQ(state->library.libraryPath, "Library.asc");
  // The library goes after start-up has counted its deals, so the run still expects 40 deals and
  // the scan itself must find the file gone.
  fs::remove(scratch.path() / "Library.asc");
  RecordingHooks hooks;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 40), ScanOutcome::kFailed);
  ASSERT_EQ(hooks.failures.size(), 1u);
  EXPECT_NE(hooks.failures[0].find("Library.asc"), std::string::npos) << hooks.failures[0];
  EXPECT_FALSE(fs::exists(TallyFile(*state)));
}

TEST(LibraryScan, RewritingTheCacheTruncatesALongerOne) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  auto state = NewRun(scratch.path());
  RecordingHooks hooks;
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFinished);
  const std::string longer = ReadBytes(scratch.path() / kCacheFileName);
  // The second scan writes fewer records over the same file. Without truncation the tail of the
  // 200-deal cache would remain and the size would not shrink.
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 40), ScanOutcome::kFinished);
  state->cacheFile.Close();
  const std::string shorter = ReadBytes(scratch.path() / kCacheFileName);
  ASSERT_LT(shorter.size(), longer.size());
  // Records are written in deal order, so the cache of the first 40 deals is exactly the beginning
  // of the cache of all 200.
  EXPECT_EQ(shorter, longer.substr(0, shorter.size()));

  // The cache of 40 deals is the cache of a first scan of 40 deals.
  ScratchDir other;
  // This relies on first40.bin holding the same deals as the start of first200.bin.
  InstallLibrary(other.path(), "first40.bin");
  auto fresh = NewRun(other.path());
  ASSERT_EQ(ScanDeals(*fresh, hooks, 1, 40), ScanOutcome::kFinished);
  fresh->cacheFile.Close();
  EXPECT_EQ(ReadBytes(other.path() / kCacheFileName), shorter);
}

TEST(LibraryScan, TheCacheDoesNotDependOnTheOptionsAndOption7OnlyKeepsHandsOutOfTheTallies) {
  ScratchDir scratch;
  const fs::path plain = scratch.Sub("plain"), limited = scratch.Sub("limited");
  InstallLibrary(plain, "first200.bin");
  InstallLibrary(limited, "first200.bin");
  auto plainRun = NewRun(plain, "none");
  auto limitedRun = NewRun(limited, "U");
  RecordingHooks hooks;
  ASSERT_EQ(ScanDeals(*plainRun, hooks, 1, 200), ScanOutcome::kFinished);
  ASSERT_EQ(ScanDeals(*limitedRun, hooks, 1, 200), ScanOutcome::kFinished);
  plainRun->cacheFile.Close();
  limitedRun->cacheFile.Close();
  EXPECT_EQ(ReadBytes(limited / kCacheFileName), ReadBytes(plain / kCacheFileName));
  int64_t plainHands = 0, limitedHands = 0;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      for (int p = 0; p < kPointColumns; ++p) {
        // Checked cell by cell because option U may only leave hands out. A hand moved to another
        // cell would keep the totals plausible but push one cell above its plain count.
        EXPECT_LE(limitedRun->tally.Hands(kind, tricks, p), plainRun->tally.Hands(kind, tricks, p));
        plainHands += plainRun->tally.Hands(kind, tricks, p);
        limitedHands += limitedRun->tally.Hands(kind, tricks, p);
      }
  // The option must drop some hands and keep others; without both checks a scan that ignored it,
  // or dropped everything, would pass.
  EXPECT_LT(limitedHands, plainHands);
  EXPECT_GT(limitedHands, 0);
}

TEST(LibraryScan, TheCacheHoldsTheHandsDealByDealWestEastFirstNotrumpBeforeSuit) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  // All options are on, yet the expected bytes below use the plain HCP: the cache must record
  // hands before any option touches them.
  auto state = NewRun(scratch.path(), "DLSBACU");
  RecordingHooks hooks;
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFinished);
  state->cacheFile.Close();

  // The hands each deal offers, found by evaluating the deals again.
  std::string expected;
  RecordFile library;
  ASSERT_TRUE(library.Open(scratch.path() / "Library.bin", kBinaryRecordLength));
  Deal deal;
  ContractTables tables{};
  int both = 0;
  for (int64_t n = 1; n <= 200; ++n) {
    ASSERT_TRUE(ReadAndEvaluateDeal(library, kBinaryLibrary, n, deal, tables));
    for (int pair = 0; pair < 2; ++pair) {
      // Partners sit two seats apart, so pair 0 joins seats 0 and 2 and pair 1 joins seats 1 and
      // 3.
      const int hcp = deal.Hcp(pair) + deal.Hcp(pair + 2);
      const TallyChoice choice = ChooseTallies(tables, pair);
      if (choice.notrump) {
        // The top bit marks a notrump hand. A pack holds 40 HCP, so the value fits in the low six
        // bits: 25 HCP gives 0x99 in notrump and 0x19 in a suit.
        expected += static_cast<char>(0x80 | hcp);
        expected += static_cast<char>(tables.Row(pair, kNotrump).tricks);
      }
      if (choice.suit) {
        expected += static_cast<char>(hcp);
        expected += static_cast<char>(tables.Row(pair, tables.pairContract[pair].denomination).tricks);
      }
      both += choice.notrump && choice.suit;
    }
  }
  // Unless some pair offers both hands in one deal, the order of notrump before suit would go
  // untested.
  EXPECT_GT(both, 0);
  // Kind, HCP and tricks of every record (the pattern bit and the parts left out).
  const std::string cache = ReadBytes(scratch.path() / kCacheFileName);
  std::string found;
  // Steps from record to record and takes only the first two of the four bytes. The mask BF clears
  // bit 40, so that 0xD9 becomes 0x99 and compares equal to the expected byte.
  for (size_t i = 0; i + 3 < cache.size(); i += 4) {
    found += static_cast<char>(cache[i] & 0xBF);
    found += cache[i + 1];
  }
  EXPECT_EQ(found, expected);
}

// ---- the diagnostic file ----

TEST(LibraryScan, TheDiagnosticFileIsAppendedOnlyWhenItExists) {
  ScratchDir scratch;
  // 101 copies of the 200 deals: deals 20,001.. repeat deals 1.. of the fixture.
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 20'200, kBinaryRecordLength);
  auto state = NewRun(scratch.path(), "DLSC");
  ASSERT_EQ(state->library.dealCount, 20'200);
  RecordingHooks hooks;
  // This first scan finds no diagnostic file and must not create one. The second runs after the
  // file has been made by hand, and its lines go after the text already there.
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 20200), ScanOutcome::kFinished);
  EXPECT_FALSE(fs::exists(scratch.path() / kFailLogFile));

  WriteBytes(scratch.path() / kFailLogFile, "kept\r\n");
  ASSERT_EQ(ScanDeals(*state, hooks, 1, 20200), ScanOutcome::kFinished);
  const std::vector<std::string> lines = SplitCrLf(ReadBytes(scratch.path() / kFailLogFile));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_TRUE(ReadBytes(scratch.path() / kFailLogFile).ends_with("\r\n"));

  // The groups are the deal, the seat, the tricks, the suit, the HCP and six point parts, in that
  // order; the checks below pick them by number.
  const std::regex format(
      R"(#(\d+) *( W | N | E | S ) (\d+)  tricks in (Spades|Hearts|Diamonds|Clubs) HCP = (\d+) ==> 25 \()"
      R"( (\d+)  (\d+)  (\d+)  (\d+)  (\d+)  (\d+) \))");
  int64_t inFirstCopy = 0, previous = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i], match, format)) << lines[i];
    const int64_t deal = std::stoll(match[1]);
    // The deal number follows the # sign, left-aligned in seven columns: deal 117 is written as
    // 117 and four blanks.
    EXPECT_EQ(lines[i].substr(1, 7), match[1].str() + std::string(7 - match[1].length(), ' ')) << lines[i];
    // Equal numbers are allowed because one deal may give more than one line, but the order of
    // deals must hold.
    EXPECT_GE(deal, previous);
    EXPECT_LE(deal, 20'000);
    previous = deal;
    if (deal <= 200) ++inFirstCopy;
    EXPECT_LT(std::stoi(match[3]), 10) << lines[i];
    // The points are the HCP with the parts of options D, L, S and C.
    const int hcp = std::stoi(match[5]);
    const int parts[6] = {std::stoi(match[6]), std::stoi(match[7]), std::stoi(match[8]),
                          std::stoi(match[9]), std::stoi(match[10]), std::stoi(match[11])};
    // Two parts are added and two taken away: 22 HCP with first, second, third and sixth parts of
    // 2, 3, 1 and 1 makes 22 + 2 + 3 - 1 - 1 = 25. The fourth and fifth figures stay out of the
    // sum.
    EXPECT_EQ(hcp + parts[0] + parts[1] - parts[2] - parts[5], 25) << lines[i];
  }
  // With no line in the first copy the product below would be zero and would show nothing about
  // the limit.
  ASSERT_GT(inFirstCopy, 0);
  // Every copy within the first 20,000 deals gives the same lines, the last copy none.
  EXPECT_EQ(static_cast<int64_t>(lines.size()) - 1, 100 * inFirstCopy);
}

// ---- cache scans ----

// A library scan of the fixture in its own folder, for its cache and its files.
struct LibraryRun {
  fs::path folder;
  std::unique_ptr<RunState> state;
  // A constructor cannot use ASSERT, so a failed scan is recorded and the caller goes on. The
  // cache is closed at the end so that callers can read and copy a finished file.
  LibraryRun(const fs::path& where, const std::string& fixture, const char* letters) : folder(where) {
    InstallLibrary(folder, fixture);
    state = NewRun(folder, letters);
    RecordingHooks hooks;
    EXPECT_EQ(ScanDeals(*state, hooks, 1, state->library.dealCount), ScanOutcome::kFinished);
    state->cacheFile.Close();
  }
  fs::path cache() const { return folder / kCacheFileName; }
  std::string tallyFile() const { return ReadBytes(TallyFile(*state)); }
};

TEST(CacheScan, ReplaysEveryRecordWhateverTheDealBoxAndShowsTheBoxAtTheEnd) {
  ScratchDir scratch;
  const LibraryRun library(scratch.Sub("library"), "first200.bin", "none");
  const fs::path folder = scratch.Sub("cache");
  InstallLibrary(folder, "first200.bin");
  auto state = NewCacheRun(folder, library.cache());
  MarkTallies(*state);
  RecordingHooks hooks;
  // The box says 5, but cache records carry no deal number to stop at, so the whole cache is
  // replayed and the tallies equal those of all 200 deals.
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 5), ScanOutcome::kFinished);
  EXPECT_EQ(hooks.labels.back(), "5");
  const int64_t records = state->cache.cacheLength / 4;
  // A checkpoint comes before its record is read, so 79 records still reach the one for record 80.
  // That makes 80 / 40 = 2 checkpoints, and the final report adds the third label.
  EXPECT_EQ(static_cast<int64_t>(hooks.labels.size()), (records + 1) / 40 + 1);
  EXPECT_TRUE(SameHands(state->tally, library.state->tally));
  EXPECT_EQ(library.tallyFile(), ReadBytes(TallyFile(*state)));
  // A cache copied without the record of its library holds no frequencies: HCPfreq.dat
  // is not written with zeros, and the scan says so.
  EXPECT_EQ(state->hcpFrequency, HcpFrequency{});
  EXPECT_FALSE(fs::exists(folder / kHcpFrequencyFile));
  EXPECT_TRUE(state->notes.frequencyNotWritten);
  EXPECT_EQ(state->notes.coveredDeals, -1);
  EXPECT_EQ(ReadBytes(folder / kCacheFileName), ReadBytes(library.cache()));  // only read
  // Checkpoints every 40 records with the estimated deal number.
  const std::string estimate = IntToText(static_cast<int64_t>(40.0 / records * 200 + 0.5));
  const std::string second = IntToText(static_cast<int64_t>(80.0 / records * 200 + 0.5));
  ASSERT_GE(hooks.events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(hooks.events.begin(), hooks.events.begin() + 3),
            (std::vector<std::string>{"Started", "Checkpoint " + estimate, "Checkpoint " + second}));
  EXPECT_EQ(hooks.events.back(), "Done 5");
}

TEST(CacheScan, TheLabelEstimatesTheDealNumber) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  auto state = NewRun(scratch.path());
  // An all-zero record is a suit hand of 0 HCP and 0 tricks, so every replayed record lands in the
  // one cell checked at the end.
  WriteBytes(scratch.path() / kCacheFileName, std::string(4'000'000, '\0'));
  state->cache = {true, 4'000'000};
  // With 4,000,000 bytes there are 1,000,000 records. Forty of them stand for 28.7 of 717,102
  // deals, 80 for 57.4 and 120 for 86.1, which round to 29, 57 and 86.
  state->library.dealCount = 717'102;
  RecordingHooks hooks;
  int checkpoints = 0;
  hooks.stopWhen = [&](const ScanReport&) { return ++checkpoints == 3; };
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 717102), ScanOutcome::kStopped);
  // Nothing follows 86: stopping a cache scan adds no label, whereas a stopped library scan shows
  // the last deal evaluated.
  EXPECT_EQ(hooks.labels, (std::vector<std::string>{"29", "57", "86"}));
  EXPECT_FALSE(fs::exists(TallyFile(*state)));
  // 119 records were replayed before the stop at record 120.
  EXPECT_EQ(state->tally.Hands(kSuitContract, 0, 0), 119);
}

TEST(CacheScan, AMalformedOrMissingCacheEndsTheScanNamingTheRecord) {
  ScratchDir scratch;
  const LibraryRun library(scratch.Sub("library"), "first200.bin", "none");
  const std::string cache = ReadBytes(library.cache());
  // Each case puts one byte out of range: HCP above the 40 in a pack in byte 0, or more than 13
  // tricks in byte 1.
  const struct {
    int record;
    int byte;
    char value;
  } kCases[] = {{5, 0, 41}, {77, 0, '\xFF'}, {7, 1, 14}, {3, 1, '\xFF'}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.record);
    // Folders are named by record number alone, so a new case needs a record not yet in the list
    // or it would share a folder.
    const fs::path folder = scratch.Sub("cache" + std::to_string(c.record));
    InstallLibrary(folder, "first200.bin");
    std::string broken = cache;
    // Records count from 1 and take four bytes: byte 0 of record 5 is at offset 16, byte 1 of
    // record 7 at offset 25.
    broken[4 * (c.record - 1) + c.byte] = c.value;
    WriteBytes(folder / "broken.bin", broken);
    auto state = NewCacheRun(folder, folder / "broken.bin");
    WriteBytes(TallyFile(*state), "old tally");
    RecordingHooks hooks;
    EXPECT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFailed);
    ASSERT_EQ(hooks.failures.size(), 1u);
    // Records 7 and 77 are both in the list, and the blank after the number keeps them apart.
    EXPECT_NE(hooks.failures[0].find("Record " + std::to_string(c.record) + " "), std::string::npos)
        << hooks.failures[0];
    EXPECT_NE(hooks.failures[0].find("Kestro.bin"), std::string::npos) << hooks.failures[0];
    EXPECT_EQ(ReadBytes(TallyFile(*state)), "old tally");
    EXPECT_FALSE(fs::exists(folder / kHcpFrequencyFile));
  }

  // A cache deleted after start-up.
  const fs::path folder = scratch.Sub("gone");
  InstallLibrary(folder, "first200.bin");
  auto state = NewCacheRun(folder, library.cache());
  // The run is already in cache mode. The scan must fail on the missing cache even though a
  // readable library lies in the same folder.
  fs::remove(folder / kCacheFileName);
  RecordingHooks hooks;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFailed);
  ASSERT_EQ(hooks.failures.size(), 1u);
  EXPECT_NE(hooks.failures[0].find("Kestro.bin"), std::string::npos) << hooks.failures[0];
  EXPECT_FALSE(fs::exists(TallyFile(*state)));
}

// ---- the two roads agree ----

TEST(ScanRoads, ALibraryScanAndACacheScanOfTheSameDealsGiveIdenticalTallyFiles) {
  ScratchDir scratch;
  const LibraryRun first(scratch.Sub("first"), "first200.bin", "none");
  for (const char* letters : {"none", "DL", "DLSBACU", "U", "SBAC", "D", "LU", "BA", "C", "DLSBAC"}) {
    SCOPED_TRACE(letters);
    const LibraryRun library(scratch.Sub(std::string("library") + letters), "first200.bin", letters);
    // The cache is the same whatever the options of the scan that wrote it.
    EXPECT_EQ(ReadBytes(library.cache()), ReadBytes(first.cache()));

    const fs::path folder = scratch.Sub(std::string("cache") + letters);
    InstallLibrary(folder, "first200.bin");
    // The cache comes from the scan with no options, so the replay has to work out the effect of
    // these letters from the records alone.
    auto state = NewCacheRun(folder, first.cache(), letters);
    RecordingHooks hooks;
    ASSERT_EQ(ScanDeals(*state, hooks, 1, 200), ScanOutcome::kFinished);
    EXPECT_EQ(ReadBytes(TallyFile(*state)), library.tallyFile());
    EXPECT_TRUE(SameHands(state->tally, library.state->tally));
    // Float sums can depend on the order of adding, so equal bits ask both roads to add the same
    // weights in the same order. A change to the order in one road can fail here while the hand
    // counts still agree.
    EXPECT_TRUE(SameWeights(state->tally, library.state->tally));
  }
}

TEST(ScanRoads, BothLibraryFormsGiveIdenticalFiles) {
  ScratchDir scratch;
  for (const char* letters : {"none", "DLSBACU", "LA"}) {
    SCOPED_TRACE(letters);
    const LibraryRun binary(scratch.Sub(std::string("bin") + letters), "first200.bin", letters);
    const LibraryRun text(scratch.Sub(std::string("asc") + letters), "first200.asc", letters);
    // Makes sure the text form was really read; otherwise the comparison could be between two
    // binary scans.
    ASSERT_EQ(text.state->library.libraryPath, "Library.asc");
    EXPECT_EQ(text.tallyFile(), binary.tallyFile());
    EXPECT_EQ(ReadBytes(text.cache()), ReadBytes(binary.cache()));
    EXPECT_EQ(ReadBytes(text.folder / kHcpFrequencyFile), ReadBytes(binary.folder / kHcpFrequencyFile));
  }
  // The frequencies are those of the deals.
  const LibraryRun binary(scratch.Sub("frequency"), "first200.bin", "none");
  // Agreement between the two forms would not show an error they share, so the counts are also
  // checked against a separate reading of the deals.
  EXPECT_EQ(binary.state->hcpFrequency,
            WestEastFrequency(binary.folder / "Library.bin", kBinaryRecordLength, kBinaryLibrary, 200));
}

}  // namespace
}  // namespace kestro
