// The one-pass comparison against the program's own scans: every option combination's
// tally equals a scan with those options, from the library and from the cache; the
// success rows equal the program's success table; the source choice; threads, progress
// and stopping; refused input.

#include "analysis/comparison/comparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scan/run_files.h"
#include "tests/support/test_files.h"
#include "analysis/comparison/measures.h"
#include "analysis/comparison/tally_files.h"
#include "base/number_text.h"
#include "library/library_identity.h"
#include "scan/cache.h"
#include "scan/results_origin.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "stats/theory.h"
#include "tally/success_table.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::InstallLibrary;
using kestro_test::InstallRepeatedLibrary;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::WriteBytes;

class QuietHooks : public SilentScanHooks {
 public:
  void ReportScanFailure(const std::string& message) override { ADD_FAILURE() << message; }
};

// One press of Start with the options, as the program makes it; returns the scan's tally.
TrickTally CoreScan(const fs::path& folder, const OptionSet& options) {
  auto state = std::make_unique<RunState>();
  state->folder = folder;
  EXPECT_TRUE(PrepareRunFiles(*state));
  state->options = options;
  state->optionNames = MakeOptionNames(options);
  QuietHooks hooks;
  EXPECT_EQ(ScanDeals(*state, hooks, 1, state->library.dealCount), ScanOutcome::kFinished);
  state->cacheFile.Close();
  return state->tally;
}

ComparisonResult Compare(const fs::path& folder, const CountSelection& selection, int threads = 1,
                         bool expectCache = false) {
  AnalysisSource source;
  EXPECT_TRUE(ChooseAnalysisSource(folder, !selection.AnyNamed(), source));
  EXPECT_EQ(source.useCache, expectCache);
  ComparisonControl control;
  control.threads = threads;
  ComparisonResult result;
  const Status status = RunComparison(source, selection, control, result);
  EXPECT_TRUE(status) << status.message();
  return result;
}

CountSelection AllOf(std::string_view text) {
  std::string error;
  return *ParseCountSelection(text, error);
}

void ExpectSameTallies(const TrickTally& a, const TrickTally& b, const std::string& what) {
  EXPECT_EQ(0, std::memcmp(a.weightedCount, b.weightedCount, sizeof a.weightedCount)) << what;
}

bool SameCounts(const CountTally& a, const CountTally& b) {
  return a.kinds[0].hands == b.kinds[0].hands && a.kinds[1].hands == b.kinds[1].hands &&
         std::memcmp(a.tally.weightedCount, b.tally.weightedCount, sizeof a.tally.weightedCount) == 0;
}

TEST(Comparison, EveryCombinationTalliesAsAScanWithItsOptions) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  const ComparisonResult result = Compare(scratch.path(), AllOf("options"));
  ASSERT_EQ(result.counts.size(), 128u);
  EXPECT_EQ(result.dealsRead, 200);
  for (const CountTally& count : result.counts) {
    const TrickTally scan = CoreScan(scratch.path(), CombinationOptions(count.id.combination));
    ExpectSameTallies(count.tally, scan, count.id.Name());
    EXPECT_EQ(FormatTallyFile(200, count.tally), FormatTallyFile(200, scan)) << count.id.Name();
  }
}

TEST(Comparison, TheHcpCountIsTheCombinationWithoutOptions) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  const ComparisonResult result = Compare(scratch.path(), AllOf("HCP,none"));
  ASSERT_EQ(result.counts.size(), 2u);
  const CountTally& none = result.counts[0];
  const CountTally& hcp = result.counts[1];
  EXPECT_EQ(none.id.Name(), "(none)");
  EXPECT_EQ(hcp.id.Name(), "HCP");
  EXPECT_EQ(none.kinds[0].hands, hcp.kinds[0].hands);
  EXPECT_EQ(none.kinds[1].hands, hcp.kinds[1].hands);
  // Without options every weight is 1: weighted and plain counts agree everywhere.
  for (int kind : {kNotrumpContract, kSuitContract})
    for (int p = 0; p < kPointColumns; ++p) {
      EXPECT_DOUBLE_EQ(none.sumOfWeights[kind + 1][p], static_cast<double>(none.Kind(kind).BinHands(p)));
      EXPECT_DOUBLE_EQ(none.sumOfSquaredWeights[kind + 1][p], static_cast<double>(none.Kind(kind).BinHands(p)));
    }
  const std::vector<MeasureRow> rows = MeasureRowsOf(result.counts);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].measures.rmse, rows[2].measures.rmse);
  EXPECT_EQ(rows[1].measures.p50, rows[3].measures.p50);
}

