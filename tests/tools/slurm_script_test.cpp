// The example Slurm batch script when its step ends unfinished: stand-ins for sbatch,
// srun and mpirun start the tasks on this machine with Open MPI, and one task is killed
// with SIGKILL (rank 0, the writer, too). The script then prints the command that
// continues the run, with the settings of the job, and that command alone, run through
// the stand-in sbatch, finishes the library of one process byte for byte. The stand-in
// srun can also be Debian's without libpmix-dev, whose PMIx plugin cannot load: the
// script's default then starts the tasks with mpirun, and a run that never started
// prints no continuation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_files.h"
#include "tests/tools/run_tool.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::ShellQuote;

const fs::path kBinDir = KESTRO_BIN_DIR;
const fs::path kScript = fs::path(KESTRO_TEST_DATA) / ".." / ".." / "scripts" / "slurm_makelib.sh";
const std::string kMakelib = (kBinDir / "kestro-makelib").string();
const std::string kMpiexec = KESTRO_MPIEXEC;
constexpr int kDeals = 40;

fs::path Folder(const std::string& name) {
  const fs::path folder = kBinDir.parent_path() / "slurm_script_test" / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path) << "#!/bin/bash\n" << text;
  fs::permissions(path, fs::perms::owner_all);
}

enum class Pmix { kLoads, kCannotLoad };

// sbatch runs the script at once with the job's shape in Slurm's variables; srun and
// mpirun start the tasks with Open MPI, each through `task`, which kills rank
// $KILL_RANK with SIGKILL once $KILL_FILE holds $KILL_BYTES bytes. An srun whose PMIx
// cannot load fails as Debian 12's does when libpmix-dev is missing.
fs::path StandIns(const fs::path& folder, Pmix pmix = Pmix::kLoads) {
  const fs::path bin = folder / "fakebin";
  fs::create_directories(bin);
  WriteScript(bin / "sbatch",
              "while [[ $1 == --* ]]; do\n"
              "  case $1 in\n"
              "    --nodes=*) export SLURM_JOB_NUM_NODES=${1#*=} ;;\n"
              "    --ntasks=*) export SLURM_NTASKS=${1#*=} ;;\n"
              "    --cpus-per-task=*) export SLURM_CPUS_PER_TASK=${1#*=} ;;\n"
              "    --partition=*) export SLURM_JOB_PARTITION=${1#*=} ;;\n"
              "  esac\n"
              "  shift\n"
              "done\n"
              "exec bash \"$@\"\n");
  const std::string noPmix =
      "if [[ \" $* \" == *\" --mpi=pmix \"* ]]; then\n"
      "  echo 'srun: error:  mpi/pmix_v4: init: (null) [0]: mpi_pmix.c:193: pmi/pmix: can not load PMIx library' >&2\n"
      "  echo \"srun: error: Couldn't load specified plugin name for mpi/pmix: Plugin init() callback failed\" >&2\n"
      "  echo 'srun: error: MPI: Cannot create context for mpi/pmix' >&2\n"
      "  echo 'srun: error: MPI: Unable to load any plugin' >&2\n"
      "  echo \"srun: error: Invalid MPI type 'pmix', --mpi=list for acceptable types\" >&2\n"
      "  exit 1\n"
      "fi\n";
  WriteScript(bin / "srun",
              (pmix == Pmix::kCannotLoad ? noPmix : std::string()) +
              "echo \"$@\" > \"$(dirname \"$0\")/srun-arguments\"\n"
              "tasks=1\n"
              "while [[ $1 == --* ]]; do [[ $1 == --ntasks=* ]] && tasks=${1#*=}; shift; done\n"
              "exec " + ShellQuote(kMpiexec) + " -np \"$tasks\" --oversubscribe \"$(dirname \"$0\")/task\" \"$@\"\n");
  WriteScript(bin / "mpirun",
              "options=()\n"
              "while [[ $1 == -* ]]; do options+=(\"$1\" \"$2\"); shift 2; done\n"
              "exec " + ShellQuote(kMpiexec) + " \"${options[@]}\" --oversubscribe \"$(dirname \"$0\")/task\" \"$@\"\n");
  WriteScript(bin / "task",
              "if [ -n \"${KILL_RANK:-}\" ] && [ \"$OMPI_COMM_WORLD_RANK\" = \"$KILL_RANK\" ]; then\n"
              "  (while kill -0 $$ 2> /dev/null; do\n"
              "     if [ \"$(stat -c %s \"$KILL_FILE\" 2> /dev/null || echo 0)\" -ge \"$KILL_BYTES\" ]; then\n"
              "       kill -KILL $$ 2> /dev/null\n"
              "       break\n"
              "     fi\n"
              "     sleep 0.02\n"
              "   done) > /dev/null 2>&1 &\n"
              "fi\n"
              "exec \"$@\"\n");
  return bin;
}

class SlurmScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (kMpiexec.empty() || !fs::exists(kMakelib)) return;
    // Open MPI refuses to start as root without these.
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    const fs::path folder = Folder("single");
    const auto made = RunCommandLine(ShellQuote(kMakelib) + " --deals " + std::to_string(kDeals) +
                                     " --seed 11 --form both --threads 2 --folder " + ShellQuote(folder.string()));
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
std::string SlurmScript::binary_, SlurmScript::text_;

TEST_F(SlurmScript, AKilledTaskLeavesTheCommandThatContinuesTheRun) {
  struct Case {
    const char* launch;  // KESTRO_LAUNCH; empty: the script's default
    Pmix pmix;
    int killed;
    const char* partition;  // the job's, from sbatch; empty: none named
    const char* carried;    // what the continuation sets before sbatch, besides KESTRO_MAKELIB
  };
  const Case cases[] = {
      {"", Pmix::kLoads, 0, "", ""},
      {"srun", Pmix::kLoads, 1, "", "KESTRO_LAUNCH=srun "},
      {"mpirun", Pmix::kLoads, 0, "", "KESTRO_LAUNCH=mpirun "},
      // Debian's srun without libpmix-dev: the default starts the tasks with mpirun, and
      // the continuation says so, lest it try srun again.
      {"", Pmix::kCannotLoad, 1, "short", "KESTRO_LAUNCH=mpirun "},
  };
  for (const Case& c : cases) {
    const std::string launch = *c.launch ? c.launch : "default";
    SCOPED_TRACE(launch + (c.pmix == Pmix::kLoads ? "" : ", no PMIx") + ", rank " + std::to_string(c.killed) + " killed");
    const fs::path folder = Folder(launch + std::to_string(static_cast<int>(c.pmix)) + std::to_string(c.killed));
    const fs::path bin = StandIns(folder, c.pmix);
    const fs::path library = folder / "lib";
    const std::string path = "PATH=" + ShellQuote(bin.string()) + ":\"$PATH\"";
    std::string environment = path + " KESTRO_MAKELIB=" + ShellQuote(kMakelib);
    if (*c.launch) environment += std::string(" KESTRO_LAUNCH=") + c.launch;
    const std::string killing = " KILL_RANK=" + std::to_string(c.killed) + " KILL_FILE=" +
                                ShellQuote((library / "Library.bin").string()) + " KILL_BYTES=" + std::to_string(26 * 8);
    const std::string partition = *c.partition ? std::string("--partition=") + c.partition + " " : "";
    // The shape that a fixed one task per node used to refuse: two tasks on one node.
    const auto cut = RunCommandLine(environment + killing + " sbatch " + partition + "--nodes=1 --ntasks=2 --cpus-per-task=1 " +
                                    ShellQuote(kScript.string()) + " " + std::to_string(kDeals) + " 11 " +
                                    ShellQuote(library.string()) + " --form both --force");
    ASSERT_NE(cut.status, 0) << cut.output;
    const std::string binary = ReadBytes(library / "Library.bin");
    ASSERT_GE(binary.size(), 26u * 8) << cut.output;
    ASSERT_LT(binary.size(), 26u * kDeals) << cut.output;
    EXPECT_EQ(binary, binary_.substr(0, binary.size()));
    const bool fellBack = cut.output.find("srun cannot load its PMIx library") != std::string::npos;
    EXPECT_EQ(fellBack, c.pmix == Pmix::kCannotLoad) << cut.output;

    const std::string key = "slurm_makelib.sh: To continue: ";
    const size_t at = cut.output.find(key);
    ASSERT_NE(at, std::string::npos) << cut.output;
    const std::string command = cut.output.substr(at + key.size(), cut.output.find('\n', at) - at - key.size());
    EXPECT_EQ(command.rfind(std::string(c.carried) + "KESTRO_MAKELIB=", 0), 0u) << command;
    EXPECT_NE(command.find(" sbatch " + partition + "--nodes=1 --ntasks=2 --cpus-per-task=1 "), std::string::npos) << command;
    EXPECT_NE(command.find(" --form both --append"), std::string::npos) << command;
    EXPECT_EQ(command.find("--force"), std::string::npos) << command;
    EXPECT_NE(cut.output.find("unfinished (status "), std::string::npos) << cut.output;
    if (c.pmix == Pmix::kLoads && launch != "mpirun") {
      const std::string asked = ReadBytes(bin / "srun-arguments");
      for (const char* expected : {"--mpi=pmix", "--nodes=1", "--ntasks=2", "--cpus-per-task=1", "--threads 1"})
        EXPECT_NE(asked.find(expected), std::string::npos) << expected << " in " << asked;
    }

    // The printed command, as it stands and with no setting of this job's around it,
    // finishes the library of one process.
    const auto continued = RunCommandLine(path + " " + command);
    ASSERT_EQ(continued.status, 0) << continued.output;
    EXPECT_EQ(continued.output.find("To continue"), std::string::npos) << continued.output;
    EXPECT_EQ(continued.output.find("srun cannot load"), std::string::npos) << continued.output;
    EXPECT_EQ(ReadBytes(library / "Library.bin"), binary_);
    EXPECT_EQ(ReadBytes(library / "Library.asc"), text_);
  }
}

