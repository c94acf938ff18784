// kestro-scan on libraries of any form given by --library: the same deals in any form,
// in one file or several, write the same files; a user who swaps libraries in one
// folder never gets another library's counts; boards that are no library deal are
// refused by number.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ShellQuote;
using kestro_test::ReadBytes;
using kestro_test::WriteBytes;

const fs::path kTestData = KESTRO_TEST_DATA;
const fs::path kBinDir = KESTRO_BIN_DIR;
const fs::path kSample = kTestData.parent_path().parent_path() / "sample" / "Library.bin";

using Result = kestro_test::ToolRun;

Result RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = ShellQuote((kBinDir / program).string());
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  return kestro_test::RunCommandLine(command + " </dev/null");
}

class LibraryForms : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = kBinDir.parent_path() / "library_forms_test" / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "program");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  fs::path Program() const { return folder_ / "program"; }
  std::string Tally(const std::string& key) const { return ReadBytes(Program() / "DataFiles" / (key + "Kestro.dat")); }
  void Convert(const std::vector<std::string>& arguments) {
    const Result run = RunTool("kestro-convert", arguments);
    ASSERT_EQ(run.status, 0) << run.output;
  }
  // A scan of the program folder with the given library options.
  Result Scan(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--folder", Program().string()});
    return RunTool("kestro-scan", arguments);
  }
  fs::path folder_;
};

TEST_F(LibraryForms, EveryFormOfTheSameDealsWritesTheSameFiles) {
  Convert({kSample.string(), Path("lib.zrd")});
  Convert({kSample.string(), Path("lib.pbn")});
  Convert({kSample.string(), Path("lib.asc")});
  // The sample split over three files of three forms.
  const std::string sample = ReadBytes(kSample);
  WriteBytes(Path("part1.bin"), sample.substr(0, 30000 * 26));
  WriteBytes(Path("part2.bin"), sample.substr(30000 * 26, 45000 * 26));
  WriteBytes(Path("part3.bin"), sample.substr(75000 * 26));
  Convert({Path("part2.bin"), Path("part2.zrd")});
  Convert({Path("part3.bin"), Path("part3.pbn")});

  const std::vector<std::vector<std::string>> libraries = {
      {"--library", kSample.string()},
      {"--library", Path("lib.asc")},
      {"--library", Path("lib.zrd")},
      {"--library", Path("lib.pbn")},
      {"--library", Path("part1.bin"), "--library", Path("part2.zrd"), "--library", Path("part3.pbn")},
  };
  std::string tally, frequencies;
  for (const auto& library : libraries) {
    SCOPED_TRACE(library.back());
    fs::remove_all(Program() / "DataFiles");
    std::vector<std::string> arguments = library;
    arguments.insert(arguments.end(), {"--options", "DL"});
    const Result scan = Scan(arguments);
    ASSERT_EQ(scan.status, 0) << scan.output;
    EXPECT_NE(scan.output.find(": 100000 deals in"), std::string::npos) << scan.output;
    if (tally.empty()) {
      tally = Tally("(DL)");
      frequencies = ReadBytes(Program() / "DataFiles" / "HCPfreq.dat");
      ASSERT_FALSE(tally.empty());
      continue;
    }
    EXPECT_EQ(Tally("(DL)"), tally);
    EXPECT_EQ(ReadBytes(Program() / "DataFiles" / "HCPfreq.dat"), frequencies);
  }
}

