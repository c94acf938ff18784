// Runs the built kestro-compare: its tally files against 128 runs of kestro-scan, its
// files' layouts, the cache and library runs of one folder, and its exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "analysis/counts/count_id.h"
#include "scan/cache.h"
#include "scan/results_origin.h"
#include "tally/result_files.h"
#include "stats/theory.h"
#include "tools/compare/compare_arguments.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ShellQuote;
using kestro_test::FileNames;
using kestro_test::ResultFileNames;
using kestro_test::InstallLibrary;
using kestro_test::InstallRepeatedLibrary;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;

struct Result {
  int exitCode = -1;
  std::string out, err;
};

Result RunProgram(const ScratchDir& scratch, const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = ShellQuote(std::string(KESTRO_BIN_DIR) + "/" + program);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  const fs::path out = scratch.path() / "out.txt", err = scratch.path() / "err.txt";
  command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  Result result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadBytes(out);
  result.err = ReadBytes(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::string Letters(int combination) {
  std::string letters;
  for (int option = 1; option <= 7; ++option)
    if ((combination >> (option - 1)) & 1) letters += kestro::kOptionLetters[option - 1];
  return letters.empty() ? "none" : letters;
}

TEST(KestroCompare, TallyFilesEqualThoseOf128KestroScanRunsAndRatesTheSuccessTable) {
  ScratchDir scratch;
  const fs::path scans = scratch.Sub("scans"), compare = scratch.Sub("compare");
  const fs::path sample = fs::path(KESTRO_TEST_DATA) / "../../sample/Library.bin";
  fs::copy_file(sample, scans / "Library.bin");
  fs::copy_file(sample, compare / "Library.bin");
  for (int combination = 0; combination < kestro::kCombinations; ++combination) {
    const Result scan = RunProgram(scratch, "kestro-scan", {"--folder", scans.string(), "--options", Letters(combination)});
    ASSERT_EQ(scan.exitCode, 0) << Letters(combination) << ": " << scan.err;
  }
  const fs::path csv = scratch.path() / "rates.csv";
  const Result result = RunProgram(scratch, "kestro-compare",
                            {"--folder", compare.string(), "--counts", "options", "--write-tallies", "--csv",
                             csv.string(), "--threads", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // Every tally file and HCPfreq.dat a scan writes, byte for byte; the cache is the
  // scans' own.
  std::set<std::string> names = ResultFileNames(scans / "DataFiles");
  names.erase("Kestro.bin");
  EXPECT_EQ(ResultFileNames(compare / "DataFiles"), names);
  ASSERT_EQ(names.erase("KestroLibrary.txt"), 1u);
  // What each tally covers: all deals in both, told apart only by the files' own stamps.
  ASSERT_EQ(names.erase("KestroTallies.txt"), 1u);
  ASSERT_EQ(names.size(), 129u);
  for (const std::string& name : names)
    EXPECT_EQ(ReadBytes(compare / "DataFiles" / name), ReadBytes(scans / "DataFiles" / name)) << name;
  // Both records name the same library; only the scans made a cache.
  const std::optional<kestro::ResultsOrigin> scanned = kestro::ReadResultsOrigin(scans),
                                             compared = kestro::ReadResultsOrigin(compare);
  ASSERT_TRUE(scanned && compared);
  EXPECT_EQ(compared->identity, scanned->identity);
  EXPECT_EQ(compared->identity.dealCount, 100'000);
  ASSERT_EQ(compared->library.size(), 1u);
  ASSERT_EQ(scanned->library.size(), 1u);
  EXPECT_EQ(compared->library[0].name, scanned->library[0].name);
  EXPECT_EQ(compared->library[0].size, scanned->library[0].size);
  EXPECT_EQ(compared->cacheState, kestro::CacheScanState::kNone);

  // The rates of the CSV are the program's success table of each tally file.
  std::map<std::string, kestro::SuccessTable> tables;
  for (int combination = 0; combination < kestro::kCombinations; ++combination) {
    const kestro::OptionNames optionNames = kestro::MakeOptionNames(kestro::CombinationOptions(combination));
    kestro::TrickTally tally{};
    ASSERT_TRUE(kestro::ReadTallyFile(scans, optionNames.resultKey, tally));
    kestro::ComputeSuccessTable(tally, tables[optionNames.optionCode]);
  }
  const std::vector<std::string> lines = Split(ReadBytes(csv), '\n');
  ASSERT_GT(lines.size(), 1000u);
  EXPECT_EQ(lines[0], "count,kind,target,points,hands,weighted_hands,successes,rate,wilson_low,wilson_high");
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], ',');
    ASSERT_EQ(fields.size(), 10u) << lines[i];
    const int kind = fields[1] == "notrump" ? kestro::kNotrumpContract : kestro::kSuitContract;
    const float rate = std::strtof(fields[7].c_str(), nullptr);
    EXPECT_EQ(rate, tables.at(fields[0]).At(kind, std::stoi(fields[2]), std::stoi(fields[3]))) << lines[i];
    EXPECT_LE(std::stod(fields[8]), rate + 1e-6) << lines[i];
    EXPECT_GE(std::stod(fields[9]), rate - 1e-6) << lines[i];
  }
}

TEST(KestroCompare, FilesAndRankedTable) {
  ScratchDir scratch;
  InstallRepeatedLibrary(scratch.path(), "first200.bin", 3'000, kestro::kBinaryRecordLength);
  const fs::path csv = scratch.path() / "rates.csv", measures = scratch.path() / "measures.csv",
                 json = scratch.path() / "all.json";
  const Result result = RunProgram(scratch, "kestro-compare",
                            {"--folder", scratch.path().string(), "--csv", csv.string(), "--measures",
                             measures.string(), "--json", json.string(), "--threads", "2"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The ranked tables, one a kind and population, best first; the library repeats 200
  // deals, so most of its deals are copies.
  for (const char* heading : {"Notrump contracts (game: 9 or more tricks) on all hands",
                              "Suit contracts (game: 10 or more tricks) on all hands",
                              "Notrump contracts (game: 9 or more tricks) on hands passing the pattern limit (U)"})
    EXPECT_NE(result.out.find(heading), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("2800 of the 3000 deals are copies"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n   1 * "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("= (none) (D)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("effective number"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(none)Kestro.dat"));  // only with --write-tallies

  // One row a line of each kind and population; a merged line names its twins.
  const std::vector<std::string> rows = Split(ReadBytes(measures), '\n');
  ASSERT_GT(rows.size(), 100u);
  EXPECT_EQ(rows[0], "count,kind,population,hands,r,rmse,logloss,brier,p50,p50_low,p50_high,reference,delta_rmse,"
                     "delta_rmse_low,delta_rmse_high,same_as");
  std::set<std::string> names;
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> fields = Split(rows[i], ',');
    ASSERT_GE(fields.size(), 15u) << rows[i];
    EXPECT_EQ(fields[11], "HCP") << rows[i];
    EXPECT_TRUE(fields[2] == "all" || fields[2] == "U") << rows[i];
    // An option line is scored on U's hands exactly when it has option U; the named
    // counts are scored in both populations.
    if (fields[0][0] == '(') EXPECT_EQ(fields[2] == "U", fields[0].find('U') != std::string::npos) << rows[i];
    names.insert(fields[0] + "," + fields[1] + "," + fields[2]);
  }
  EXPECT_EQ(names.size(), rows.size() - 1);  // no line twice
  EXPECT_NE(ReadBytes(measures).find("\nHCP,notrump,all,"), std::string::npos);
  EXPECT_NE(ReadBytes(measures).find(",HCP,0.000000,0.000000,0.000000,(none) (D)"), std::string::npos);

  std::set<std::string> counted;
  for (const std::string& line : Split(ReadBytes(csv), '\n')) counted.insert(line.substr(0, line.find(',')));
  for (const char* name : {"(none)", "(DLSBACU)", "HCP", "Fifths", "BUM-RAP", "Controls", "Zar", "LTC", "NLTC",
                           "Kaplan-Rubens", "Kaplan-Rubens2"})
    EXPECT_TRUE(counted.count(name)) << name;
  EXPECT_NE(ReadBytes(csv).find("\nFifths,notrump,8,20.4,"), std::string::npos);  // a decimal point

  const std::string report = ReadBytes(json);
  EXPECT_NE(report.find("{\"library\": {\"name\": \"Library.bin\", \"bytes\": 78000, \"deals\": 3000}"),
            std::string::npos)
      << report.substr(0, 200);
  EXPECT_NE(report.find("\"count\": \"Kaplan-Rubens\""), std::string::npos);
  EXPECT_NE(report.find("\"wilson_high\": "), std::string::npos);
  EXPECT_NE(report.find("\"copies\": 2800"), std::string::npos);
  EXPECT_NE(report.find("\"rankings\": [{\"kind\": \"notrump\", \"population\": \"all\""), std::string::npos);
  EXPECT_NE(report.find("\"against_leader\": {\"rmse\": {\"value\": "), std::string::npos);
}

TEST(KestroCompare, OneFolderOverSeveralRuns) {
  // kestro-scan leaves an accepted cache; a comparison of the combinations replays it
  // and writes what cache scans write; one with named counts reads the library.
  ScratchDir scratch;
  const fs::path folder = scratch.Sub("folder"), other = scratch.Sub("other");
  InstallRepeatedLibrary(folder, "first200.bin", 125'000, kestro::kBinaryRecordLength);
  ASSERT_EQ(RunProgram(scratch, "kestro-scan", {"--folder", folder.string(), "--options", "DL"}).exitCode, 0);
  ASSERT_GE(fs::file_size(folder / kestro::kCacheFileName), 1'000'000u);
  const std::string cache = ReadBytes(folder / kestro::kCacheFileName);

  Result result = RunProgram(scratch, "kestro-compare",
                      {"--folder", folder.string(), "--counts", "DL,SBACU", "--write-tallies", "--deals", "10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("from the evaluation cache"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("--deals does not limit it"), std::string::npos) << result.out;
  fs::copy_file(folder / "DataFiles" / "(SBACU)Kestro.dat", other / "(SBACU)Kestro.dat");
  ASSERT_EQ(RunProgram(scratch, "kestro-scan", {"--folder", folder.string(), "--options", "SBACU"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(other / "(SBACU)Kestro.dat"), ReadBytes(folder / "DataFiles" / "(SBACU)Kestro.dat"));

  result = RunProgram(scratch, "kestro-compare", {"--folder", folder.string(), "--counts", "DL,HCP", "--deals", "1000"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("from 1000 deals of Library.bin"), std::string::npos) << result.out;
  EXPECT_EQ(ReadBytes(folder / kestro::kCacheFileName), cache);  // never rewritten
}

// One folder over several runs as a user makes them, swapping libraries: every
// comparison takes the folder as kestro-scan's start-up leaves it, so it never counts
// another library's cache, and it says what start-up did.
TEST(KestroCompare, StartsAsAScanAndNeverCountsAnotherLibrarysCache) {
  ScratchDir scratch;
  const fs::path folder = scratch.Sub("folder"), fresh = scratch.Sub("fresh");
  const auto compare = [&](const fs::path& where, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--folder", where.string(), "--threads", "2"});
    Result result = RunProgram(scratch, "kestro-compare", arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result;
  };
  const fs::path data = folder / "DataFiles";
  InstallRepeatedLibrary(folder, "first200.bin", 125'000, kestro::kBinaryRecordLength);
  ASSERT_EQ(RunProgram(scratch, "kestro-scan", {"--folder", folder.string()}).exitCode, 0);
  ASSERT_GE(fs::file_size(folder / kestro::kCacheFileName), 1'000'000u);

  // Another library in its place: the cache and results are moved aside, not counted.
  InstallRepeatedLibrary(folder, "first200.bin", 3'000, kestro::kBinaryRecordLength);
  InstallRepeatedLibrary(fresh, "first200.bin", 3'000, kestro::kBinaryRecordLength);
  const fs::path rates = scratch.path() / "rates.csv", freshRates = scratch.path() / "fresh.csv";
  Result result = compare(folder, {"--counts", "options", "--csv", rates.string(), "--write-tallies"});
  EXPECT_NE(result.err.find("the results in DataFiles came from another library (125000 deals); they were moved "
                            "to DataFiles/Library-125000-deals-"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("from 3000 deals of Library.bin"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(folder / kestro::kCacheFileName));
  compare(fresh, {"--counts", "options", "--csv", freshRates.string(), "--write-tallies"});
  EXPECT_EQ(ReadBytes(rates), ReadBytes(freshRates));
  for (const char* name : {"(none)Kestro.dat", "(DLSBACU)Kestro.dat", "HCPfreq.dat"})
    EXPECT_EQ(ReadBytes(data / name), ReadBytes(fresh / "DataFiles" / name)) << name;
  const std::optional<kestro::ResultsOrigin> origin = kestro::ReadResultsOrigin(folder);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->identity, kestro::ReadResultsOrigin(fresh)->identity);
  EXPECT_EQ(origin->identity.dealCount, 3'000);

  // The first library back: its results come back and its cache is replayed; those of
  // the second are set aside in turn.
  InstallRepeatedLibrary(folder, "first200.bin", 125'000, kestro::kBinaryRecordLength);
  result = compare(folder, {"--counts", "(none)"});
  EXPECT_NE(result.err.find("another library (3000 deals)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the results of this library were brought back from DataFiles/Library-125000-deals-"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("from the evaluation cache: "), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find("covers deals"), std::string::npos) << result.err;

  // A cache of part of the library says how far it goes.
  ASSERT_EQ(RunProgram(scratch, "kestro-scan", {"--folder", folder.string(), "--no-cache", "--deals", "124000"}).exitCode,
            0);
  result = compare(folder, {"--counts", "(none)"});
  EXPECT_NE(result.err.find("the evaluation cache covers deals 1 to 124000 of 125000"), std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("hands of deals 1 to 124000 of 125000"), std::string::npos) << result.out;
  result = compare(folder, {"--counts", "(none)", "--no-cache"});
  EXPECT_NE(result.out.find("from 125000 deals of Library.bin"), std::string::npos) << result.out;

  // The cache of a scan that was killed is deleted, never replayed.
  std::string record = ReadBytes(folder / kestro::kResultsOriginFile);
  const size_t state = record.find("cache finished");
  ASSERT_NE(state, std::string::npos) << record;
  record.replace(state, 14, "cache running");
  kestro_test::WriteBytes(folder / kestro::kResultsOriginFile, record);
  result = compare(folder, {"--counts", "(none)"});
  EXPECT_NE(result.err.find("the evaluation cache of a library scan that never ended was deleted"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("from 125000 deals of Library.bin"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(folder / kestro::kCacheFileName));
}

// Library files of several forms read as one library, as kestro-scan reads them.
TEST(KestroCompare, LibraryFilesOfAnyFormAreOneLibrary) {
  ScratchDir scratch;
  const fs::path folder = scratch.Sub("folder"), files = scratch.Sub("files"), plain = scratch.Sub("plain");
  InstallLibrary(plain, "first200.bin");
  const std::string records = ReadBytes(kestro_test::TestData("first200.bin"));
  kestro_test::WriteBytes(files / "part1.bin", records.substr(0, 80 * 26));
  kestro_test::WriteBytes(files / "part2.bin", records.substr(80 * 26, 60 * 26));
  kestro_test::WriteBytes(files / "part3.bin", records.substr(140 * 26));
  for (const auto& [from, to] : {std::pair{"part2.bin", "part2.zrd"}, std::pair{"part3.bin", "part3.pbn"}})
    ASSERT_EQ(RunProgram(scratch, "kestro-convert", {(files / from).string(), (files / to).string()}).exitCode, 0);
  const std::vector<std::string> library = {"--library", (files / "part1.bin").string(), "--library",
                                            (files / "part2.zrd").string(), "--library",
                                            (files / "part3.pbn").string()};

  std::vector<std::string> arguments = {"--folder", folder.string(), "--counts", "DL,HCP,Zar", "--write-tallies",
                                        "--csv", (scratch.path() / "files.csv").string(), "--threads", "3"};
  arguments.insert(arguments.end(), library.begin(), library.end());
  Result result = RunProgram(scratch, "kestro-compare", arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("from 200 deals of " + (files / "part1.bin").string() + " and 2 more files"),
            std::string::npos)
      << result.out;
  result = RunProgram(scratch, "kestro-compare",
                      {"--folder", plain.string(), "--counts", "DL,HCP,Zar", "--write-tallies", "--csv",
                       (scratch.path() / "plain.csv").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadBytes(scratch.path() / "files.csv"), ReadBytes(scratch.path() / "plain.csv"));
  for (const char* name : {"(DL)Kestro.dat", "HCPfreq.dat"})
    EXPECT_EQ(ReadBytes(folder / "DataFiles" / name), ReadBytes(plain / "DataFiles" / name)) << name;
  EXPECT_EQ(kestro::ReadResultsOrigin(folder)->identity, kestro::ReadResultsOrigin(plain)->identity);

  // A scan of the same files in the same folder finds its library's results there.
  std::vector<std::string> scan = {"--folder", folder.string(), "--options", "DL"};
  scan.insert(scan.end(), library.begin(), library.end());
  const std::string tally = ReadBytes(folder / "DataFiles" / "(DL)Kestro.dat");
  result = RunProgram(scratch, "kestro-scan", scan);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find("another library"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(folder / "DataFiles" / "(DL)Kestro.dat"), tally);

  // A file that is no library is named.
  arguments = {"--folder", folder.string(), "--library", (files / "part1.txt").string()};
  result = RunProgram(scratch, "kestro-compare", arguments);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("part1.txt"), std::string::npos) << result.err;
  EXPECT_EQ(RunProgram(scratch, "kestro-compare", {"--library"}).exitCode, 2);
}

TEST(KestroCompare, ExitStatus) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first200.bin");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const std::string folder = scratch.path().string();
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"--frobnicate"}, 2, "unknown argument '--frobnicate'"},
      {{"--counts", "HCP,Goren"}, 2, "unknown count 'Goren'"},
      {{"--threads", "0"}, 2, "--threads takes a whole number from 1 to 256"},
      {{"--deals", "many"}, 2, "--deals takes a whole number"},
      {{"--csv"}, 2, "--csv needs a value"},
      {{"--counts", "named", "--write-tallies"}, 2, "--write-tallies needs option combinations"},
      {{"--folder", folder + "/nowhere"}, 1, "does not exist"},
      {{"--folder", folder + "/DataFiles"}, 1, "does not exist"},
      {{"--folder", folder, "--csv", folder + "/no/such/folder/rates.csv"}, 1, "rates.csv"},
      {{"--folder", folder, "--deals", "0", "--write-tallies"}, 0, "nothing was read or written"},
  };
  for (const Case& c : cases) {
    const Result result = RunProgram(scratch, "kestro-compare", c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(none)Kestro.dat"));
  const Result help = RunProgram(scratch, "kestro-compare", {"--help"});
  EXPECT_NE(help.out.find("Usage: kestro-compare"), std::string::npos);
  // A folder without a library names the file looked for.
  const fs::path empty = scratch.Sub("empty");
  const Result missing = RunProgram(scratch, "kestro-compare", {"--folder", empty.string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Library.bin"), std::string::npos) << missing.err;
  // A library of no deals: no empty tally file.
  kestro_test::WriteBytes(empty / "Library.bin", "");
  const Result none = RunProgram(scratch, "kestro-compare", {"--folder", empty.string(), "--write-tallies"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("Library.bin holds no deals: nothing was read or written"), std::string::npos) << none.err;
  EXPECT_TRUE(ResultFileNames(empty / "DataFiles").empty());
}

TEST(CompareArguments, DefaultsAndLastValueWins) {
  const char* defaults[] = {"kestro-compare"};
  const auto plain = kestro::ParseCompareArguments(1, defaults);
  EXPECT_TRUE(plain.outcome.Run()) << plain.outcome.message;
  EXPECT_EQ(plain.arguments.counts.Counts().size(), 137u);
  // The threads default to the processors this process may run on.
  EXPECT_EQ(plain.arguments.threads, kestro::DefaultThreads());
  EXPECT_FALSE(plain.arguments.deals);
  const char* given[] = {"kestro-compare", "--threads", "2", "--threads", "5", "--counts", "LTC", "--deals", "7"};
  const auto parsed = kestro::ParseCompareArguments(9, given);
  EXPECT_TRUE(parsed.outcome.Run()) << parsed.outcome.message;
  EXPECT_EQ(parsed.arguments.threads, 5);
  EXPECT_EQ(parsed.arguments.counts.Counts().size(), 1u);
  EXPECT_EQ(parsed.arguments.deals, 7);
}

}  // namespace