// srun asked for by name, on Debian's Slurm without libpmix-dev: no task starts, and a
// run that wrote nothing has nothing to continue.
TEST_F(SlurmScript, ARunThatNeverStartedPrintsNoContinuation) {
  const fs::path folder = Folder("never");
  const fs::path bin = StandIns(folder, Pmix::kCannotLoad);
  const fs::path library = folder / "lib";
  const auto failed = RunCommandLine("PATH=" + ShellQuote(bin.string()) + ":\"$PATH\" KESTRO_MAKELIB=" + ShellQuote(kMakelib) +
                                     " KESTRO_LAUNCH=srun sbatch --nodes=1 " + ShellQuote(kScript.string()) + " 4 11 " +
                                     ShellQuote(library.string()));
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("can not load PMIx library"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("slurm_makelib.sh: the run did not start (status 1): nothing in "), std::string::npos)
      << failed.output;
  EXPECT_EQ(failed.output.find("To continue"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find("unfinished"), std::string::npos) << failed.output;
  EXPECT_FALSE(fs::exists(library));
}

// A command line the program refuses is not a run to continue.
TEST_F(SlurmScript, ARefusedCommandLinePrintsNoContinuation) {
  const fs::path folder = Folder("refused");
  const fs::path bin = StandIns(folder);
  const auto refused = RunCommandLine("PATH=" + ShellQuote(bin.string()) + ":\"$PATH\" KESTRO_MAKELIB=" + ShellQuote(kMakelib) +
                                      " sbatch --nodes=1 " + ShellQuote(kScript.string()) + " 4 11 " +
                                      ShellQuote((folder / "lib").string()) + " --form nonsense");
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_EQ(refused.output.find("To continue"), std::string::npos) << refused.output;
}

}  // namespace
