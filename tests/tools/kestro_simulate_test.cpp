// kestro-simulate: dealer's own example files with predeal run unchanged (their
// averages agreeing with dealer's), the same output on any number of threads, the kept
// library verified by kestro-makelib and read back by kestro-query to the same output,
// the refusals of bad input, Ctrl-C and a kill leaving whole records and a command that
// finishes the run as one run would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::RunWords;
using kestro_test::ShellQuote;
using kestro_test::ToolRun;
using kestro_test::WriteBytes;

const std::string kBin = KESTRO_BIN_DIR;
const std::string kSimulate = kBin + "/kestro-simulate";
const fs::path kExamples = "/usr/share/doc/dealer/examples";

std::string DealerProgram() {
  for (const char* path : {"/usr/games/dealer", "/usr/bin/dealer"})
    if (fs::exists(path)) return path;
  return {};
}

bool HasDds() { return RunWords({kSimulate, "--version"}).output.find("(DDS ") != std::string::npos; }

ToolRun Simulate(const fs::path& file, const std::vector<std::string>& more = {}) {
  std::vector<std::string> words = {kSimulate, file.string()};
  words.insert(words.end(), more.begin(), more.end());
  return RunWords(words);
}

// Standard output alone.
ToolRun SimulateOutput(const fs::path& file, const std::vector<std::string>& more) {
  std::string command = ShellQuote(kSimulate) + " " + ShellQuote(file.string());
  for (const std::string& word : more) command += " " + ShellQuote(word);
  return RunCommandLine("(" + command + " 2>/dev/null)");
}

// Standard output alone of a command line.
ToolRun OutputOf(const std::string& command) { return RunCommandLine("(" + command + " 2>/dev/null)"); }

// The output without the lines that differ by nature: the time taken.
std::string WithoutTime(const std::string& output) {
  std::string kept;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.rfind("Time needed", 0) != 0) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

// The first number after `label` in the text.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return NAN;
  return std::stod(text.substr(at + label.size()));
}

// dealer's own files with predeal run as they are: the layouts are dealer's, the deals
// ours, and what the averages say agrees with dealer's own run within the chance of
// two samples (four standard errors of the difference).
TEST(KestroSimulate, DealersPredealExamplesRunUnchanged) {
  if (!fs::exists(kExamples / "Descr.you_hold")) GTEST_SKIP() << "dealer's examples are not installed";
  const ToolRun youHold = Simulate(kExamples / "Descr.you_hold", {"--seed", "1"});
  ASSERT_EQ(youHold.status, 0) << youHold.output;
  // 25 deals in printall's layout, South holding the predealt hand in the third column.
  int deals = 0;
  for (size_t at = 0; (at = youHold.output.find(".\n", at)) != std::string::npos; ++at) ++deals;
  EXPECT_EQ(deals, 25);
  const std::string southSpades = "A Q 5 4 2 ";
  size_t lines = 0;
  for (size_t at = 0; (at = youHold.output.find("\n", at)) != std::string::npos; ++at)
    if (at + 41 + southSpades.size() <= youHold.output.size() &&
        youHold.output.compare(at + 41, southSpades.size(), southSpades) == 0)
      ++lines;
  EXPECT_EQ(lines, 25u) << youHold.output;
  EXPECT_NE(youHold.output.find("Produced 25 hands\nInitial random seed 1\nTime needed"), std::string::npos);

  const std::string dealer = DealerProgram();
  if (dealer.empty()) GTEST_SKIP() << "dealer is not installed";
  struct Figure {
    const char* file;
    const char* label;
    double deviation;  // of one deal's value, about
  };
  const Figure figures[] = {{"Descr.6c", "king drops: ", 0.5},
                            {"Descr.6c", "finesse: ", 0.45},
                            {"Descr.vvga2", "", 1.1}};
  for (const Figure& figure : figures) {
    SCOPED_TRACE(std::string(figure.file) + " " + figure.label);
    const ToolRun ours = Simulate(kExamples / figure.file, {"--seed", "2"});
    ASSERT_EQ(ours.status, 0) << ours.output;
    const ToolRun theirs = RunWords({dealer, "-s", "2", (kExamples / figure.file).string()});
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    const double produced = NumberAfter(ours.output, "Produced ");
    EXPECT_EQ(NumberAfter(ours.output, "Generated "), 1000000);
    EXPECT_NEAR(produced, NumberAfter(theirs.output, "Produced "), 4 * std::sqrt(produced));
    const double tolerance = 4 * figure.deviation * std::sqrt(2 / produced);
    EXPECT_NEAR(std::stod(ours.output.substr(ours.output.find(figure.label) + std::string(figure.label).size())),
                std::stod(theirs.output.substr(theirs.output.find(figure.label) + std::string(figure.label).size())),
                tolerance);
  }
}