TEST(Comparison, TheTextFormGivesWhatTheBinaryFormGives) {
  ScratchDir scratch;
  const fs::path binary = scratch.Sub("binary"), text = scratch.Sub("text");
  InstallLibrary(binary, "first200.bin");
  InstallLibrary(text, "first200.asc");
  const CountSelection selection = AllOf("all");
  const ComparisonResult a = Compare(binary, selection, 2), b = Compare(text, selection, 2);
  EXPECT_EQ(b.libraryName, "Library.asc");
  ASSERT_EQ(a.counts.size(), b.counts.size());
  for (size_t i = 0; i < a.counts.size(); ++i) EXPECT_TRUE(SameCounts(a.counts[i], b.counts[i])) << a.counts[i].id.Name();
  EXPECT_EQ(a.hcpFrequency, b.hcpFrequency);
}

TEST(Comparison, ThreadsChangeNothing) {
  ScratchDir scratch;
  // Enough deals for several buffers of several workers, the last one partly filled.
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 30'100, kBinaryRecordLength);
  const CountSelection selection = AllOf("(none),(DL),(SBACU),(DLSBACU),HCP,Zar,NLTC,Kaplan-Rubens");
  const ComparisonResult one = Compare(scratch.path(), selection, 1);
  for (int threads : {2, 3, 7}) {
    const ComparisonResult many = Compare(scratch.path(), selection, threads);
    ASSERT_EQ(many.counts.size(), one.counts.size());
    for (size_t i = 0; i < one.counts.size(); ++i)
      EXPECT_TRUE(SameCounts(one.counts[i], many.counts[i])) << one.counts[i].id.Name() << " with " << threads;
    EXPECT_EQ(many.hcpFrequency, one.hcpFrequency);
    EXPECT_EQ(many.dealsRead, one.dealsRead);
  }
}

