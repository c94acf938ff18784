// kestro-makelib as an MPI job of three processes on this machine: the same library,
// byte for byte, as one process makes with the same seed; a process killed in the
// middle leaves whole records, and --append under MPI finishes the library.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include "base/usable_processors.h"
#include "tests/support/test_files.h"
#include "tests/tools/mpi_ranks.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ShellQuote;
using kestro_test::ReadBytes;

const fs::path kBinDir = KESTRO_BIN_DIR;
const fs::path kSlurmScript = fs::path(KESTRO_TEST_DATA) / ".." / ".." / "scripts" / "slurm_makelib.sh";
const std::string kMakelib = (kBinDir / "kestro-makelib").string();
const std::string kMpiexec = KESTRO_MPIEXEC;
constexpr int kDeals = 48;
constexpr char kSeed[] = "11";

using Result = kestro_test::ToolRun;

using kestro_test::RunWords;

std::vector<std::string> Mpi(int processes, std::vector<std::string> arguments) {
  std::vector<std::string> words = {kMpiexec, "-np", std::to_string(processes), "--oversubscribe", kMakelib};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

std::vector<std::string> MakeArguments(const fs::path& folder, const std::string& threads) {
  return {"--deals", std::to_string(kDeals), "--seed", kSeed, "--form", "both", "--folder", folder.string(), "--threads", threads};
}

fs::path WorkFolder(const std::string& name) {
  const fs::path folder = kBinDir.parent_path() / "makelib_mpi_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

class MakelibMpi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (kMpiexec.empty() || !fs::exists(kMakelib)) return;
    // Open MPI refuses to start as root without these.
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    // Each test runs in a process of its own, often side by side: a folder each.
    const fs::path folder = WorkFolder("single-" + std::to_string(::getpid()));
    std::vector<std::string> words = {kMakelib};
    for (const std::string& argument : MakeArguments(folder, "3")) words.push_back(argument);
    const Result made = RunWords(words);
    ASSERT_EQ(made.status, 0) << made.output;
    binary_ = ReadBytes(folder / "Library.bin");
    text_ = ReadBytes(folder / "Library.asc");
  }
  void SetUp() override {
    if (kMpiexec.empty()) GTEST_SKIP() << "built without MPI";
    if (!fs::exists(kMakelib)) GTEST_SKIP() << kMakelib << " was not built";
    ASSERT_EQ(binary_.size(), static_cast<size_t>(26 * kDeals));
  }

  static std::string binary_, text_;
};
std::string MakelibMpi::binary_, MakelibMpi::text_;

TEST_F(MakelibMpi, ThreeProcessesMakeTheBytesOfOne) {
  const fs::path folder = WorkFolder("three");
  const Result made = RunWords(Mpi(3, MakeArguments(folder, "1")));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("made deals 1 to 48 (48 deals)"), std::string::npos) << made.output;
  EXPECT_NE(made.output.find("in 3 processes"), std::string::npos) << made.output;
  EXPECT_EQ(ReadBytes(folder / "Library.bin"), binary_);
  EXPECT_EQ(ReadBytes(folder / "Library.asc"), text_);

  // A part made with --first under MPI is the same part of the whole, and --verify
  // under MPI checks it once.
  const fs::path part = WorkFolder("part");
  const Result partMade = RunWords(Mpi(2, {"--deals", "13", "--first", "30", "--seed", kSeed, "--folder", part.string(), "--threads", "1"}));
  ASSERT_EQ(partMade.status, 0) << partMade.output;
  EXPECT_EQ(ReadBytes(part / "Library.bin"), binary_.substr(29 * 26, 13 * 26));
  const Result verified = RunWords(Mpi(2, {"--verify", "--folder", part.string(), "--sample", "4", "--threads", "1"}));
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("verified 4 of 13 records"), std::string::npos) << verified.output;
}

