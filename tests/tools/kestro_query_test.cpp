// kestro-query: dealer's own example files print what dealer prints for the same deals,
// hand-worked answers on four hand-made boards, the limits, the refusals and the errors.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "tests/tools/run_tool.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::RunCommandLine;
using kestro_test::RunWords;
using kestro_test::ShellQuote;
using kestro_test::ToolRun;

const std::string kQuery = std::string(KESTRO_BIN_DIR) + "/kestro-query";
const fs::path kExamples = "/usr/share/doc/dealer/examples";

std::string DealerProgram() {
  for (const char* path : {"/usr/games/dealer", "/usr/bin/dealer"})
    if (fs::exists(path)) return path;
  return {};
}

// The output without the lines that differ by nature: the time taken, and printpbn's
// Event tag, which names the program that made the deal.
std::string Comparable(const std::string& output) {
  std::string kept;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    const size_t time = line.find("Time needed");
    if (time != std::string::npos) kept += line.substr(0, time) + "\n";
    else if (line.rfind("[Event ", 0) != 0) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

ToolRun Query(const fs::path& file, const std::vector<std::string>& more = {}) {
  std::vector<std::string> words = {kQuery, file.string()};
  words.insert(words.end(), more.begin(), more.end());
  return RunWords(words);
}

// Runs dealer on the file with the seed, then kestro-query over a library of the deals
// dealer generated for it: dealer with the same seed and no condition prints every deal
// it generates, and that file, with made-up tricks added, is the library. The two
// outputs must be the same.
void ExpectWhatDealerPrints(const fs::path& file, int seedNumber, const fs::path& folder) {
  const std::string dealer = DealerProgram();
  const std::string seed = std::to_string(seedNumber);
  const ToolRun expected = RunWords({dealer, "-s", seed, file.string()});
  ASSERT_EQ(expected.status, 0) << expected.output;
  const size_t generatedAt = expected.output.find("Generated ");
  ASSERT_NE(generatedAt, std::string::npos);
  const long long generated = std::stoll(expected.output.substr(generatedAt + 10));

  const fs::path everyDeal = folder / "every.dl";
  const fs::path library = folder / (file.filename().string() + ".pbn");
  kestro_test::WriteBytes(everyDeal, "generate " + std::to_string(generated) + "\nproduce " +
                                         std::to_string(generated) + "\naction printpbn\n");
  const ToolRun made = RunCommandLine(ShellQuote(dealer) + " -s " + seed + " " + ShellQuote(everyDeal.string()) +
                                      " | sed 's/^\\(\\[Deal .*\\]\\)$/\\1\\n[DoubleDummyTricks \"789a789a789a789a789a\"]/' > " +
                                      ShellQuote(library.string()));
  ASSERT_EQ(made.status, 0) << made.output;

  const ToolRun ours = Query(file, {"--library", library.string(), "--seed", seed});
  ASSERT_EQ(ours.status, 0) << ours.output;
  EXPECT_EQ(Comparable(ours.output), Comparable(expected.output));
}

// dealer's examples that need no predeal run unchanged.
TEST(KestroQuery, DealersExamplesPrintWhatDealerPrints) {
  if (DealerProgram().empty() || !fs::exists(kExamples)) GTEST_SKIP() << "dealer or its examples are not installed";
  kestro_test::ScratchDir scratch;
  const struct {
    const char* name;
    int seed;
  } examples[] = {{"2nt", 1}, {"blue_team", 2}, {"evaluation", 3}, {"notrump", 4},
                  {"pbn", 5}, {"yarb", 6}, {"test_operator_order", 7}};
  for (const auto& example : examples) {
    SCOPED_TRACE(example.name);
    ExpectWhatDealerPrints(kExamples / (std::string("Descr.") + example.name), example.seed, scratch.path());
  }
}

// Files written to find where the two might part: zero printed without a sign, produce
// and generate 0 as dealer's defaults, print's seats each once in dealer's order, an
// empty average label, and parentheses nested as deeply as dealer takes them.
TEST(KestroQuery, HandWrittenFilesPrintWhatDealerPrints) {
  if (DealerProgram().empty()) GTEST_SKIP() << "dealer is not installed";
  kestro_test::ScratchDir scratch;
  const std::string deep = std::string(5000, '(') + "hcp(north)" + std::string(5000, ')');
  const std::vector<std::string> files = {
      "produce 5\naction printes(-3 / 4, \" \", -7 % 7, \" \", 0 * -1, \" \", (hcp(north) - 40) / 50, \" \","
      " (0 - hcp(south)) % 1, \\n)\n",
      "produce 0\naction printes(hcp(north), \\n)\n",
      "generate 100\nproduce 0\naction average \"\" hcp(north), average \"hcp\" hcp(south), average hcp(east)\n",
      "generate 0\nproduce 3\naction printes(hcp(west), \\n)\n",
      "produce 4\naction print(south, north, east, north)\n",
      "produce 2\naction printes(" + deep + ", \\n)\n",
  };
  for (size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files[k].substr(0, 80));
    const fs::path file = scratch.path() / ("hand" + std::to_string(k) + ".dl");
    kestro_test::WriteBytes(file, files[k]);
    ExpectWhatDealerPrints(file, static_cast<int>(k) + 11, scratch.path());
  }
}

