// Runs build/bin/kestro-convert on the sample library and small fixtures: round trips
// between the four forms, several inputs as one library, refusals that leave no file,
// and DDS solving of boards without tricks.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/pbn_form.h"
#include "library/zrd_form.h"
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ShellQuote;
using kestro_test::ReadBytes;
using kestro_test::WriteBytes;
using kestro_test::RunWords;

const fs::path kTestData = KESTRO_TEST_DATA;
const fs::path kBinDir = KESTRO_BIN_DIR;
const fs::path kSample = kTestData.parent_path().parent_path() / "sample" / "Library.bin";
const std::string kConvert = (kBinDir / "kestro-convert").string();

using Result = kestro_test::ToolRun;

Result Convert(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {kConvert};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunWords(words);
}

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = kBinDir.parent_path() / "convert_test" / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The files in the folder, to see that a refused run left nothing behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder_;
};

TEST_F(ConvertTest, RoundTripsGiveTheOriginalBytes) {
  const std::string sample = ReadBytes(kSample);
  ASSERT_EQ(sample.size(), 100000u * 26);
  struct Trip {
    std::string from, via, back;
  };
  const Trip trips[] = {
      {kSample.string(), "lib.zrd", "zrd.bin"},
      {kSample.string(), "lib.pbn", "pbn.bin"},
      {kSample.string(), "lib.asc", "asc.bin"},
      {Path("lib.asc"), "asc.pbn", "pbn.asc"},
      {Path("lib.pbn"), "pbn.zrd", "zrd.pbn"},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.from + " -> " + trip.via + " -> " + trip.back);
    Result run = Convert({trip.from, Path(trip.via)});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("wrote 100000 deals"), std::string::npos) << run.output;
    run = Convert({Path(trip.via), Path(trip.back)});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadBytes(Path(trip.back)), ReadBytes(trip.from));
  }
  EXPECT_EQ(fs::file_size(Path("lib.zrd")), 100000u * 23);
  // The text form of real solved deals is the fixture's, byte for byte.
  ASSERT_EQ(Convert({(kTestData / "first200.bin").string(), Path("first200.asc")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("first200.asc")), ReadBytes(kTestData / "first200.asc"));
  // The printed checksum is the sum of the file's words.
  const std::string zrd = ReadBytes(Path("lib.zrd"));
  kestro::ZrdChecksum sum;
  sum.Add(reinterpret_cast<const uint8_t*>(zrd.data()), zrd.size());
  char expected[16];
  std::snprintf(expected, sizeof expected, "%08X", sum.value());
  EXPECT_NE(Convert({kSample.string(), Path("again.zrd")}).output.find(std::string("checksum ") + expected), std::string::npos);
}

TEST_F(ConvertTest, SeveralInputsOfMixedFormsReadAsOneLibrary) {
  const std::string binary = ReadBytes(kTestData / "first200.bin");
  WriteBytes(Path("a.bin"), binary.substr(0, 60 * 26));
  WriteBytes(Path("b.bin"), binary.substr(60 * 26, 70 * 26));
  WriteBytes(Path("c.bin"), binary.substr(130 * 26));
  ASSERT_EQ(Convert({Path("b.bin"), Path("b.pbn")}).status, 0);
  ASSERT_EQ(Convert({Path("c.bin"), Path("c.zrd")}).status, 0);
  const Result run = Convert({Path("a.bin"), Path("b.pbn"), Path("c.zrd"), Path("all.bin")});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadBytes(Path("all.bin")), binary);
  // And the joined library splits back into the same deals in another form.
  ASSERT_EQ(Convert({Path("all.bin"), Path("all.asc")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("all.asc")), ReadBytes(kTestData / "first200.asc"));
}

