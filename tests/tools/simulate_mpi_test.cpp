// kestro-simulate as an MPI job of three processes on this machine: the output and the
// kept library of one process with the same seed, byte for byte; a killed process (a
// solver, or rank 0 itself) leaves whole records, and the run continued with --append
// under MPI ends with the output and library of one run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/tools/mpi_ranks.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::ShellQuote;
using kestro_test::WriteBytes;

// Runs kestro-simulate once as a single process and again under mpiexec, then compares the printed
// output and the kept library. The fixture writes one deal file into a scratch folder, and both
// kinds of run take their words from the same argument builder, so the launcher and the thread
// count are what differ. The second test starts the job in the background instead, watches the
// library grow, kills one rank and continues the run on the file left behind.
const fs::path kBinDir = KESTRO_BIN_DIR;
const std::string kSimulate = (kBinDir / "kestro-simulate").string();
const std::string kMpiexec = KESTRO_MPIEXEC;

// The output without the time taken.
std::string WithoutTime(const std::string& output) {
  // Cuts everything from the time onwards, so text printed after it is not compared either.
  const size_t at = output.find("Time needed");
  return at == std::string::npos ? output : output.substr(0, at);
}

// Each word ends with a space, so a caller can append a redirect directly.
std::string Words(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& word : words) command += ShellQuote(word) + " ";
  return command;
}

class SimulateMpi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kMpiexec.empty() || !fs::exists(kBinDir / "kestro-simulate-mpi")) GTEST_SKIP() << "built without MPI";
    if (RunCommandLine(ShellQuote(kSimulate) + " --version").output.find("(DDS ") == std::string::npos)
      GTEST_SKIP() << "this build has no DDS";
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    // South's thirteen cards are fixed, and tricks() makes the run need a solver. The number of
    // deals is left to --deals.
    WriteBytes(file(), "predeal south SAQ542, HKJ87, D32, CAK\n"
                       "condition hcp(north) >= 8 && hearts(north) >= 3\n"
                       "action average \"4H\" tricks(south, hearts) >= 10, frequency (tricks(south, notrump), 5, 13),\n"
                       "  printoneline tricks(north, hearts)\n");
  }
  fs::path file() const { return scratch_.path() / "hold.dl"; }
  std::vector<std::string> Arguments(const fs::path& kept, const std::string& deals) const {
    return {file().string(), "--seed", "21", "--deals", deals, "--keep", kept.string()};
  }
  std::vector<std::string> Mpi(int processes, std::vector<std::string> arguments) const {
    // --oversubscribe lets Open MPI start more processes than the machine has slots, so three
    // ranks also run on a small one.
    std::vector<std::string> words = {kMpiexec, "-np", std::to_string(processes), "--oversubscribe", kSimulate};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"--threads", "1"});
    return words;
  }
  // One process's output and library.
  void Reference(const std::string& deals, std::string& output, std::string& library) {
    // The deal count is in the name, so references of different lengths do not share a file.
    const fs::path kept = scratch_.path() / ("one" + deals + ".bin");
    std::vector<std::string> words = {kSimulate};
    for (const std::string& word : Arguments(kept, deals)) words.push_back(word);
    // The redirect sits inside the subshell, where one added after the closing parenthesis cannot
    // undo it.
    const kestro_test::ToolRun run = RunCommandLine("(" + Words(words) + "2>/dev/null)");
    // A failure here leaves only this helper. The caller goes on with empty strings, and its own
    // size checks stop it.
    ASSERT_EQ(run.status, 0);
    output = run.output;
    library = ReadBytes(kept);
  }
  kestro_test::ScratchDir scratch_;
};

TEST_F(SimulateMpi, ThreeProcessesGiveTheOutputAndLibraryOfOne) {
  std::string output, library;
  Reference("30", output, library);
  // A record takes 26 bytes, so 30 deals make 780.
  ASSERT_EQ(library.size(), 30u * 26);
  const fs::path kept = scratch_.path() / "three.bin";
  const kestro_test::ToolRun run = RunCommandLine("(" + Words(Mpi(3, Arguments(kept, "30"))) + "2>/dev/null)");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(WithoutTime(run.output), WithoutTime(output));
  EXPECT_EQ(ReadBytes(kept), library);
  const kestro_test::ToolRun said = RunCommandLine(Words(Mpi(2, Arguments(scratch_.path() / "two.bin", "6"))));
  EXPECT_NE(said.output.find("in 2 processes"), std::string::npos) << said.output;
}

TEST_F(SimulateMpi, AKilledProcessLeavesWholeRecordsAndAppendFinishesAsOneRun) {
  std::string output, library;
  Reference("60", output, library);
  for (const int victim : {1, 0}) {
    SCOPED_TRACE("killed rank " + std::to_string(victim));
    const fs::path kept = scratch_.path() / ("killed" + std::to_string(victim) + ".bin");
    const fs::path log = scratch_.path() / "log.txt";
    const pid_t launcher = kestro_test::StartInBackground(Mpi(3, Arguments(kept, "60")), log.string());
    ASSERT_GT(launcher, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Until the file exists its size cannot be read; that counts as 0 and the wait goes on.
    const auto written = [&] {
      std::error_code error;
      const auto size = fs::file_size(kept, error);
      return error ? 0 : size;
    };
    // Eight records, 208 bytes, show that work was saved while most of the 60 deals are still to
    // come.
    while (written() < 26 * 8 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<pid_t> ranks = kestro_test::RanksOf(launcher, 3);
    // Must precede the kill: a pid of 0 would send SIGKILL to the test's own process group.
    ASSERT_NE(ranks[static_cast<size_t>(victim)], 0);
    kill(ranks[static_cast<size_t>(victim)], SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string said = ReadBytes(log);
    const std::string part = ReadBytes(kept);
    ASSERT_GE(part.size(), 8u * 26) << said;
    // A run that finished before the kill would prove nothing about continuing.
    ASSERT_LT(part.size(), library.size()) << said;
    // Compares whole records only, as a killed rank 0 may leave a torn one: 215 bytes would be cut
    // to 208.
    EXPECT_EQ(part.substr(0, part.size() / 26 * 26), library.substr(0, part.size() / 26 * 26));
    if (victim != 0) {
      // Rank 0 lived: whole records, and the command that continues.
      EXPECT_EQ(part.size() % 26, 0u);
      EXPECT_NE(said.find("To continue: "), std::string::npos) << said;
    }
    // As if rank 0 had been stopped in the middle of a write.
    WriteBytes(kept, part + std::string(5, 'x'));
    // --deals stays 60 as the total: the finished library must be 1560 bytes, with the five stray
    // bytes gone.
    std::vector<std::string> again = Arguments(kept, "60");
    again.push_back("--append");
    const kestro_test::ToolRun continued = RunCommandLine("(" + Words(Mpi(3, again)) + "2>/dev/null)");
    ASSERT_EQ(continued.status, 0) << continued.output;
    EXPECT_EQ(ReadBytes(kept), library);
    // The averages and frequencies must cover all 60 deals, including those already in the file
    // before the restart.
    EXPECT_EQ(WithoutTime(continued.output), WithoutTime(output));
    // Continued once more, the library holds the whole run: its deals alone, taken back.
    const kestro_test::ToolRun whole = RunCommandLine("(" + Words(Mpi(3, again)) + "2>/dev/null)");
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_EQ(ReadBytes(kept), library);
    EXPECT_EQ(WithoutTime(whole.output), WithoutTime(output));
  }
}

}  // namespace
