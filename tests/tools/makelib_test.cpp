// Runs build/bin/kestro-makelib. Every test solves only a few deals: DDS is the cost.
// made_seed7.* is the library of seed 7, deals 1 to 8, in both forms.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "library/deal.h"
#include "library/library_choice.h"
#include "library/library_file.h"
#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kestro_test::ShellQuote;
using kestro_test::ReadBytes;
using kestro_test::WriteBytes;

const fs::path kTestData = KESTRO_TEST_DATA;
const fs::path kBinDir = KESTRO_BIN_DIR;
const std::string kMakelib = (kBinDir / "kestro-makelib").string();

using Result = kestro_test::ToolRun;

Result RunShell(const std::string& command) { return kestro_test::RunCommandLine(command); }

Result RunMakelib(const std::vector<std::string>& arguments) {
  std::string command = ShellQuote(kMakelib);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  return RunShell(command);
}

std::string Golden(const char* extension) { return ReadBytes(kTestData / (std::string("made_seed7") + extension)); }

// A fresh working folder under the build directory, one per test.
fs::path WorkFolder(const std::string& name) {
  const fs::path folder = kBinDir.parent_path() / "makelib_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

std::vector<kestro::Deal> DecodeAll(const fs::path& path, int libraryKind) {
  kestro::RecordFile file;
  const int length = libraryKind == kestro::kBinaryLibrary ? kestro::kBinaryRecordLength : kestro::kTextRecordLength;
  EXPECT_TRUE(file.Open(path, length).ok()) << path;
  std::vector<kestro::Deal> deals(static_cast<size_t>(file.RecordCount()));
  for (int64_t n = 1; n <= file.RecordCount(); ++n) {
    kestro::Deal& deal = deals[static_cast<size_t>(n - 1)];
    const kestro::Status read = kestro::ReadDeal(file, libraryKind, n, deal);
    EXPECT_TRUE(read.ok()) << read.message();
    kestro::CountSuitLengths(deal);
    kestro::DecodeTricks(deal);
  }
  return deals;
}

void ExpectSameDeal(const kestro::Deal& a, const kestro::Deal& b) {
  for (int seat = 0; seat < kestro::kSeats; ++seat) {
    EXPECT_EQ(a.hcp[seat], b.hcp[seat]);
    for (int suit = 0; suit < kestro::kSuits; ++suit) {
      EXPECT_EQ(a.hands[seat][suit].Text(), b.hands[seat][suit].Text());
      EXPECT_EQ(a.lengths[seat][suit], b.lengths[seat][suit]);
    }
    for (int d = 0; d < kestro::kDenominations; ++d) EXPECT_EQ(a.tricks[seat][d], b.tricks[seat][d]);
  }
}

// kestro-makelib is built only when DDS is there (KESTRO_BUILD_MAKELIB).
class Makelib : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kMakelib)) GTEST_SKIP() << kMakelib << " was not built";
  }
};

TEST_F(Makelib, ASeedGivesTheSameLibraryInBothFormsAndTheProgramReadsIt) {
  const fs::path folder = WorkFolder("seed");
  const Result made = RunMakelib({"--deals", "8", "--seed", "7", "--form", "both", "--folder", folder.string(), "--threads", "2"});
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("made deals 1 to 8 (8 deals)"), std::string::npos) << made.output;
  EXPECT_EQ(ReadBytes(folder / "Library.bin"), Golden(".bin"));
  EXPECT_EQ(ReadBytes(folder / "Library.asc"), Golden(".asc"));

  // Both forms hold the same deals.
  const auto binary = DecodeAll(folder / "Library.bin", kestro::kBinaryLibrary);
  const auto text = DecodeAll(folder / "Library.asc", kestro::kTextLibrary);
  ASSERT_EQ(binary.size(), 8u);
  ASSERT_EQ(text.size(), 8u);
  for (size_t n = 0; n < binary.size(); ++n) {
    SCOPED_TRACE("record " + std::to_string(n + 1));
    ExpectSameDeal(binary[n], text[n]);
  }

  // The program's start-up finds and counts the library, and a scan reads every deal
  // of either form.
  const kestro::LibraryChoice choice = kestro::ChooseLibraryAtStartup(folder);
  EXPECT_TRUE(choice.found);
  EXPECT_EQ(choice.libraryPath, "Library.bin");
  EXPECT_EQ(choice.dealCount, 8);
  if (fs::exists(kBinDir / "kestro-scan")) {
    for (const std::string form : {"bin", "asc"}) {
      const Result scan = RunShell(ShellQuote((kBinDir / "kestro-scan").string()) + " --folder " + ShellQuote(folder.string()) +
                                   " --form " + form);
      EXPECT_EQ(scan.status, 0) << scan.output;
      EXPECT_NE(scan.output.find("library scan of Library." + form + ": 8 deals"), std::string::npos) << scan.output;
      fs::remove_all(folder / "DataFiles");
    }
  }
}