TEST_F(ConvertTest, RefusalsLeaveNoFileBehind) {
  const std::string binary = ReadBytes(kTestData / "first40.bin");
  std::string damaged = binary;
  damaged[6 * 26 + 16] = static_cast<char>(0xEE);  // record 7: a trick digit of 14
  WriteBytes(Path("damaged.bin"), damaged);
  Result run = Convert({Path("damaged.bin"), Path("out.pbn")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Record 7 of " + Path("damaged.bin") + " is malformed: a trick digit is above 13"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("out.pbn was not written"), std::string::npos) << run.output;
  EXPECT_EQ(Names(), std::vector<std::string>{"damaged.bin"});

  // The hand-written fixture: board 4 gives a hand as '-'.
  run = Convert({(kTestData / "boards.pbn").string(), Path("boards.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Board 4 (line 43) of "), std::string::npos) << run.output;
  EXPECT_EQ(Names(), std::vector<std::string>{"damaged.bin"});

  // An existing output is kept without --force and replaced with it.
  WriteBytes(Path("out.bin"), "old");
  run = Convert({(kTestData / "first40.bin").string(), Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("already exists; add --force"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(Path("out.bin")), "old");
  run = Convert({(kTestData / "first40.bin").string(), Path("out.bin"), "--force"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadBytes(Path("out.bin")), binary);
  // The temporary file of a killed conversion into the folder is cleared away; a user's
  // file of a name like it stays.
  WriteBytes(Path("out.bin.kestro-tmp-Ab12Cd.unfinished~"), "half");
  WriteBytes(Path("other.zrd.kestro-tmp-Xy34Ef.unfinished~"), "half");
  WriteBytes(Path("out.bin.kestro-tmp-Ab12Cd"), "the user's");
  ASSERT_EQ(Convert({(kTestData / "first40.bin").string(), Path("out.bin"), "--force"}).status, 0);
  EXPECT_FALSE(fs::exists(Path("out.bin.kestro-tmp-Ab12Cd.unfinished~")));
  EXPECT_FALSE(fs::exists(Path("other.zrd.kestro-tmp-Xy34Ef.unfinished~")));
  ASSERT_TRUE(fs::exists(Path("out.bin.kestro-tmp-Ab12Cd")));
  fs::remove(Path("out.bin.kestro-tmp-Ab12Cd"));
  // The output may not be one of the inputs.
  run = Convert({Path("out.bin"), Path("out.bin"), "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadBytes(Path("out.bin")), binary);

  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {Path("out.bin")}, {Path("out.bin"), Path("x.txt")}, {Path("x.dat"), Path("y.bin")}, {"--bogus"},
           {Path("out.bin"), Path("y.bin"), "--threads", "0", "--solve"}, {Path("out.bin"), Path("y.bin"), "--threads", "2"}}) {
    EXPECT_EQ(Convert(bad).status, 2) << bad.back();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"damaged.bin", "out.bin"}));
}

// A conversion killed at any moment leaves the final name as it was: absent, or (after
// the rename) the whole output. Stale temporary files are cleared by the next run.
TEST_F(ConvertTest, AKilledConversionNeverLeavesAHalfFile) {
  std::vector<std::string> inputs(6, kSample.string());
  std::vector<std::string> arguments = inputs;
  arguments.push_back(Path("whole.pbn"));
  ASSERT_EQ(Convert(arguments).status, 0);
  const std::string whole = ReadBytes(Path("whole.pbn"));
  for (const char* delay : {"0.02", "0.1", "0.3", "0.6", "1.0", "2.0"}) {
    SCOPED_TRACE(delay);
    fs::remove(Path("out.pbn"));
    std::string command = "timeout -s KILL " + std::string(delay) + " " + ShellQuote(kConvert);
    for (const std::string& input : inputs) command += " " + ShellQuote(input);
    command += " " + ShellQuote(Path("out.pbn")) + " >/dev/null 2>&1";
    (void)!std::system(command.c_str());
    if (fs::exists(Path("out.pbn"))) {
      EXPECT_TRUE(ReadBytes(Path("out.pbn")) == whole);
    }
  }
  // Ctrl-C, or the terminal hanging up: the conversion stops, says so, and removes its
  // temporary file itself.
  const std::pair<const char*, const char*> signals[] = {{"INT", "0.05"}, {"INT", "0.3"}, {"HUP", "0.05"}, {"HUP", "0.3"}};
  for (const auto& [signal, delay] : signals) {
    SCOPED_TRACE(std::string("SIG") + signal + " after " + delay);
    fs::remove(Path("stopped.pbn"));
    std::string command = "timeout -s " + std::string(signal) + " " + delay + " " + ShellQuote(kConvert);
    for (const std::string& input : inputs) command += " " + ShellQuote(input);
    command += " " + ShellQuote(Path("stopped.pbn")) + " 2>&1";
    Result run;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, got);
    pclose(pipe);
    if (fs::exists(Path("stopped.pbn"))) {
      EXPECT_TRUE(ReadBytes(Path("stopped.pbn")) == whole);  // it ended before the signal
      continue;
    }
    for (const std::string& name : Names()) EXPECT_EQ(name.find("stopped.pbn.kestro-tmp-"), std::string::npos) << name;
    // On a busy machine the signal can come while the program is still loading, before it
    // handles Ctrl-C: it ends at once, silently, having written nothing.
    if (run.output.empty()) continue;
    EXPECT_NE(run.output.find("interrupted after"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped.pbn was not written"), std::string::npos) << run.output;
  }
  arguments.back() = Path("out.pbn");
  arguments.push_back("--force");
  ASSERT_EQ(Convert(arguments).status, 0);
  for (const std::string& name : Names()) EXPECT_EQ(name.find(".kestro-tmp-"), std::string::npos) << name;
}

// Three boards of the sample library (solved by DDS) as PBN, the first with its tricks,
// the other two without: --solve fills them in as the library holds them.
TEST_F(ConvertTest, SolveFillsInMissingTricksAndVerifyFindsWrongOnes) {
  const std::string sample = ReadBytes(kSample).substr(0, 3 * 26);
  WriteBytes(Path("three.bin"), sample);
  ASSERT_EQ(Convert({Path("three.bin"), Path("three.pbn")}).status, 0);
  std::string pbn = ReadBytes(Path("three.pbn"));
  // Drop the tricks of boards 2 and 3: their DoubleDummyTricks tags and table sections.
  const size_t board2 = pbn.find("[Board \"2\"]");
  ASSERT_NE(board2, std::string::npos);
  std::string kept = pbn.substr(0, board2), rest = pbn.substr(board2);
  for (int board = 0; board < 2; ++board) {
    const size_t tricks = rest.find("[DoubleDummyTricks");
    const size_t end = rest.find("\r\n\r\n", tricks);
    kept += rest.substr(0, tricks) + "; tricks not given\r\n\r\n";
    rest = rest.substr(end + 4);
  }
  WriteBytes(Path("untricked.pbn"), kept + rest);

  Result run = Convert({Path("untricked.pbn"), Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Board 2 (line 31) of " + Path("untricked.pbn") + " has no double-dummy tricks"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("add --solve"), std::string::npos) << run.output;
  run = Convert({Path("untricked.pbn"), Path("out.bin"), "--solve", "--threads", "2"});
  if (run.output.find("has no DDS solver") != std::string::npos) GTEST_SKIP() << "built without DDS";
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("solved 2 boards with DDS"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(Path("out.bin")), sample);

  // A wrong count is found by --verify and the output is not written.
  std::string wrong = sample;
  wrong[26 + 16] = static_cast<char>(wrong[26 + 16] ^ 0x01);  // deal 2: North's notrump tricks
  WriteBytes(Path("wrong.bin"), wrong);
  run = Convert({Path("wrong.bin"), Path("checked.zrd"), "--verify", "--threads", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("deal 2: declarer North, notrump: stored"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("1 trick counts differ in 1 of 3 deals verified"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Path("checked.zrd")));
  run = Convert({Path("three.bin"), Path("checked.zrd"), "--verify", "--threads", "2"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("verified 3 deals, every trick count agrees"), std::string::npos) << run.output;
}

}  // namespace