// Each form alone, written by rank 0 from the results of three processes: the file of one
// process. The binary and text records are those of the suite's library (deal i depends
// only on the seed and i); .zrd and PBN are compared with a run of one process, and a
// .zrd cut off in the middle of a record is finished by --append under MPI.
// mpirun binds each of two processes to one core: each then solves on that core alone
// and the run says how to unbind; unbound, the two share the processors between them.
TEST_F(MakelibMpi, TwoProcessesOfOneMachineShareItsProcessors) {
  for (const bool unbound : {false, true}) {
    SCOPED_TRACE(unbound ? "--bind-to none" : "bound by mpirun");
    const fs::path folder = WorkFolder(std::string("share-") + (unbound ? "unbound-" : "bound-") +
                                       std::to_string(::getpid()));
    std::vector<std::string> words = {kMpiexec, "-np", "2"};
    if (unbound) words.insert(words.end(), {"--bind-to", "none"});
    words.push_back(kMakelib);
    for (const std::string& argument :
         {std::string("--deals"), std::to_string(kDeals), std::string("--seed"), std::string(kSeed), std::string("--form"),
          std::string("both"), std::string("--folder"), folder.string()})
      words.push_back(argument);
    const Result made = RunWords(words);
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(ReadBytes(folder / "Library.bin") == binary_);
    const bool advised = made.output.find("start mpirun with --bind-to none") != std::string::npos;
    if (unbound) {
      EXPECT_FALSE(advised) << made.output;
      const std::string all = std::to_string(kestro::UsableProcessors());
      EXPECT_NE(made.output.find("with " + all + " DDS threads in 2 processes"), std::string::npos) << made.output;
    } else if (kestro::UsableProcessors() > 2) {
      EXPECT_TRUE(advised) << made.output;
      EXPECT_NE(made.output.find("with 2 DDS threads in 2 processes"), std::string::npos) << made.output;
    }
  }
}

TEST_F(MakelibMpi, EveryFormIsTheFileOfOneProcess) {
  constexpr int kFormDeals = 16;
  const auto arguments = [&](const std::string& form, const fs::path& folder, const std::string& threads) {
    return std::vector<std::string>{"--deals", std::to_string(kFormDeals), "--seed", kSeed, "--form", form,
                                    "--folder", folder.string(), "--threads", threads};
  };
  struct Case {
    std::string form, file;
    int recordLength;  // 0 for PBN, whose boards differ in length
  };
  for (const Case& c : {Case{"bin", "Library.bin", 26}, Case{"asc", "Library.asc", 89}, Case{"zrd", "Library.zrd", 23},
                        Case{"pbn", "Library.pbn", 0}}) {
    SCOPED_TRACE("--form " + c.form);
    std::string expected;
    if (c.form == "bin") {
      expected = binary_.substr(0, 26 * kFormDeals);
    } else if (c.form == "asc") {
      expected = text_.substr(0, 89 * kFormDeals);
    } else {
      const fs::path single = WorkFolder(c.form + "-single");
      std::vector<std::string> words = {kMakelib};
      for (const std::string& argument : arguments(c.form, single, "3")) words.push_back(argument);
      const Result made = RunWords(words);
      ASSERT_EQ(made.status, 0) << made.output;
      expected = ReadBytes(single / c.file);
      ASSERT_FALSE(expected.empty());
    }
    const fs::path folder = WorkFolder(c.form + "-three");
    const Result made = RunWords(Mpi(3, arguments(c.form, folder, "1")));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("in 3 processes"), std::string::npos) << made.output;
    EXPECT_EQ(ReadBytes(folder / c.file), expected);
    const std::vector<std::string> others = {"Library.bin", "Library.asc", "Library.zrd", "Library.pbn"};
    for (const std::string& other : others) {
      if (other == c.file) continue;
      EXPECT_FALSE(fs::exists(folder / other)) << other;
    }
    // The other fixed-length forms continue under MPI in the killed-process test.
    if (c.form != "zrd") continue;

    fs::resize_file(folder / c.file, static_cast<uintmax_t>(5 * c.recordLength + 9));
    std::vector<std::string> again = arguments(c.form, folder, "1");
    again.push_back("--append");
    const Result continued = RunWords(Mpi(3, again));
    ASSERT_EQ(continued.status, 0) << continued.output;
    EXPECT_NE(continued.output.find("made deals 6 to 16 (11 deals)"), std::string::npos) << continued.output;
    EXPECT_EQ(ReadBytes(folder / c.file), expected);
  }
}