TEST(KestroSimulate, TheSameSeedGivesTheSameOutputOnAnyNumberOfThreads) {
  if (!HasDds()) GTEST_SKIP() << "this build has no DDS";
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "hold.dl";
  WriteBytes(file,
             "predeal north SAKJ3, HKQ2, DA64, C973\nproduce 16\n"
             "condition hcp(south) >= 8 && spades(south) >= 3\n"
             "action average \"4S\" tricks(north, spades) >= 10,\n"
             "  frequency \"spades\" (tricks(north, spades), 7, 13), printoneline tricks(south, notrump)\n");
  const ToolRun one = SimulateOutput(file, {"--seed", "11", "--threads", "1"});
  ASSERT_EQ(one.status, 0) << one.output;
  const ToolRun six = SimulateOutput(file, {"--seed", "11", "--threads", "6"});
  ASSERT_EQ(six.status, 0) << six.output;
  EXPECT_EQ(WithoutTime(one.output), WithoutTime(six.output));
  EXPECT_NE(one.output.find("Produced 16 hands"), std::string::npos) << one.output;
  EXPECT_NE(WithoutTime(SimulateOutput(file, {"--seed", "12"}).output), WithoutTime(one.output));
}

// Without predeal the deals could come from a library: the kept one is solved right
// (kestro-makelib --verify) and kestro-query over it prints what kestro-simulate printed,
// but for the deals generated, which were only those kept.
TEST(KestroSimulate, TheKeptLibraryVerifiesAndQueryPrintsTheSame) {
  if (!HasDds()) GTEST_SKIP() << "this build has no DDS";
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "game.dl", kept = scratch.path() / "kept.bin";
  WriteBytes(file,
             "produce 12\ncondition hcp(north) + hcp(south) >= 24 && hcp(north) + hcp(south) <= 26\n"
             "action average \"3NT\" tricks(north, notrump) >= 9, frequency \"tricks\" (tricks(south, hearts), 4, 12),\n"
             "  printes(\"score \", score(vul, x3N, tricks(north, notrump)), \"\\n\"), printall\n");
  const ToolRun simulated = SimulateOutput(file, {"--seed", "3", "--keep", kept.string()});
  ASSERT_EQ(simulated.status, 0) << simulated.output;
  EXPECT_EQ(fs::file_size(kept), 12u * 26);
  const ToolRun verified = RunWords({kBin + "/kestro-makelib", "--verify", "--library", kept.string(), "--sample", "all"});
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("every trick count agrees"), std::string::npos) << verified.output;
  const ToolRun queried = RunWords({kBin + "/kestro-query", file.string(), "--library", kept.string(), "--seed", "3"});
  ASSERT_EQ(queried.status, 0) << queried.output;
  const auto ending = [](const std::string& text) { return text.substr(0, text.find("Generated ")); };
  EXPECT_EQ(ending(queried.output), ending(simulated.output));
  EXPECT_NE(queried.output.find("Generated 12 hands\nProduced 12 hands\nInitial random seed 3\n"), std::string::npos);
}