TEST(Comparison, FromTheCacheAsFromTheLibraryAndAsTheProgramsScans) {
  // A user's folder over several runs: a scan writes the cache, a later comparison of the
  // combinations replays it, a comparison with named counts reads the library again.
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 127'000, kBinaryRecordLength);
  const TrickTally firstScan = CoreScan(scratch.path(), *OptionSet::FromLetters("DL"));
  ASSERT_GE(fs::file_size(scratch.path() / kCacheFileName), static_cast<uintmax_t>(kCacheAcceptBytes));

  const CountSelection combinations = AllOf("(none),(DL),(LSU),(DLSBACU)");
  const ComparisonResult fromCache = Compare(scratch.path(), combinations, 3, /*expectCache=*/true);
  EXPECT_TRUE(fromCache.fromCache);
  EXPECT_EQ(fromCache.libraryDeals, 127'000);
  ExpectSameTallies(fromCache.counts[1].tally, firstScan, "(DL) from the cache");
  // The program's own cache scan of other options.
  ExpectSameTallies(fromCache.counts[3].tally, CoreScan(scratch.path(), CombinationOptions(127)), "(DLSBACU)");

  const ComparisonResult fromLibrary = Compare(scratch.path(), AllOf("(none),(DL),(LSU),(DLSBACU),HCP"), 2);
  EXPECT_FALSE(fromLibrary.fromCache);
  EXPECT_EQ(fromLibrary.dealsRead, 127'000);
  // The cache holds no cards: its pass takes the frequencies its library scan recorded.
  EXPECT_EQ(fromCache.coveredDeals, 127'000);
  EXPECT_EQ(fromCache.hcpFrequency, fromLibrary.hcpFrequency);
  ASSERT_TRUE(fs::exists(scratch.path() / kCacheFileName));  // read, never deleted or rewritten
  for (size_t i = 0; i < 4; ++i) {
    const CountTally& a = fromCache.counts[i];
    const CountTally& b = fromLibrary.counts[i];
    ExpectSameTallies(a.tally, b.tally, a.id.Name());
    EXPECT_EQ(SuccessRowsOf(a).size(), SuccessRowsOf(b).size());
    // The folds differ (alternate records against alternate deals; in this repeated
    // library alternate deals even keep every copy of a deal in one fold), the hands of
    // each value and the measures that use no fold do not.
    for (int kind : {kNotrumpContract, kSuitContract}) {
      for (int p = 0; p < kPointColumns; ++p) EXPECT_EQ(a.Kind(kind).BinHands(p), b.Kind(kind).BinHands(p));
      const Measures ma = MeasureKind(a.Kind(kind), GameTarget(kind)), mb = MeasureKind(b.Kind(kind), GameTarget(kind));
      EXPECT_EQ(ma.hands, mb.hands);
      EXPECT_EQ(ma.r, mb.r);
      EXPECT_EQ(ma.p50, mb.p50);
    }
  }
}

TEST(Comparison, SuccessRowsAreTheProgramsSuccessTableOfTheWrittenTally) {
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 2'000, kBinaryRecordLength);
  const ComparisonResult result = Compare(scratch.path(), AllOf("(none),(DL),(SBAC),(DLSBACU)"));
  ASSERT_TRUE(WriteCombinationTallies(scratch.path(), result));
  for (const CountTally& count : result.counts) {
    const OptionNames names = MakeOptionNames(CombinationOptions(count.id.combination));
    TrickTally read{};
    ASSERT_TRUE(ReadTallyFile(scratch.path(), names.resultKey, read));
    SuccessTable success{};
    ComputeSuccessTable(read, success);
    const std::vector<SuccessRow> rows = SuccessRowsOf(count);
    ASSERT_FALSE(rows.empty());
    for (const SuccessRow& row : rows) {
      const int p = static_cast<int>(row.points);
      EXPECT_EQ(row.rate, success.At(row.kind, row.target, p)) << names.optionCode << " " << p;
      int64_t total = 0, made = 0;
      for (int t = 0; t < kTrickRows; ++t) {
        total += read.Hands(row.kind, t, p);
        if (t >= row.target) made += read.Hands(row.kind, t, p);
      }
      EXPECT_EQ(row.weightedHands, static_cast<double>(total));
      EXPECT_EQ(row.successes, static_cast<double>(made));
      EXPECT_LE(row.wilsonLow, row.rate);
      EXPECT_GE(row.wilsonHigh, row.rate);
    }
  }
  // The one-combination function gives the same rows.
  AnalysisSource source;
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), true, source));
  std::vector<SuccessRow> rows;
  ASSERT_TRUE(ComputeCombinationRows(source, *OptionSet::FromLetters("DL"), ComparisonControl{}, rows));
  EXPECT_EQ(FormatSuccessCsv(rows), FormatSuccessCsv(SuccessRowsOf(result.counts[1])));
}

