// Runs the built kestro-scan and compares what it writes with a scan made by the core.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scan/run_files.h"
#include "tests/support/test_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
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
using kestro_test::SplitCrLf;
using kestro_test::WriteBytes;

struct Result {
  int exitCode = -1;
  std::string out, err;
};

// Runs kestro-scan with the arguments; its output goes to files of the scratch folder.
Result RunScan(const ScratchDir& scratch, const std::vector<std::string>& arguments) {
  std::string command = ShellQuote(std::string(KESTRO_BIN_DIR) + "/kestro-scan");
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

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

class QuietHooks : public kestro::SilentScanHooks {
 public:
  void ReportScanFailure(const std::string& message) override { ADD_FAILURE() << message; }
};

// The same scan made by the core in its own program folder.
void CoreScan(const fs::path& folder, const char* letters, int64_t deals,
              kestro::Language language = kestro::Language::kEnglish) {
  auto state = std::make_unique<kestro::RunState>();
  state->folder = folder;
  ASSERT_TRUE(kestro::PrepareRunFiles(*state));
  state->options = *kestro::OptionSet::FromLetters(letters);
  state->optionNames = kestro::MakeOptionNames(state->options);
  state->language = language;
  QuietHooks hooks;
  ASSERT_EQ(kestro::ScanDeals(*state, hooks, 1, deals), kestro::ScanOutcome::kFinished);
  state->cacheFile.Close();
}

void ExpectSameFiles(const fs::path& a, const fs::path& b) {
  const fs::path data = "DataFiles";
  ASSERT_EQ(ResultFileNames(a / data), ResultFileNames(b / data));
  for (const std::string& name : ResultFileNames(a / data)) {
    std::string first = ReadBytes(a / data / name), second = ReadBytes(b / data / name);
    // The record of the library names the file and its time; the rest must agree.
    if (name == "KestroLibrary.txt") {
      first.erase(0, first.find('\n'));
      second.erase(0, second.find('\n'));
    }
    // What each tally covers agrees; the stamps of the tally files are the files' own.
    if (name == "KestroTallies.txt") {
      const auto coverage = [](const std::string& text) {
        std::istringstream in(text);
        std::string key, covered, deals, rest, out;
        while (in >> key >> covered >> deals && std::getline(in, rest)) out += key + " " + covered + " " + deals + "\n";
        return out;
      };
      first = coverage(first);
      second = coverage(second);
    }
    EXPECT_EQ(first, second) << name;
  }
}

TEST(KestroScan, HelpPrintsTheUsage) {
  ScratchDir scratch;
  const Result result = RunScan(scratch, {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.rfind("Usage: kestro-scan [--folder DIR] [--options LETTERS|none] [--deals N] "
                             "[--form bin|asc] [--language en|ja]", 0),
            0u)
      << result.out;
  EXPECT_TRUE(result.err.empty());
  // Every option letter is explained and every file written is named.
  for (const char* text : {"D  dummy points", "L  length points", "S  singleton honours", "B  doubleton honours",
                           "A  four aces", "C  aceless hands", "U  declarer's hand pattern", "(LETTERS)Kestro.dat",
                           "HCPfreq.dat", "Kestro.bin", "KestroLibrary.txt", "--no-cache"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

TEST(KestroScan, BadArgumentsExit2WithOneLine) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  const std::string folder = scratch.path().string();
  const std::vector<std::vector<std::string>> kCases = {
      {"--bogus"},
      {"--folder", folder, "--options", "XYZ"},
      {"--folder", folder, "--options", "DD"},
      {"--folder", folder, "--deals", "12a"},
      {"--folder", folder, "--deals", "-1"},
      {"--folder", folder, "--form", "txt"},
      {"--folder", folder, "--language", "fr"},
      {"--folder", folder, "--deals"},
      {"--folder", folder, "--threads", "0"},
      {"--folder", folder, "--threads", "many"},
      {"--folder", folder, "--threads", "257"},
  };
  for (const auto& arguments : kCases) {
    const Result result = RunScan(scratch, arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.back();
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("kestro-scan: ", 0), 0u) << result.err;
  }
  // Nothing was created.
  EXPECT_EQ(FileNames(scratch.path()), (std::set<std::string>{"Library.bin"}));
}

TEST(KestroScan, AMissingLibraryOrFolderExits1NamingIt) {
  ScratchDir scratch;
  const fs::path empty = scratch.Sub("empty");
  Result result = RunScan(scratch, {"--folder", empty.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("Library.bin"), std::string::npos) << result.err;

  result = RunScan(scratch, {"--folder", (scratch.path() / "nowhere").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("nowhere"), std::string::npos) << result.err;
}

TEST(KestroScan, NoDealsAskedForWritesNothing) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.bin");
  const Result result = RunScan(scratch, {"--folder", scratch.path().string(), "--deals", "0"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_EQ(result.err.find("results in"), std::string::npos) << result.err;
  EXPECT_TRUE(ResultFileNames(scratch.path() / "DataFiles").empty());
}

TEST(KestroScan, AMalformedRecordExits1NamingFileAndRecord) {
  ScratchDir scratch;
  InstallLibrary(scratch.path(), "first40.asc");
  std::string library = ReadBytes(scratch.path() / "Library.asc");
  library[20 * kestro::kTextRecordLength + 70] = 'Z';  // a trick digit of deal 21
  WriteBytes(scratch.path() / "Library.asc", library);
  const Result result = RunScan(scratch, {"--folder", scratch.path().string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("Library.asc"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Record 21 "), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(none)Kestro.dat"));
}

// The folder's Library.asc is read as --library reads it: a card that is no rank letter
// ('a' for the ace, an 'x' spot, '1' for the ten) and a record whose 89th byte is no
// line feed are refused with the record's number, never counted as cards without points.
TEST(KestroScan, TheFoldersTextLibraryRefusesWhatLibraryFilesRefuse) {
  const struct {
    size_t at;
    char byte;
    const char* said;
  } kCases[] = {{0, 'a', "a card is not a rank letter"}, {88, ' ', "does not end in a line feed at its 89th byte"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.said);
    ScratchDir scratch;
    InstallLibrary(scratch.path(), "first40.asc");
    std::string library = ReadBytes(scratch.path() / "Library.asc");
    // Every ace of deal 7 as 'a', or the byte given.
    const size_t record = 6 * kestro::kTextRecordLength;
    if (c.byte == 'a') {
      for (size_t i = record; i < record + 68; ++i)
        if (library[i] == 'A') library[i] = 'a';
    } else {
      library[record + c.at] = c.byte;
    }
    WriteBytes(scratch.path() / "Library.asc", library);
    for (const bool asLibraryFile : {false, true}) {
      std::vector<std::string> words = {"--folder", scratch.path().string()};
      if (asLibraryFile) words.insert(words.end(), {"--library", (scratch.path() / "Library.asc").string()});
      const Result result = RunScan(scratch, words);
      EXPECT_EQ(result.exitCode, 1) << result.err;
      EXPECT_NE(result.err.find("Record 7 "), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
  }
}

TEST(KestroScan, WritesExactlyWhatTheCoreScanWrites) {
  ScratchDir scratch;
  for (const char* letters : {"none", "DL", "DLSBACU"}) {
    SCOPED_TRACE(letters);
    const fs::path tool = scratch.Sub(std::string("tool") + letters), core = scratch.Sub(std::string("core") + letters);
    InstallLibrary(tool, "first200.bin");
    InstallLibrary(core, "first200.bin");
    const Result result = RunScan(scratch, {"--folder", tool.string(), "--options", letters, "--deals", "150"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find("library scan of Library.bin: 150 deals"), std::string::npos) << result.err;
    CoreScan(core, letters, 150);
    ExpectSameFiles(tool, core);
    const std::string key = kestro::MakeOptionNames(*kestro::OptionSet::FromLetters(letters)).resultKey;
    ASSERT_TRUE(fs::exists(tool / "DataFiles" / (key + ".dat")));
    EXPECT_EQ(SplitCrLf(ReadBytes(tool / "DataFiles" / (key + ".dat")))[0], " 200 ");
  }
}

TEST(KestroScan, OneThreadOrEightWriteTheSameFiles) {
  ScratchDir scratch;
  const fs::path one = scratch.Sub("one"), eight = scratch.Sub("eight");
  InstallLibrary(one, "first200.bin");
  InstallLibrary(eight, "first200.bin");
  for (const auto& [folder, threads] : {std::pair{one, "1"}, std::pair{eight, "8"}}) {
    const Result result = RunScan(scratch, {"--folder", folder.string(), "--options", "DLB", "--threads", threads});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("library scan of Library.bin: 200 deals"), std::string::npos) << result.err;
  }
  ExpectSameFiles(one, eight);
}

TEST(KestroScan, TheTextFormGivesTheSameFiles) {
  ScratchDir scratch;
  const fs::path binary = scratch.Sub("bin"), text = scratch.Sub("asc");
  InstallLibrary(binary, "first200.bin");
  InstallLibrary(text, "first200.asc");
  // Both forms lie in the text folder; its binary one is damaged, so only the text form can succeed.
  std::string broken = ReadBytes(kestro_test::TestData("first200.bin"));
  for (size_t i = 16; i < broken.size(); i += kestro::kBinaryRecordLength) broken[i] = '\xFF';
  WriteBytes(text / "Library.bin", broken);

  Result result = RunScan(scratch, {"--folder", binary.string(), "--options", "LSU"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  result = RunScan(scratch, {"--folder", text.string(), "--options", "LSU", "--form", "asc"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("Library.asc"), std::string::npos) << result.err;
  ExpectSameFiles(text, binary);
}

TEST(KestroScan, JapaneseDescriptionOfTheFrequencyFile) {
  ScratchDir scratch;
  const fs::path tool = scratch.Sub("tool"), core = scratch.Sub("core");
  InstallLibrary(tool, "first40.bin");
  InstallLibrary(core, "first40.bin");
  const Result result = RunScan(scratch, {"--folder", tool.string(), "--language", "ja"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string frequency = ReadBytes(tool / "DataFiles" / "HCPfreq.dat");
  EXPECT_TRUE(frequency.ends_with("\r\n" " このファイルには, HCP による分布を記録しました｡\r\n")) << frequency;
  CoreScan(core, "none", 40, kestro::Language::kJapanese);
  ExpectSameFiles(tool, core);
}

TEST(KestroScan, ASecondRunReplaysTheCache) {
  ScratchDir scratch;
  const fs::path tool = scratch.Sub("tool"), core = scratch.Sub("core");
  // 125,000 deals (about two hands each) give a cache that the start-up rule accepts.
  InstallRepeatedLibrary(tool, "first200.bin", 125'000, kestro::kBinaryRecordLength);
  fs::copy_file(tool / "Library.bin", core / "Library.bin");

  Result result = RunScan(scratch, {"--folder", tool.string(), "--options", "DL"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("library scan"), std::string::npos) << result.err;
  const uintmax_t cacheBytes = fs::file_size(tool / kestro::kCacheFileName);
  ASSERT_GE(cacheBytes, 1'000'000u);
  const std::string libraryTally = ReadBytes(tool / "DataFiles" / "(DL)Kestro.dat");

  fs::remove(tool / "DataFiles" / "(DL)Kestro.dat");
  result = RunScan(scratch, {"--folder", tool.string(), "--options", "DL", "--deals", "10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("cache scan"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(tool / "DataFiles" / "(DL)Kestro.dat"), libraryTally);
  EXPECT_EQ(fs::file_size(tool / kestro::kCacheFileName), cacheBytes);

  // Other options replayed from the cache match a library scan with them.
  result = RunScan(scratch, {"--folder", tool.string(), "--options", "SBACU"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("cache scan"), std::string::npos) << result.err;
  CoreScan(core, "SBACU", 125000);
  EXPECT_EQ(ReadBytes(tool / "DataFiles" / "(SBACU)Kestro.dat"), ReadBytes(core / "DataFiles" / "(SBACU)Kestro.dat"));
}

// A cache that covers part of the library says so on every replay; --no-cache scans the
// library instead and writes a cache of all of it.
TEST(KestroScan, SaysHowFarTheCacheGoesAndCanSetItAside) {
  ScratchDir scratch;
  const fs::path tool = scratch.Sub("tool");
  InstallRepeatedLibrary(tool, "first200.bin", 125'000, kestro::kBinaryRecordLength);
  Result result = RunScan(scratch, {"--folder", tool.string(), "--deals", "124000"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_GE(fs::file_size(tool / kestro::kCacheFileName), 1'000'000u);

  result = RunScan(scratch, {"--folder", tool.string(), "--options", "DL", "--deals", "10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("--deals 10 is not used: a cache scan replays the whole evaluation cache"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("the evaluation cache covers deals 1 to 124000 of 125000"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("(deals 1 to 124000 of 125000)"), std::string::npos) << result.err;

  result = RunScan(scratch, {"--folder", tool.string(), "--options", "DL", "--no-cache"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("library scan of Library.bin: 125000 deals"), std::string::npos) << result.err;
  result = RunScan(scratch, {"--folder", tool.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("cache scan"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("covers deals"), std::string::npos) << result.err;
  EXPECT_EQ(SplitCrLf(ReadBytes(tool / "DataFiles" / "(none)Kestro.dat"))[0], " 125000 ");
}

TEST(KestroScan, AnEmptyLibraryWritesNothingAndSaysWhy) {
  ScratchDir scratch;
  WriteBytes(scratch.path() / "Library.bin", "");
  // With a number of deals and without one (every deal of the library, that is none).
  for (const std::vector<std::string>& deals : {std::vector<std::string>{"--deals", "5"}, std::vector<std::string>{}}) {
    std::vector<std::string> arguments = {"--folder", scratch.path().string()};
    arguments.insert(arguments.end(), deals.begin(), deals.end());
    const Result result = RunScan(scratch, arguments);
    EXPECT_EQ(result.exitCode, 1) << deals.size();
    EXPECT_NE(result.err.find("Library.bin holds no deals: nothing was scanned or written"), std::string::npos)
        << result.err;
    EXPECT_TRUE(ResultFileNames(scratch.path() / "DataFiles").empty());
  }
}

TEST(KestroScan, SaysWhenResultsOfAnotherLibraryAreMovedAside) {
  ScratchDir scratch;
  const fs::path tool = scratch.Sub("tool");
  InstallLibrary(tool, "first40.bin");
  ASSERT_EQ(RunScan(scratch, {"--folder", tool.string()}).exitCode, 0);
  InstallLibrary(tool, "first200.bin");
  const Result result = RunScan(scratch, {"--folder", tool.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("the results in DataFiles came from another library (40 deals); they were moved to "
                            "DataFiles/Library-40-deals-"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(SplitCrLf(ReadBytes(tool / "DataFiles" / "(none)Kestro.dat"))[0], " 200 ");
}

}  // namespace
