// --where, --contract and --count through the built kestro-compare and kestro-scan: the
// contract each rule picks on a hand-made board, the pairs a condition keeps (turned so
// that the pair sits North-South), a count of one's own in every output, the population
// named in every output, its tally files beside, never over, the program's own, and the
// errors of the language with their place.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::InstallLibrary;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::ShellQuote;
using kestro_test::TestData;

struct Result {
  int exitCode = -1;
  std::string out, err;
};

Result RunTool(const ScratchDir& scratch, const std::string& program, const std::vector<std::string>& arguments) {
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

// The cells of a tally file that are not zero, as "kind tricks points=value" texts.
std::vector<std::string> FilledCells(const fs::path& file) {
  std::vector<std::string> cells;
  std::istringstream in(ReadBytes(file));
  std::string line;
  std::getline(in, line);  // the deal count
  for (int row = 0; row < 28 && std::getline(in, line); ++row) {
    std::istringstream values(line);
    double value;
    for (int points = 0; values >> value; ++points)
      if (value != 0)
        cells.push_back(std::string(row < 14 ? "nt " : "suit ") + std::to_string(row % 14) + " " +
                        std::to_string(points) + "=" + std::to_string(static_cast<int>(value)));
  }
  return cells;
}

// The only folder under DataFiles.
fs::path PopulationFolder(const fs::path& folder) {
  fs::path found;
  std::error_code error;
  if (!fs::is_directory(folder / "DataFiles", error)) return found;
  for (const auto& entry : fs::directory_iterator(folder / "DataFiles"))
    if (entry.is_directory()) found = entry.path();
  return found;
}

class PopulationOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLibrary(scratch.path(), "first40.bin");
    board = TestData("contract_rules.pbn").string();
  }
  // kestro-compare over the hand-made board with the arguments; the cells of the (none)
  // tally it writes into the population's folder (the program's own population, parts
  // without a condition, writes into DataFiles itself).
  std::vector<std::string> BoardCells(std::vector<std::string> arguments) {
    fs::remove_all(scratch.path() / "DataFiles");
    std::vector<std::string> all = {"--folder", scratch.path().string(), "--library", board, "--counts", "none",
                                    "--write-tallies"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const Result result = RunTool(scratch, "kestro-compare", all);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const fs::path folder = PopulationFolder(scratch.path());
    if (folder.empty()) return FilledCells(scratch.path() / "DataFiles" / "(none)Kestro.dat");
    EXPECT_TRUE(fs::exists(folder / "Population.txt"));
    EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(none)Kestro.dat"));
    return FilledCells(folder / "(none)Kestro.dat");
  }
  ScratchDir scratch;
  std::string board;
};