// A PBN library keeps the counts the file asks for: those rows of the OptimumResultTable.
TEST(KestroSimulate, AKeptPbnLibraryHoldsTheCountsAsked) {
  if (!HasDds()) GTEST_SKIP() << "this build has no DDS";
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "spades.dl", kept = scratch.path() / "kept.pbn";
  WriteBytes(file, "predeal south SAQ542, HKJ87, D32, CAK\nproduce 3\naction average tricks(south, spades)\n");
  const ToolRun run = Simulate(file, {"--seed", "4", "--keep", kept.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string pbn = ReadBytes(kept);
  EXPECT_EQ(pbn.find("[DoubleDummyTricks"), std::string::npos);
  size_t boards = 0, rows = 0;
  for (size_t at = 0; (at = pbn.find("[Deal \"N:", at)) != std::string::npos; ++at) ++boards;
  for (size_t at = 0; (at = pbn.find("\r\nS S ", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(boards, 3u);
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(pbn.find("\r\nN NT "), std::string::npos);
  // The other tools take such boards as boards without tricks, which kestro-convert
  // --solve completes into a library they read.
  const fs::path query = scratch.path() / "query.dl";
  WriteBytes(query, "action average tricks(south, spades)\n");
  const ToolRun queried = RunWords({kBin + "/kestro-query", query.string(), "--library", kept.string()});
  EXPECT_EQ(queried.status, 1);
  EXPECT_NE(queried.output.find("has 1 of the 20 double-dummy trick counts"), std::string::npos) << queried.output;
  const fs::path solved = scratch.path() / "solved.bin";
  const ToolRun converted = RunWords({kBin + "/kestro-convert", kept.string(), solved.string(), "--solve"});
  ASSERT_EQ(converted.status, 0) << converted.output;
  const ToolRun again = RunWords({kBin + "/kestro-query", query.string(), "--library", solved.string()});
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output.substr(0, again.output.find('\n')), run.output.substr(0, run.output.find('\n')));
}

TEST(KestroSimulate, BadInputIsRefusedWithOneSentence) {
  kestro_test::ScratchDir scratch;
  const fs::path existing = scratch.path() / "there.pbn";
  WriteBytes(existing, "");
  struct Case {
    const char* text;
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"predeal north SAK\npredeal south SA\n", {}, 2, "the ace of spades is predealt to north and to south"},
      {"predeal north SAKQJT98765432, HA\n", {}, 2, "more than 13 cards are predealt to north: a hand holds 13"},
      {"predeal west SA\n", {"-2"}, 2, "-2 deals every deal again with East and West swapped, which would move the cards predealt to west"},
      {"predeal south SA\n", {"-3"}, 2, "which would move the cards predealt to south"},
      {"predeal south SAKQ\ncondition spades(south) < 3\n", {"--seed", "1"}, 1,
       "no deal met the condition in the first 1000000 deals dealt (an acceptance rate below 1 in 1000000)"},
      {"generate 5000\npredeal south SAKQ\ncondition spades(south) < 3\n", {}, 1,
       "no deal met the condition in the 5000 deals that generate allows"},
      {"produce 1\n", {"--append"}, 2, "--append goes with --keep FILE"},
      {"produce 1\n", {"--keep", existing.string()}, 1, "already exists; add --append to continue it or --force to overwrite it"},
      {"produce 1\n", {"--keep", (scratch.path() / "deals.txt").string()}, 1, "a library's name ends in .bin, .asc, .zrd or .pbn"},
      {"produce 1\n", {"--threads", "0"}, 2, "--threads takes a whole number from 1 to 256"},
      {"produce 1\n", {"--keep", "k.bin", "--append", "--force"}, 2, "--force after --append: give --append or --force once"},
      {"produce 1\n", {"-2", "-3"}, 2, "-3 after -2: give -0 or -2 or -3 once"},
      {"condition hcp(north) >\n", {}, 2, "f.dl:2:1: expected a number"},
  };
  const fs::path file = scratch.path() / "f.dl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(file, c.text);
    const ToolRun run = Simulate(file, c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_EQ(Simulate(scratch.path() / "missing.dl").status, 1);
  // A build without DDS deals and judges, and refuses only what needs tricks.
  if (!HasDds()) {
    WriteBytes(file, "produce 2\naction average tricks(north, notrump)\n");
    const ToolRun run = Simulate(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("this build has no DDS solver"), std::string::npos) << run.output;
    WriteBytes(file, "produce 2\naction printoneline\n");
    EXPECT_EQ(Simulate(file).status, 0);
  }
}

void WaitForRecords(const fs::path& file, uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto size = fs::file_size(file, error);
    if (!error && size >= bytes) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Ctrl-C prints the results of the deals produced so far and the command that
// continues; a kill leaves whole records (but a torn last one, which the continuation
// cuts off). Either way the continued run ends with the output and the library of one
// run.
TEST(KestroSimulate, AStoppedOrKilledRunContinuesToTheResultsOfOneRun) {
  if (!HasDds()) GTEST_SKIP() << "this build has no DDS";
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "nt.dl";
  WriteBytes(file, "condition hcp(north) + hcp(south) >= 23\n"
                   "action average tricks(north, notrump), frequency (tricks(south, spades), 3, 12)\n");
  const std::vector<std::string> common = {kSimulate, file.string(), "--seed", "9", "--deals", "40", "--threads", "2"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> words = common;
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  const fs::path whole = scratch.path() / "whole.bin";
  std::string referenceCommand;
  for (const std::string& word : with({"--keep", whole.string()})) referenceCommand += ShellQuote(word) + " ";
  const ToolRun reference = OutputOf(referenceCommand);
  ASSERT_EQ(reference.status, 0) << reference.output;

  for (const int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(signal);
    const fs::path kept = scratch.path() / ("part" + std::to_string(signal) + ".bin");
    const fs::path log = scratch.path() / "log.txt";
    const pid_t child = kestro_test::StartInBackground(with({"--keep", kept.string()}), log.string());
    ASSERT_GT(child, 0);
    WaitForRecords(kept, 3 * 26);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string output = ReadBytes(log);
    std::string command = ShellQuote(kSimulate) + " " + ShellQuote(file.string()) +
                          " --seed 9 --deals 40 --threads 2 --keep " + ShellQuote(kept.string()) + " --append";
    if (signal == SIGINT) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_NE(output.find("interrupted after "), std::string::npos) << output;
      EXPECT_NE(output.find("the figures above are of the "), std::string::npos) << output;
      EXPECT_EQ(fs::file_size(kept) % 26, 0u);
      const std::string marker = "To continue: ";
      ASSERT_NE(output.find(marker), std::string::npos) << output;
      const size_t at = output.find(marker) + marker.size();
      command = output.substr(at, output.find('\n', at) - at);
      EXPECT_NE(command.find("--append"), std::string::npos);
    } else {
      // As if the kill had come in the middle of a write.
      WriteBytes(kept, ReadBytes(kept) + std::string(11, 'x'));
    }
    const ToolRun continued = OutputOf(command);
    ASSERT_EQ(continued.status, 0) << command;
    EXPECT_EQ(ReadBytes(kept), ReadBytes(whole));
    EXPECT_EQ(WithoutTime(continued.output), WithoutTime(reference.output));
  }
  // A kept library of another seed is refused, and nothing is added to it.
  const std::string before = ReadBytes(whole);
  const ToolRun other = RunWords({kSimulate, file.string(), "--seed", "10", "--deals", "41", "--keep", whole.string(), "--append"});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.output.find("was not kept by"), std::string::npos) << other.output;
  EXPECT_EQ(ReadBytes(whole), before);
}

// A PBN library is made in one run: a stopped run keeping one offers no command that
// --append would refuse. (Needs no solving, so it runs without DDS as well.)
TEST(KestroSimulate, AStoppedRunKeepingPbnSaysItCannotBeContinued) {
  kestro_test::ScratchDir scratch;
  const fs::path file = scratch.path() / "never.dl", kept = scratch.path() / "kept.pbn";
  WriteBytes(file, "generate 1000000000000\ncondition hcp(north) > 37\naction printoneline\n");
  const fs::path log = scratch.path() / "log.txt";
  const pid_t child = kestro_test::StartInBackground({kSimulate, file.string(), "--keep", kept.string()}, log.string());
  ASSERT_GT(child, 0);
  WaitForRecords(kept, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string output = ReadBytes(log);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find("interrupted after "), std::string::npos) << output;
  EXPECT_NE(output.find("kept.pbn holds 0 deals, whole; a PBN library is made in one run and cannot be continued"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("To continue"), std::string::npos) << output;
}

}  // namespace