TEST_F(Makelib, PartsMadeWithFirstConcatenateToTheWhole) {
  const fs::path folder = WorkFolder("parts");
  std::string binary, text;
  for (const auto& [first, deals] : {std::pair{"1", "3"}, std::pair{"4", "5"}}) {
    const fs::path part = folder / first;
    const Result made = RunMakelib({"--deals", deals, "--first", first, "--seed", "7", "--form", "both", "--folder",
                             part.string(), "--threads", "2"});
    ASSERT_EQ(made.status, 0) << made.output;
    binary += ReadBytes(part / "Library.bin");
    text += ReadBytes(part / "Library.asc");
  }
  EXPECT_EQ(binary, Golden(".bin"));
  EXPECT_EQ(text, Golden(".asc"));
}

// Ctrl-C ends the run after a batch with whole records only and prints the command that
// continues it; that command also repairs a torn last record.
TEST_F(Makelib, AnInterruptedRunLeavesWholeRecordsAndContinuesWithAppend) {
  const fs::path folder = WorkFolder("interrupt");
  const fs::path log = folder / "log.txt";
  // One thread solves three deals per batch, about a second each batch.
  const std::vector<std::string> arguments = {kMakelib, "--deals", "8", "--seed", "7", "--form", "both",
                                              "--folder", folder.string(), "--threads", "1"};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, kMakelib.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Once the first batch is on disk the handler is in place: interrupt the second batch.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto written = [&] {
    std::error_code error;
    const auto size = fs::file_size(folder / "Library.bin", error);
    return error ? 0 : size;
  };
  while (written() < 26 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string output = ReadBytes(log);
  const std::string binary = ReadBytes(folder / "Library.bin"), text = ReadBytes(folder / "Library.asc");
  ASSERT_GT(binary.size(), 0u);
  ASSERT_LT(binary.size(), Golden(".bin").size()) << output;
  EXPECT_EQ(binary.size() % 26, 0u);
  EXPECT_EQ(text.size() / 89, binary.size() / 26);
  EXPECT_EQ(text.size() % 89, 0u);
  EXPECT_EQ(binary, Golden(".bin").substr(0, binary.size()));

  const std::string marker = "To continue: ";
  const size_t at = output.find(marker);
  ASSERT_NE(at, std::string::npos) << output;
  const std::string command = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
  EXPECT_NE(command.find("--append"), std::string::npos) << command;

  // As if the machine had stopped in the middle of a write: a torn record at the end of
  // one form and one whole record fewer in the other.
  WriteBytes(folder / "Library.bin", binary + std::string(10, '\x55'));
  WriteBytes(folder / "Library.asc", text.substr(0, text.size() - 89) + "AKQ.");
  const Result continued = RunShell(command);
  ASSERT_EQ(continued.status, 0) << command << "\n" << continued.output;
  EXPECT_EQ(ReadBytes(folder / "Library.bin"), Golden(".bin"));
  EXPECT_EQ(ReadBytes(folder / "Library.asc"), Golden(".asc"));

  // A complete library is left alone; a different seed is refused before any solving.
  const Result again = RunShell(command);
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("already holds all 8 deals"), std::string::npos) << again.output;
  const Result otherSeed = RunMakelib({"--deals", "9", "--seed", "8", "--folder", folder.string(), "--append"});
  EXPECT_EQ(otherSeed.status, 1);
  EXPECT_NE(otherSeed.output.find("was not made with --seed 8"), std::string::npos) << otherSeed.output;
  // A form that was never made is not started over with the other one thrown away.
  fs::remove(folder / "Library.asc");
  const Result oneForm = RunShell(command);
  EXPECT_EQ(oneForm.status, 1);
  EXPECT_NE(oneForm.output.find("Library.asc does not exist"), std::string::npos) << oneForm.output;
  EXPECT_EQ(ReadBytes(folder / "Library.bin"), Golden(".bin"));
}