// The tally files of a run leave DataFiles as a scan would: the record names the
// library, HCPfreq.dat is written when missing and again when a pass covers more deals,
// never of no deal.
TEST(Comparison, RunTalliesTieDataFilesToTheLibraryAsAScan) {
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 2'000, kBinaryRecordLength);
  const auto writeTallies = [&](std::optional<int64_t> deals, bool expectCache) {
    auto state = std::make_unique<RunState>();
    state->folder = scratch.path();
    EXPECT_TRUE(PrepareRunFiles(*state));
    const AnalysisSource source = AnalysisSourceOfRun(*state, true);
    EXPECT_EQ(source.useCache, expectCache);
    ComparisonControl control;
    control.deals = deals;
    ComparisonResult result;
    EXPECT_TRUE(RunComparison(source, AllOf("(none),(DL)"), control, result));
    EXPECT_TRUE(WriteRunTallies(*state, result));
  };
  const auto frequencyDeals = [&] {
    HcpFrequency frequency{};
    return ReadHcpFrequency(scratch.path(), frequency) ? FrequencyDeals(frequency) : int64_t{-1};
  };
  writeTallies(500, false);
  EXPECT_EQ(frequencyDeals(), 500);
  const std::optional<ResultsOrigin> origin = ReadResultsOrigin(scratch.path());
  ASSERT_TRUE(origin);
  LibraryIdentity identity;
  ASSERT_TRUE(IdentifyLibrary(scratch.path() / "Library.bin", kBinaryLibrary, identity));
  EXPECT_EQ(origin->identity, identity);
  EXPECT_EQ(origin->library, *StampOfLibrary(scratch.path(), "Library.bin"));
  EXPECT_EQ(origin->cacheState, CacheScanState::kNone);
  writeTallies(std::nullopt, false);
  EXPECT_EQ(frequencyDeals(), 2'000);
  writeTallies(300, false);
  EXPECT_EQ(frequencyDeals(), 2'000);

  // An accepted cache that no record speaks for holds no frequencies: the tally files
  // are written, HCPfreq.dat is not, and the record is left as it was.
  WriteBytes(scratch.path() / kCacheFileName, std::string(1'000'000, '\0'));
  fs::remove(scratch.path() / kHcpFrequencyFile);
  fs::remove(TallyFilePath(scratch.path(), "(DL)Kestro"));
  const std::string record = ReadBytes(scratch.path() / kResultsOriginFile);
  writeTallies(std::nullopt, true);
  EXPECT_TRUE(fs::exists(TallyFilePath(scratch.path(), "(DL)Kestro")));
  EXPECT_FALSE(fs::exists(scratch.path() / kHcpFrequencyFile));
  EXPECT_EQ(ReadBytes(scratch.path() / kResultsOriginFile), record);
}

TEST(Comparison, WeightedRowsUseTheEffectiveNumberOfHands) {
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 2'000, kBinaryRecordLength);
  const ComparisonResult result = Compare(scratch.path(), AllOf("(DL)"));
  const CountTally& dl = result.counts[0];
  bool fewer = false;
  for (const SuccessRow& row : SuccessRowsOf(dl)) {
    const double w = dl.sumOfWeights[row.kind + 1][static_cast<int>(row.points)];
    const double w2 = dl.sumOfSquaredWeights[row.kind + 1][static_cast<int>(row.points)];
    EXPECT_DOUBLE_EQ(row.effectiveHands, w * w / w2);
    EXPECT_LE(row.effectiveHands, static_cast<double>(row.hands) * (1 + 1e-12));
    fewer |= row.effectiveHands < static_cast<double>(row.hands) - 0.5;
  }
  EXPECT_TRUE(fewer);  // hands moved by dummy and length points weigh unequally
}

TEST(Comparison, ProgressAndStop) {
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 20'000, kBinaryRecordLength);
  AnalysisSource source;
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), false, source));
  std::atomic<bool> stop{false};
  std::vector<std::pair<int64_t, int64_t>> calls;
  ComparisonControl control;
  control.stop = &stop;
  control.progress = [&](int64_t done, int64_t total) {
    calls.emplace_back(done, total);
    stop = true;  // a window's Stop pressed at the first report
  };
  ComparisonResult result;
  ASSERT_TRUE(RunComparison(source, AllOf("all"), control, result));
  EXPECT_TRUE(result.stopped);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, 20'000);
  EXPECT_LT(calls[0].first, 20'000);
  // Nothing is written from a stopped run.
  EXPECT_FALSE(WriteCombinationTallies(scratch.path(), result));
  EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(none)Kestro.dat"));

  stop = false;
  calls.clear();
  control.progress = [&](int64_t done, int64_t total) { calls.emplace_back(done, total); };
  control.deals = 9'000;
  ASSERT_TRUE(RunComparison(source, AllOf("(D),Controls"), control, result));
  EXPECT_FALSE(result.stopped);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(int64_t{9'000}, int64_t{9'000}));
  EXPECT_EQ(result.dealsRead, 9'000);
}