// One folder, the libraries swapped between runs as a user would: the results of each
// run are those of the library it was given, whether it scans the library or replays
// the cache (which a library of 200,000 deals makes large enough to be replayed).
TEST_F(LibraryForms, SwappingLibrariesInOneFolderNeverMixesTheirCounts) {
  const std::string sample = ReadBytes(kSample);
  WriteBytes(Path("first60k.bin"), sample.substr(0, 60000 * 26));
  Convert({Path("first60k.bin"), Path("first60k.zrd")});
  Convert({kSample.string(), kSample.string(), Path("double.pbn")});
  Convert({Path("double.pbn"), Path("double.zrd")});
  // The expected tallies, each from a fresh folder.
  const auto fresh = [&](const std::string& library, const std::string& options) {
    fs::remove_all(Program() / "DataFiles");
    const Result scan = Scan({"--library", library, "--options", options, "--no-cache"});
    EXPECT_EQ(scan.status, 0) << scan.output;
    return Tally("(" + options + ")");
  };
  const std::string doubleDL = fresh(Path("double.zrd"), "DL"), doubleNone = fresh(Path("double.zrd"), "none");
  const std::string partDL = fresh(Path("first60k.bin"), "DL"), partNone = fresh(Path("first60k.bin"), "none");
  ASSERT_NE(doubleDL, partDL);
  fs::remove_all(Program() / "DataFiles");

  struct Step {
    std::string library, options;
    const std::string* expected;
    bool cacheScan;
  };
  const Step steps[] = {
      {Path("double.pbn"), "DL", &doubleDL, false},
      {Path("double.pbn"), "none", &doubleNone, true},    // the cache of the same library
      {Path("first60k.zrd"), "none", &partNone, false},   // another library: the results go aside
      {Path("first60k.bin"), "DL", &partDL, false},       // the same deals in another form
      {Path("double.zrd"), "none", &doubleNone, true},    // its results, set aside above, come back
      {Path("double.pbn"), "DL", &doubleDL, true},        // its cache, made from the other form
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.library + " " + step.options);
    const Result scan = Scan({"--library", step.library, "--options", step.options});
    ASSERT_EQ(scan.status, 0) << scan.output;
    EXPECT_EQ(scan.output.find("cache scan") != std::string::npos, step.cacheScan) << scan.output;
    EXPECT_EQ(Tally("(" + step.options + ")"), *step.expected);
  }
}

TEST_F(LibraryForms, BoardsThatAreNoLibraryDealAreRefusedByNumber) {
  // The hand-written fixture: board 4 gives a hand as '-'.
  Result scan = Scan({"--library", (kTestData / "boards.pbn").string()});
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.output.find("Board 4 (line 43) of "), std::string::npos) << scan.output;
  EXPECT_FALSE(fs::exists(Program() / "DataFiles" / "(none)Kestro.dat"));

  // A board without tricks, after a library file of 40 deals.
  Convert({(kTestData / "first40.bin").string(), Path("first40.pbn")});
  std::string boards = ReadBytes(Path("first40.pbn"));
  const size_t board3 = boards.find("[Board \"3\"]");
  const size_t tricks = boards.find("[DoubleDummyTricks", board3);
  const size_t end = boards.find("\r\n\r\n", tricks);
  WriteBytes(Path("untricked.pbn"), boards.substr(0, tricks) + boards.substr(end + 2));
  scan = Scan({"--library", (kTestData / "first40.bin").string(), "--library", Path("untricked.pbn")});
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.output.find("Board 3 (line "), std::string::npos) << scan.output;
  EXPECT_NE(scan.output.find("has no double-dummy tricks"), std::string::npos) << scan.output;
  EXPECT_NE(scan.output.find("(deal 43 of the library)"), std::string::npos) << scan.output;
  EXPECT_FALSE(fs::exists(Program() / "DataFiles" / "(none)Kestro.dat"));

  // Bad arguments and missing files.
  EXPECT_EQ(Scan({"--library", Path("first40.pbn"), "--form", "asc"}).status, 2);
  EXPECT_EQ(Scan({"--library"}).status, 2);
  scan = Scan({"--library", Path("nothing.zrd")});
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.output.find("does not exist"), std::string::npos) << scan.output;
  scan = Scan({"--library", Path("first40.txt")});
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.output.find("Cannot tell the form"), std::string::npos) << scan.output;
}

}  // namespace