TEST_F(PopulationOptions, EachContractRulePlaysItsContractOnTheBoard) {
  // North-South hold 18 HCP, North declares; East-West 22, East declares hearts and
  // notrump, West clubs.
  const struct {
    const char* rule;
    std::vector<std::string> cells;
  } cases[] = {
      {"parts", {"suit 8 22=1", "suit 11 18=1"}},      // five diamonds; East-West's hearts
      {"fit", {"suit 8 22=1", "suit 9 18=1"}},         // the 4-4 spades tie the diamonds: the major
      {"notrump", {"nt 6 22=1", "nt 7 18=1"}},         // every pair, six tricks too
      {"spades", {"suit 4 22=1", "suit 9 18=1"}},
      {"clubs", {"suit 5 18=1", "suit 8 22=1"}},
      {"diamonds", {"suit 2 22=1", "suit 11 18=1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(BoardCells({"--contract", c.rule}), c.cells) << c.rule;
}

TEST_F(PopulationOptions, AConditionSeesThePairAsNorthSouth) {
  const struct {
    const char* where;
    std::vector<std::string> cells;
  } cases[] = {
      // North-South: North 4-2-4-3. East-West turned: West (1-4-2-6) sits North.
      {"shape(north, any 4432)", {"suit 9 18=1"}},
      {"shape(north, any 6421)", {"suit 8 22=1"}},
      {"hcp(north) + hcp(south) >= 20", {"suit 8 22=1"}},
      // The declarer of the contract tallied: North (18), East (19).
      {"hcp(declarer) > 18", {"suit 8 22=1"}},
      {"hcp(dummy) == 0", {"suit 9 18=1"}},
      {"tricks(south, spades) == 9", {"suit 9 18=1"}},
      {"hcp(west) == 0", {"suit 8 22=1"}},  // turned, West is the library's South for East-West
  };
  for (const auto& c : cases) EXPECT_EQ(BoardCells({"--contract", "fit", "--where", c.where}), c.cells) << c.where;
}

TEST_F(PopulationOptions, ACountOfOnesOwnInEveryOutput) {
  const fs::path csv = scratch.path() / "rows.csv", measures = scratch.path() / "measures.csv",
                 json = scratch.path() / "report.json";
  const Result result =
      RunTool(scratch, "kestro-compare",
          {"--folder", scratch.path().string(), "--counts", "HCP,DL", "--count", "Mine=hcp(north)+hcp(south)+0.25",
           "--where", "hcp(north)+hcp(south) >= 20", "--csv", csv.string(), "--measures", measures.string(), "--json",
           json.string(), "--write-tallies"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The ranking, and the population line.
  EXPECT_NE(result.out.find("  Mine "), std::string::npos) << result.out;
  const std::string caption = "Population: hcp(north)+hcp(south) >= 20; contract rule parts; ";
  EXPECT_NE(result.out.find("\n" + caption), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("contracts (game: 9 or more tricks) on all hands of the population: "), std::string::npos)
      << result.out;
  for (const fs::path& file : {csv, measures}) {
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text.rfind("# " + caption, 0), 0u) << file;
    EXPECT_NE(text.find("\nMine,"), std::string::npos) << file;
  }
  EXPECT_NE(ReadBytes(csv).find("\nMine,suit,10,20.25,"), std::string::npos);
  const std::string report = ReadBytes(json);
  EXPECT_EQ(report.rfind("{\"population\": \"" + caption, 0), 0u) << report.substr(0, 200);
  EXPECT_NE(report.find("{\"count\": \"Mine\""), std::string::npos);
  // The tally files: the combination and the count, beside Population.txt.
  const fs::path folder = PopulationFolder(scratch.path());
  EXPECT_EQ(folder.filename().string().rfind("parts-where-", 0), 0u) << folder;
  EXPECT_TRUE(fs::exists(folder / "(DL)Kestro.dat"));
  ASSERT_TRUE(fs::exists(folder / "Count-Mine.dat"));
  EXPECT_NE(ReadBytes(folder / "Population.txt").find("hcp(north)+hcp(south) >= 20"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch.path() / "DataFiles" / "(DL)Kestro.dat"));
  // The count is HCP and a quarter: in whole points it is HCP, as the plain tally has it.
  const Result scan = RunTool(scratch, "kestro-scan",
                          {"--folder", scratch.path().string(), "--where", "hcp(north)+hcp(south) >= 20",
                           "--count", "Whole=hcp(north)+hcp(south)"});
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_NE(scan.err.find(caption), std::string::npos) << scan.err;
  EXPECT_EQ(FilledCells(folder / "(none)Kestro.dat"), FilledCells(folder / "Count-Whole.dat"));
  EXPECT_EQ(FilledCells(folder / "Count-Mine.dat"), FilledCells(folder / "Count-Whole.dat"));
}

TEST_F(PopulationOptions, KestroScanWritesThePopulationsFilesAndLeavesTheProgramsAlone) {
  ASSERT_EQ(RunTool(scratch, "kestro-scan", {"--folder", scratch.path().string(), "--options", "DL"}).exitCode, 0);
  const std::string own = ReadBytes(scratch.path() / "DataFiles" / "(DL)Kestro.dat");
  const Result result =
      RunTool(scratch, "kestro-scan", {"--folder", scratch.path().string(), "--options", "DL", "--contract", "notrump"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("Population: every pair; contract rule notrump; 80 hands"), std::string::npos)
      << result.err;
  EXPECT_EQ(ReadBytes(scratch.path() / "DataFiles" / "(DL)Kestro.dat"), own);
  const fs::path folder = scratch.path() / "DataFiles" / "notrump";
  ASSERT_TRUE(fs::exists(folder / "(DL)Kestro.dat"));
  int64_t hands = 0;
  for (const std::string& cell : FilledCells(folder / "(DL)Kestro.dat")) {
    EXPECT_EQ(cell.rfind("nt ", 0), 0u) << cell;
    hands += 1;
  }
  EXPECT_GT(hands, 0);
}

TEST_F(PopulationOptions, LanguageErrorsShowTheirPlaceAndWriteNothing) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--where", "hcp(north) >= "}, 2, "--where:1:"},
      {{"--count", "Mine = spades(nort)"}, 2, "--count:1:"},
      {{"--count", "HCP = 1"}, 2, "own counts"},
      {{"--contract", "longest"}, 2, "unknown contract rule"},
      {{"--where-file", "/nonexistent/where.txt"}, 2, "cannot read"},
      {{"--where", "1 / (hcp(north) - hcp(north))"}, 1, "deal 1, pair West-East"},
  };
  for (const std::string program : {"kestro-compare", "kestro-scan"})
    for (const auto& c : cases) {
      std::vector<std::string> arguments = {"--folder", scratch.path().string()};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const Result result = RunTool(scratch, program, arguments);
      EXPECT_EQ(result.exitCode, c.exitCode) << program << " " << c.arguments[1] << "\n" << result.err;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << program << "\n" << result.err;
      EXPECT_FALSE(fs::exists(PopulationFolder(scratch.path()) / "Population.txt")) << program;
    }
  // The place of an error in a file: its line and column, the line and a caret.
  const fs::path where = scratch.path() / "where.txt";
  kestro_test::WriteBytes(where, "# pairs with a fit\nhcp(north) > 10 &&\n  spades(nort) >= 4\n");
  const Result result =
      RunTool(scratch, "kestro-compare", {"--folder", scratch.path().string(), "--where-file", where.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind("kestro-compare: " + where.string() + ":3:", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("\n  spades(nort) >= 4\n"), std::string::npos) << result.err;
}

}  // namespace