TEST(Comparison, RefusedInput) {
  ScratchDir scratch;
  AnalysisSource source;
  // No library in the folder.
  Status status = ChooseAnalysisSource(scratch.path(), true, source);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("Library.bin"), std::string::npos) << status.message();

  // A malformed record of the library, named by its number.
  std::string library = ReadBytes(kestro_test::TestData("first200.bin"));
  library[26 * 150 + 3] = static_cast<char>(0xFF);  // deal 151
  WriteBytes(scratch.path() / "Library.bin", library);
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), false, source));
  ComparisonResult result;
  for (int threads : {1, 4}) {
    ComparisonControl control;
    control.threads = threads;
    status = RunComparison(source, AllOf("all"), control, result);
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find("151"), std::string::npos) << status.message();
  }

  // An accepted cache with a malformed record; the named counts are refused with it.
  InstallLibrary(scratch.path(), "first200.bin");
  fs::create_directories(scratch.path() / "DataFiles");
  std::string cache(1'000'000, '\0');
  cache[4 * 1233] = 50;  // record 1234: HCP 50
  WriteBytes(scratch.path() / kCacheFileName, cache);
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), true, source));
  ASSERT_TRUE(source.useCache);
  status = RunComparison(source, AllOf("options"), ComparisonControl{}, result);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("Record 1234"), std::string::npos) << status.message();
  EXPECT_FALSE(RunComparison(source, AllOf("HCP"), ComparisonControl{}, result));
}

TEST(AnalysisSource, TheCacheOnlyForCombinationsAndOnlyWhenTheStartUpRuleAcceptsIt) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  fs::create_directories(scratch.path() / "DataFiles");
  const fs::path cache = scratch.path() / kCacheFileName;
  AnalysisSource source;

  WriteBytes(cache, std::string(1'000'000, '\0'));
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), false, source));  // named counts asked for
  EXPECT_FALSE(source.useCache);
  EXPECT_TRUE(fs::exists(cache));
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), true, source));
  EXPECT_TRUE(source.useCache);
  EXPECT_EQ(source.cacheLength, 1'000'000);
  EXPECT_EQ(source.library.dealCount, 200);

  // A run that decided at start-up: its own mode, whatever the folder holds now.
  const AnalysisSource run = AnalysisSourceOfRun(scratch.path(), source.library, false, 0, true);
  EXPECT_FALSE(run.useCache);
  EXPECT_TRUE(AnalysisSourceOfRun(scratch.path(), source.library, true, 1'000'000, true).useCache);
  EXPECT_FALSE(AnalysisSourceOfRun(scratch.path(), source.library, true, 1'000'000, false).useCache);

  // Too short: the program's start-up deletes it, and so does the choice here.
  WriteBytes(cache, std::string(999'999, '\0'));
  ASSERT_TRUE(ChooseAnalysisSource(scratch.path(), true, source));
  EXPECT_FALSE(source.useCache);
  EXPECT_FALSE(fs::exists(cache));
}

TEST(CountSelection, ParsesNamesCodesAndGroups) {
  std::string error;
  const std::optional<CountSelection> list = ParseCountSelection("hcp,(DL),none,Kaplan-Rubens,SU", error);
  ASSERT_TRUE(list) << error;
  std::vector<std::string> names;
  for (const CountId& id : list->Counts()) names.push_back(id.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"(none)", "(DL)", "(SU)", "HCP", "Kaplan-Rubens"}));
  EXPECT_EQ(ParseCountSelection("all", error)->Counts().size(), 137u);
  EXPECT_EQ(ParseCountSelection("options", error)->Counts().size(), 128u);
  EXPECT_EQ(ParseCountSelection("named", error)->Counts().size(), 9u);
  for (const char* bad : {"", "HCP,", "(DX)", "DD", "()", "Goren"}) {
    EXPECT_FALSE(ParseCountSelection(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  for (int n = 0; n < kCombinations; ++n) EXPECT_EQ(CombinationNumber(CombinationOptions(n)), n);
}

}  // namespace
}  // namespace kestro