TEST_F(Makelib, RefusesToOverwriteAnExistingFileWithoutForce) {
  const fs::path folder = WorkFolder("force");
  WriteBytes(folder / "Library.asc", "keep me");
  const Result refused = RunMakelib({"--deals", "1", "--seed", "7", "--form", "both", "--folder", folder.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(LineCount(refused.output), 1) << refused.output;
  EXPECT_NE(refused.output.find("already exists"), std::string::npos) << refused.output;
  EXPECT_EQ(ReadBytes(folder / "Library.asc"), "keep me");
  EXPECT_FALSE(fs::exists(folder / "Library.bin"));  // nothing is touched before the check

  const Result forced = RunMakelib({"--deals", "1", "--seed", "7", "--form", "both", "--folder", folder.string(), "--force",
                             "--threads", "2"});
  ASSERT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(ReadBytes(folder / "Library.asc"), Golden(".asc").substr(0, 89));
  EXPECT_EQ(ReadBytes(folder / "Library.bin"), Golden(".bin").substr(0, 26));
}

// Real DDS-solved records (tests/data/real4.*: deals where the declarer's seat changes
// the result in most denominations) pass; a trick count changed on purpose is found
// with its record, declarer, denomination and both counts.
TEST_F(Makelib, VerifyPassesRealRecordsAndFindsAChangedTrickCount) {
  const fs::path folder = WorkFolder("verify");
  fs::copy_file(kTestData / "real4.bin", folder / "Library.bin");
  fs::copy_file(kTestData / "real4.asc", folder / "Library.asc");
  for (const std::string form : {"bin", "asc"}) {
    const Result verified = RunMakelib({"--verify", "--folder", folder.string(), "--form", form, "--threads", "2"});
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("verified 4 of 4 records of " + (folder / ("Library." + form)).string()),
              std::string::npos)
        << verified.output;
    EXPECT_NE(verified.output.find("every trick count agrees"), std::string::npos) << verified.output;
  }

  // Record 3's notrump digits are C, A, B, B (East, North, West, South): North-South
  // take 10 tricks when North declares. Make it 9.
  std::string binary = ReadBytes(folder / "Library.bin");
  ASSERT_EQ(static_cast<uint8_t>(binary[2 * 26 + 16]), 0xCA);
  binary[2 * 26 + 16] = static_cast<char>(0xC9);
  WriteBytes(folder / "Library.bin", binary);
  // Without --form the library the program would read is checked: Library.bin.
  const Result changed = RunMakelib({"--verify", "--folder", folder.string(), "--sample", "all", "--threads", "2"});
  EXPECT_EQ(changed.status, 1);
  EXPECT_NE(changed.output.find("record 3: declarer North, NoTrump: stored 9 tricks, solved 10\n"), std::string::npos)
      << changed.output;
  EXPECT_NE(changed.output.find("1 trick count differs in 1 record"), std::string::npos) << changed.output;
  EXPECT_EQ(LineCount(changed.output), 2) << changed.output;

  // A sample chosen by the seed: the same seed, the same records.
  const Result sampled = RunMakelib({"--verify", "--folder", folder.string(), "--form", "asc", "--sample", "2", "--seed", "5",
                              "--threads", "2"});
  EXPECT_EQ(sampled.status, 0) << sampled.output;
  EXPECT_NE(sampled.output.find("verified 2 of 4 records"), std::string::npos) << sampled.output;
}

TEST_F(Makelib, VerifyReportsAMalformedRecordByNumber) {
  const fs::path folder = WorkFolder("malformed");
  std::string binary = ReadBytes(kTestData / "real4.bin").substr(0, 2 * 26);
  binary[26 + 20] = static_cast<char>(0xE5);  // a trick digit of 14 in record 2
  WriteBytes(folder / "Library.bin", binary);
  const Result verified = RunMakelib({"--verify", "--folder", folder.string(), "--threads", "2"});
  EXPECT_EQ(verified.status, 1);
  EXPECT_NE(verified.output.find("Record 2 of " + (folder / "Library.bin").string() +
                                 " is malformed: a trick digit is above 13"),
            std::string::npos)
      << verified.output;
  EXPECT_NE(verified.output.find("1 record malformed"), std::string::npos) << verified.output;

  const Result missing = RunMakelib({"--verify", "--folder", (folder / "nothing").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(LineCount(missing.output), 1) << missing.output;
}

// The .zrd and PBN forms hold the seed's deals, and --verify reads any forms as one
// library given by --library, naming a malformed record by its file and number.
TEST_F(Makelib, MakesZrdAndPbnAndVerifiesSeveralLibraryFiles) {
  const fs::path folder = WorkFolder("forms");
  for (const std::string form : {"zrd", "pbn"}) {
    const Result made = RunMakelib({"--deals", "8", "--seed", "7", "--form", form, "--folder", folder.string(), "--threads", "2"});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string convert = (kBinDir / "kestro-convert").string();
    const fs::path back = folder / (form + ".bin");
    const Result converted = RunShell(ShellQuote(convert) + " " + ShellQuote((folder / ("Library." + form)).string()) + " " + ShellQuote(back.string()));
    ASSERT_EQ(converted.status, 0) << converted.output;
    EXPECT_EQ(ReadBytes(back), Golden(".bin")) << form;
  }
  EXPECT_EQ(fs::file_size(folder / "Library.zrd"), 8u * 23);
  const Result appended = RunMakelib({"--deals", "8", "--seed", "7", "--form", "pbn", "--folder", folder.string(), "--append"});
  EXPECT_EQ(appended.status, 2) << appended.output;

  std::string damaged = ReadBytes(folder / "Library.zrd");
  damaged[23 + 13] = static_cast<char>(0xEE);  // record 2: West's notrump tricks 14
  WriteBytes(folder / "damaged.zrd", damaged);
  const Result verified = RunMakelib({"--verify", "--library", (folder / "Library.pbn").string(), "--library",
                                      (folder / "damaged.zrd").string(), "--sample", "all", "--threads", "2"});
  EXPECT_EQ(verified.status, 1) << verified.output;
  EXPECT_NE(verified.output.find("Record 2 of " + (folder / "damaged.zrd").string() +
                                 " is malformed: a trick count is above 13 (deal 10 of the library)"),
            std::string::npos)
      << verified.output;
  EXPECT_NE(verified.output.find("verified 16 of 16 records"), std::string::npos) << verified.output;
  EXPECT_NE(verified.output.find("1 record malformed"), std::string::npos) << verified.output;
  EXPECT_EQ(RunMakelib({"--verify", "--library", (folder / "Library.zrd").string(), "--folder", folder.string()}).status, 2);
}

TEST_F(Makelib, BadArgumentsExitWithStatusTwoAndOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--deals"},
      {"--deals", "0"},
      {"--deals", "x"},
      {"--deals", "-3"},
      {"--deals", "2", "--verify"},
      {"--deals", "2", "--form", "txt"},
      {"--deals", "2", "--sample", "3"},
      {"--deals", "2", "--force", "--append"},
      {"--deals", "2", "--threads", "0"},
      {"--deals", "2", "--first", "0"},
      {"--deals", "1", "--seed", "18446744073709551616"},
      {"--verify", "--first", "2"},
      {"--verify", "--form", "both"},
      {"--verify", "--sample", "0"},
      {"--verify", "--force"},
      {"--verify", "--library"},
      {"--deals", "2", "--library", "a.zrd"},
      {"--bogus"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const Result result = RunMakelib(arguments);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(LineCount(result.output), 1) << result.output;
  }
  const Result help = RunMakelib({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: kestro-makelib --deals N"), std::string::npos);
}

}  // namespace