// dealer refuses a name defined twice; so does kestro-query, naming both places.
TEST(KestroQuery, ANameDefinedTwiceIsRefusedAsDealerRefusesIt) {
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "twice.dl";
  kestro_test::WriteBytes(file, "x = hcp(north)\ncondition x > 10\n  x = hcp(south)\naction printes(x, \\n)\n");
  if (!DealerProgram().empty()) {
    EXPECT_NE(RunWords({DealerProgram(), "-s", "1", file.string()}).status, 0);
  }
  const ToolRun ours = Query(file, {"--library", kestro_test::TestData("query4.pbn").string()});
  EXPECT_EQ(ours.status, 2);
  EXPECT_NE(ours.output.find(file.string() + ":3:3: 'x' is defined again; it is defined at line 1, column 1\n"),
            std::string::npos)
      << ours.output;
}

TEST(KestroQuery, PredealIsRefusedWithTheReason) {
  if (!fs::exists(kExamples / "Descr.you_hold")) GTEST_SKIP() << "dealer's examples are not installed";
  const ToolRun run = Query(kExamples / "Descr.you_hold", {"--library", kestro_test::TestData("query4.pbn").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("Descr.you_hold:8:1: predeal cannot be used here"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("the library's deals are dealt already"), std::string::npos);
}

class KestroQueryOnFourBoards : public ::testing::Test {
 protected:
  // The four boards of query4.pbn: 1 every hand 4-3-3-3 with 10 HCP (North-South take 9
  // in notrump with North declaring, 8 with South); 2 every hand one whole suit (10 HCP,
  // 6 in notrump); 3 North 37 HCP, North-South every trick; 4 North-South no HCP, no trick.
  ToolRun Run(const std::string& text, std::vector<std::string> more = {}) {
    const fs::path file = scratch_.path() / "q.dl";
    kestro_test::WriteBytes(file, text);
    more.insert(more.begin(), {"--library", kestro_test::TestData("query4.pbn").string()});
    return Query(file, more);
  }
  kestro_test::ScratchDir scratch_;
};

TEST_F(KestroQueryOnFourBoards, GivesTheHandWorkedAnswers) {
  const ToolRun run = Run(
      "# North-South with 20 or more\n"
      "condition hcp(north) + hcp(south) >= 20\n"
      "action\n"
      "  average \"notrump\" tricks(north, notrump),\n"
      "  frequency \"north\" (hcp(north), 9, 11),\n"
      "  printes (hcp(north), \" \", shape(north, any 4333), \" \", tricks(south, notrumps), \\n)\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Comparable(run.output),
            "10 1 8\n"
            "10 0 6\n"
            "37 1 13\n"
            "notrump: 9.33333\n"
            "Frequency north:\n"
            "    9\t       0\n"
            "   10\t       2\n"
            "   11\t       0\n"
            "High\t       1\n"
            "Generated 4 hands\n"
            "Produced 3 hands\n"
            "\n");
}

TEST_F(KestroQueryOnFourBoards, TwoDimensionalFrequencyHasItsMarginals) {
  const ToolRun run = Run("action frequency (hcp(north), 10, 11, tricks(north, notrump), 8, 9)\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // (10, 9), (10, 6 low), (37 high, 13 high), (0 low, 0 low).
  EXPECT_EQ(Comparable(run.output),
            "Frequency :\n"
            "        Low      8      9   High    Sum\n"
            "Low       1      0      0      0      1\n"
            "  10      1      0      1      0      2\n"
            "  11      0      0      0      0      0\n"
            "High      0      0      0      1      1\n"
            "Sum       2      0      1      1      4\n"
            "\n"
            "Generated 4 hands\n"
            "Produced 4 hands\n"
            "\n");
}

TEST_F(KestroQueryOnFourBoards, ProduceAndGenerateStopTheRun) {
  ToolRun run = Run("produce 2\naction printoneline\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Comparable(run.output),
            "n AKQJ.T98.765.432 e T98.765.432.AKQJ s 765.432.AKQJ.T98 w 432.AKQJ.T98.765 \n"
            "n AKQJT98765432... e .AKQJT98765432.. s ..AKQJT98765432. w ...AKQJT98765432 \n"
            "Generated 2 hands\nProduced 2 hands\n\n");
  // Boards 1 and 4 meet the condition; generate 3 stops before board 4.
  run = Run("generate 3\ncondition hascard(east, AC) or hascard(west, AD)\naction average spades(east)\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Comparable(run.output), "3\nGenerated 3 hands\nProduced 1 hands\n\n");
}

TEST_F(KestroQueryOnFourBoards, PrintsPbnWithTheFilesDealerAndVulnerability) {
  const ToolRun run = Run("produce 1\ndealer west\nvulnerable EW\naction printpbn\n", {"--seed", "9"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[Board \"1\"]\n[West \"-\"]\n[North \"-\"]\n[East \"-\"]\n[South \"-\"]\n"
                            "[Dealer \"W\"]\n[Vulnerable \"EW\"]\n"
                            "[Deal \"N:AKQJ.T98.765.432 T98.765.432.AKQJ 765.432.AKQJ.T98 432.AKQJ.T98.765\"]\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Initial random seed 9\n"), std::string::npos);
}

TEST_F(KestroQueryOnFourBoards, ARunTimeFaultStopsWithItsPlaceAndDeal) {
  const ToolRun run = Run("action printes (hcp(north) / hcp(south), \\n)\n");
  EXPECT_EQ(run.status, 1);
  const std::string place = (scratch_.path() / "q.dl").string();
  EXPECT_EQ(run.output,
            "1\n1\nkestro-query: " + place +
            ":1:28: division by zero (deal 3)\n"
            "action printes (hcp(north) / hcp(south), \\n)\n"
            "                           ^\n");
}

// frequency and average of a value without a number stop at its place and deal, in
// both forms of frequency; an infinite value falls in the high row, as any value above
// the range does.
TEST_F(KestroQueryOnFourBoards, ValuesWithoutANumberStopAndInfinityCountsHigh) {
  const std::string big = "big = 1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000 * "
                          "1000000000000000000000000000000 * 1000000000000000000000000000000\n";
  for (const std::string action : {"frequency (big - big, 0, 10)", "frequency (big - big, 0, 10, hcp(north), 0, 5)",
                                   "average big - big", "printes (imps(big - big))"}) {
    SCOPED_TRACE(action);
    const ToolRun run = Run(big + "action " + action + "\n");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(":2:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the result is no number"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(deal 1)"), std::string::npos) << run.output;
  }
  const ToolRun run = Run(big + "condition big > 0 && hcp(north) >= 0\naction frequency (big, 0, 2)\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("High\t       4"), std::string::npos) << run.output;
}

TEST_F(KestroQueryOnFourBoards, ErrorsNameTheLineAndColumnAndWriteNothing) {
  const ToolRun run = Run("a = hcp(north)\ncondition a >= 10 &&\n  shape(north, any 4333 + 5xx)\naction printall\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("q.dl:3:27: expected a shape"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n  shape(north, any 4333 + 5xx)\n                          ^"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Generated"), std::string::npos);
  const ToolRun contract = Run("condition hcp(declarer) > 10\n");
  EXPECT_EQ(contract.status, 2);
  EXPECT_NE(contract.output.find("q.dl:1:15: 'declarer' names a seat of the contract being tallied"), std::string::npos)
      << contract.output;
}

// Several threads judge the deals; the actions and so the output stay in library order.
TEST(KestroQuery, ThreadsGiveTheSameOutput) {
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "q.dl";
  kestro_test::WriteBytes(file,
                          "produce 30\ncondition hcp(north) + hcp(south) >= 20 && loser(north) < 8\n"
                          "action printoneline, printes (cccc(south), \" \", tricks(south, hearts), \\n), "
                          "average hcp(west), frequency (spades(north), 2, 5, hcp(east), 5, 15)\n");
  const std::string library = kestro_test::TestData("first200.bin").string();
  const ToolRun one = RunWords({kQuery, file.string(), "--library", library, "--threads", "1"});
  ASSERT_EQ(one.status, 0) << one.output;
  EXPECT_NE(one.output.find("Produced 30 hands"), std::string::npos);
  for (const char* threads : {"2", "3", "7"}) {
    const ToolRun several = RunWords({kQuery, file.string(), "--library", library, "--threads", threads});
    ASSERT_EQ(several.status, 0) << several.output;
    EXPECT_EQ(Comparable(several.output), Comparable(one.output)) << threads << " threads";
  }
}

// Ctrl-C ends the run cleanly: what the deals read so far gave is printed, the message
// says how many, and the exit status is 1.
TEST(KestroQuery, AnInterruptEndsTheRunWithTheFiguresSoFar) {
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "q.dl";
  kestro_test::WriteBytes(file, "condition cccc(north) + cccc(south) > 2000 || quality(east, spades) > 300\n"
                                "action average cccc(west)\n");
  fs::copy_file(kestro_test::TestData("first200.bin"), scratch.path() / "l.bin");
  // The 200 deals 50,000 times over: ten million deals, far longer than the wait.
  std::vector<std::string> words = {kQuery, file.string()};
  for (int i = 0; i < 50000; ++i) words.insert(words.end(), {"--library", "l.bin"});
  const fs::path output = scratch.path() / "out.txt";
  const pid_t pid = kestro_test::SpawnTool(words, scratch.path(), output);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string printed = kestro_test::ReadBytes(output);
  EXPECT_NE(printed.find("Generated "), std::string::npos) << printed;
  EXPECT_NE(printed.find("kestro-query: interrupted after "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Generated 10000000 hands"), std::string::npos) << printed;
}

TEST(KestroQuery, RefusesSwappingAndBadArguments) {
  const std::string library = kestro_test::TestData("query4.pbn").string();
  ToolRun run = RunWords({kQuery, "x.dl", "-2"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("-2 would deal every hand again with East and West swapped"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("nothing to swap"), std::string::npos);
  EXPECT_EQ(RunWords({kQuery, "x.dl", "-3"}).status, 2);
  EXPECT_EQ(RunWords({kQuery}).status, 2);
  EXPECT_EQ(RunWords({kQuery, "a.dl", "b.dl"}).status, 2);
  EXPECT_EQ(RunWords({kQuery, "a.dl", "--threads", "0"}).status, 2);
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "q.dl";
  kestro_test::WriteBytes(file, "action printall\n");
  run = RunWords({kQuery, file.string(), "--folder", scratch.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Library File \"Library.bin\" is not found"), std::string::npos) << run.output;
  // The folder's library by default.
  fs::copy_file(kestro_test::TestData("first40.bin"), scratch.path() / "Library.bin");
  run = RunWords({kQuery, file.string(), "--folder", scratch.path().string()});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Generated 40 hands\nProduced 40 hands\n"), std::string::npos) << run.output;
}

// A library that holds no deals answers nothing: it is refused, as every other tool
// refuses it, whatever its form.
TEST(KestroQuery, RefusesALibraryWithoutDeals) {
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "q.dl";
  kestro_test::WriteBytes(file, "action printall\n");
  const std::vector<std::pair<std::string, std::string>> libraries = {
      {"empty.bin", ""}, {"short.bin", std::string(25, '\0')}, {"empty.pbn", ""},
      {"header.pbn", "% PBN 2.1\n% EXPORT\n"}};
  for (const auto& [name, bytes] : libraries) {
    SCOPED_TRACE(name);
    kestro_test::WriteBytes(scratch.path() / name, bytes);
    const ToolRun run = RunWords({kQuery, file.string(), "--library", (scratch.path() / name).string()});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(name + " holds no deals"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Generated"), std::string::npos) << run.output;
  }
  const fs::path folder = scratch.path() / "pf";
  fs::create_directories(folder);
  kestro_test::WriteBytes(folder / "Library.bin", "");
  const ToolRun run = RunWords({kQuery, file.string(), "--folder", folder.string()});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("holds no deals"), std::string::npos) << run.output;
}

}  // namespace