// A lost process (here killed with SIGKILL, as when its node goes down) ends the run
// with whole records in both forms; --append under MPI, even after a torn record, then
// makes the library of one process. Rank 1 is a solver, rank 0 the writer.
TEST_F(MakelibMpi, AKilledProcessLeavesWholeRecordsAndAppendFinishes) {
  for (const int victim : {1, 0}) {
    SCOPED_TRACE("killed rank " + std::to_string(victim));
    const fs::path folder = WorkFolder("killed" + std::to_string(victim));
    const fs::path log = folder.parent_path() / ("killed" + std::to_string(victim) + ".log");
    const pid_t launcher = kestro_test::StartInBackground(Mpi(3, MakeArguments(folder, "1")), log.string());
    ASSERT_GT(launcher, 0);

    // Kill once a few chunks are on disk, long before the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const auto written = [&] {
      std::error_code error;
      const auto size = fs::file_size(folder / "Library.bin", error);
      return error ? 0 : size;
    };
    while (written() < 26 * 12 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<pid_t> ranks = kestro_test::RanksOf(launcher, 3);
    ASSERT_NE(ranks[static_cast<size_t>(victim)], 0);
    kill(ranks[static_cast<size_t>(victim)], SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string output = ReadBytes(log);

    std::string binary = ReadBytes(folder / "Library.bin"), text = ReadBytes(folder / "Library.asc");
    const size_t whole = binary.size() / 26;
    ASSERT_GE(whole, 12u) << output;
    ASSERT_LT(whole, static_cast<size_t>(kDeals)) << output;
    EXPECT_EQ(binary, binary_.substr(0, binary.size())) << output;
    EXPECT_EQ(text, text_.substr(0, text.size())) << output;
    if (victim != 0) {
      // The writer lived: whole records only, the forms in step, and the command that continues.
      EXPECT_EQ(binary.size() % 26, 0u);
      EXPECT_EQ(text.size(), whole * 89);
      EXPECT_NE(output.find("To continue: "), std::string::npos) << output;
      EXPECT_NE(output.find("--append"), std::string::npos) << output;
      // Three processes on one machine are one process's work: no one process's --threads.
      const std::string line = output.substr(output.find("To continue: "));
      EXPECT_EQ(line.substr(0, line.find('\n')).find("--threads"), std::string::npos) << output;
    }

    // As if the writer had stopped in the middle of a write.
    std::ofstream(folder / "Library.bin", std::ios::binary | std::ios::app) << std::string(7, '\x55');
    std::vector<std::string> again = MakeArguments(folder, "1");
    again.push_back("--append");
    const Result continued = RunWords(Mpi(3, again));
    ASSERT_EQ(continued.status, 0) << continued.output;
    EXPECT_EQ(ReadBytes(folder / "Library.bin"), binary_);
    EXPECT_EQ(ReadBytes(folder / "Library.asc"), text_);
  }
}

// The example Slurm batch script, with a stand-in for srun that records how it was
// asked to start the tasks and starts them with mpirun: one task per node, the DDS
// threads from the allocation, and the library of one process.
TEST_F(MakelibMpi, TheSlurmScriptStartsOneTaskPerNodeWithTheAllocatedThreads) {
  const fs::path folder = WorkFolder("slurm");
  const fs::path fakeBin = folder / "fakebin";
  fs::create_directories(fakeBin);
  {
    std::ofstream srun(fakeBin / "srun");
    srun << "#!/bin/bash\n"
            "echo \"$@\" > \"$(dirname \"$0\")/srun-arguments\"\n"
            "while [[ $1 == --* ]]; do shift; done\n"
            "exec " << ShellQuote(kMpiexec) << " -np \"$SLURM_JOB_NUM_NODES\" --oversubscribe \"$@\"\n";
  }
  fs::permissions(fakeBin / "srun", fs::perms::owner_all);
  const std::string command = "PATH=" + ShellQuote(fakeBin.string()) + ":\"$PATH\" SLURM_JOB_NUM_NODES=2 SLURM_CPUS_PER_TASK=1 " +
                              "KESTRO_MAKELIB=" + ShellQuote(kMakelib) + " bash " + ShellQuote(kSlurmScript.string()) + " 12 " +
                              kSeed + " " + ShellQuote((folder / "lib").string()) + " --form both 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  ASSERT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("in 2 processes"), std::string::npos) << output;
  const std::string asked = ReadBytes(fakeBin / "srun-arguments");
  for (const char* expected : {"--mpi=pmix", "--nodes=2", "--ntasks=2", "--cpus-per-task=1", "--threads 1", "--form both"})
    EXPECT_NE(asked.find(expected), std::string::npos) << expected << " in " << asked;
  EXPECT_EQ(ReadBytes(folder / "lib" / "Library.bin"), binary_.substr(0, 12 * 26));
  EXPECT_EQ(ReadBytes(folder / "lib" / "Library.asc"), text_.substr(0, 12 * 89));
}

}  // namespace
