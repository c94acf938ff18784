// Programs meeting in one program folder: a scan stopped (SIGSTOP) keeps every other
// writer and reader out, or makes them wait with --wait; a kill while results are moved
// aside or brought back is finished by the next start; a set-aside that cannot make
// its folder stops the run; --form asc counts the text form; temporary files a killed
// program left are cleared at the next start; a comparison of part of the library says
// so of the tallies it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "files/folder_lock.h"
#include "scan/cache.h"
#include "scan/results_origin.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"
#include "tests/tools/run_tool.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kestro_test::FileNames;
using kestro_test::InstallLibrary;
using kestro_test::InstallRepeatedLibrary;
using kestro_test::ReadBytes;
using kestro_test::RunCommandLine;
using kestro_test::ScratchDir;
using kestro_test::ShellQuote;
using kestro_test::SplitCrLf;
using kestro_test::ToolRun;
using kestro_test::WriteBytes;

std::string Tool(const std::string& name) { return std::string(KESTRO_BIN_DIR) + "/" + name; }

// The command line of a tool, its words quoted, with environment settings before it.
// With settings, the tests' build of the tool, which takes faults of the moves of results
// from KESTRO_TEST_MOVE_FAULT (tests/support/move_faults_for_tests.cpp).
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& environment = "") {
  std::string command = environment.empty() ? "" : environment + " ";
  command += ShellQuote(environment.empty() ? Tool(tool) : std::string(KESTRO_TEST_BIN_DIR) + "/" + tool);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  return RunCommandLine(command + " </dev/null");
}

// A tool started in the background, its output in a file.
pid_t Spawn(const std::string& tool, const std::vector<std::string>& arguments, const fs::path& output) {
  const std::string program = Tool(tool);
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FirstLine(const fs::path& path) { return SplitCrLf(ReadBytes(path))[0]; }

// The folder's sample library, twice over: a library scan long enough to be caught.
void InstallLongLibrary(const fs::path& folder) {
  const std::string sample = ReadBytes(fs::path(KESTRO_TEST_DATA) / "../../sample/Library.bin");
  WriteBytes(folder / "Library.bin", sample + sample);
}

// A scan stopped while it holds the folder: a second scan and a comparison are refused,
// naming it, and leave its files alone; a scan with --wait runs once it has ended. The
// record then speaks for the cache beside it.
TEST(OneWriter, AStoppedScanKeepsOtherProgramsOutOrMakesThemWait) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLongLibrary(folder);
  const std::string folderText = folder.string();
  pid_t first = -1;
  for (int attempt = 0; attempt < 5 && first < 0; ++attempt) {
    fs::remove_all(folder / "DataFiles");
    const pid_t pid = Spawn("kestro-scan", {"--folder", folderText, "--deals", "300000"}, folder / "first.txt");
    ASSERT_GT(pid, 0);
    // Stopped as soon as it holds the folder, in the middle of its run.
    const std::string mine = std::to_string(pid) + " kestro-scan";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      std::error_code error;
      if (fs::exists(folder / kestro::kFolderLockFile, error) &&
          ReadBytes(folder / kestro::kFolderLockFile).rfind(mine, 0) == 0)
        break;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::kill(pid, SIGSTOP);
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) first = pid;
    // Otherwise it ended before the stop: try again.
  }
  ASSERT_GT(first, 0) << "the scan always ended before it could be stopped";
  const std::string holder = "kestro-scan (process " + std::to_string(first) + ") is using the results in";

  const ToolRun second = RunTool("kestro-scan", {"--folder", folderText, "--options", "DL"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find(holder), std::string::npos) << second.output;
  const ToolRun reader = RunTool("kestro-compare", {"--folder", folderText, "--counts", "(DL)"});
  EXPECT_EQ(reader.status, 1);
  EXPECT_NE(reader.output.find(holder), std::string::npos) << reader.output;
  EXPECT_FALSE(fs::exists(kestro::TallyFilePath(folder, "(DL)Kestro")));

  const pid_t waiter =
      Spawn("kestro-scan", {"--folder", folderText, "--options", "DL", "--no-cache", "--wait"}, folder / "waiter.txt");
  ASSERT_GT(waiter, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(::waitpid(waiter, &status, WNOHANG), 0) << "the waiting scan did not wait";
  ::kill(first, SIGCONT);
  EXPECT_EQ(Wait(first), 0) << ReadBytes(folder / "first.txt");
  EXPECT_EQ(Wait(waiter), 0) << ReadBytes(folder / "waiter.txt");
  EXPECT_NE(ReadBytes(folder / "waiter.txt").find("waiting: " + holder), std::string::npos);
  const std::optional<kestro::ResultsOrigin> origin = kestro::ReadResultsOrigin(folder);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->cacheState, kestro::CacheScanState::kFinished);
  EXPECT_EQ(origin->coveredDeals, 200'000);
  EXPECT_EQ(origin->cacheBytes, static_cast<int64_t>(fs::file_size(folder / kestro::kCacheFileName)));
  EXPECT_EQ(FirstLine(kestro::TallyFilePath(folder, "(DL)Kestro")), " 200000 ");
}

// Two libraries whose caches are long enough to be replayed.
class LibrarySwaps : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_.path();
    // The tally each library's scan writes, made in folders of their own.
    for (const char* fixture : {"first200.bin", "first40.bin"}) {
      const fs::path alone = scratch_.Sub(std::string("alone-") + fixture);
      InstallRepeatedLibrary(alone, fixture, 125'000, 26);
      ASSERT_EQ(RunTool("kestro-scan", {"--folder", alone.string()}).status, 0);
      tallies_[fixture] = ReadBytes(kestro::TallyFilePath(alone, "(none)Kestro"));
    }
  }
  void Install(const char* fixture) { InstallRepeatedLibrary(folder_, fixture, 125'000, 26); }
  ToolRun Scan(const std::string& environment = "") { return RunTool("kestro-scan", {"--folder", folder_.string()}, environment); }
  std::vector<std::string> AsideFolders() const {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder_ / "DataFiles"))
      if (name.rfind("Library-", 0) == 0) names.push_back(name);
    return names;
  }

  ScratchDir scratch_;
  fs::path folder_;
  std::map<std::string, std::string> tallies_;
};

// Killed after some of the old library's files went aside, before its record: the next
// start finishes the move, and the new library is scanned, never replayed from the old
// library's cache. Killed while the first library's results come back: they all come
// back, and are replayed.
TEST_F(LibrarySwaps, AKillWhileResultsMoveIsFinishedAtTheNextStart) {
  Install("first200.bin");
  ASSERT_EQ(Scan().status, 0);
  ASSERT_EQ(Scan().status, 0);  // a cache scan: the cache is long enough
  Install("first40.bin");
  const ToolRun killed = Scan("KESTRO_TEST_MOVE_FAULT=kill-at-2");
  EXPECT_EQ(killed.status, 128 + SIGKILL) << "the set-aside was not killed: " << killed.output;
  ToolRun next = Scan();
  ASSERT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("a move of results that was cut short"), std::string::npos) << next.output;
  EXPECT_NE(next.output.find("library scan of Library.bin: 125000 deals"), std::string::npos) << next.output;
  EXPECT_EQ(ReadBytes(kestro::TallyFilePath(folder_, "(none)Kestro")), tallies_["first40.bin"]);
  ASSERT_EQ(AsideFolders().size(), 1u);
  const fs::path aside = folder_ / "DataFiles" / AsideFolders()[0];
  for (const char* name : {"Kestro.bin", "KestroLibrary.txt", "(none)Kestro.dat", "HCPfreq.dat"})
    EXPECT_TRUE(fs::exists(aside / name)) << name;
  EXPECT_FALSE(fs::exists(folder_ / kestro::kMoveJournalFile));

  // Back to the first: the second's results go aside (steps 0 to 6 of the run), the
  // first's come back (steps 7 on); killed in the middle of bringing them back.
  Install("first200.bin");
  const ToolRun killedBack = Scan("KESTRO_TEST_MOVE_FAULT=kill-at-10");
  EXPECT_EQ(killedBack.status, 128 + SIGKILL) << "the restore was not killed: " << killedBack.output;
  next = Scan();
  ASSERT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("cache scan of the evaluation cache"), std::string::npos) << next.output;
  EXPECT_EQ(ReadBytes(kestro::TallyFilePath(folder_, "(none)Kestro")), tallies_["first200.bin"]);
  EXPECT_EQ(AsideFolders().size(), 1u);
}

// The folder for the old library's results cannot be made: the run stops with the
// message before anything is scanned or replayed, and the old results stay as they were.
TEST_F(LibrarySwaps, ASetAsideThatFailsStopsTheRun) {
  Install("first200.bin");
  ASSERT_EQ(Scan().status, 0);
  const std::string tally = ReadBytes(kestro::TallyFilePath(folder_, "(none)Kestro"));
  const std::string cache = ReadBytes(folder_ / kestro::kCacheFileName);
  Install("first40.bin");
  const ToolRun refused = Scan("KESTRO_TEST_MOVE_FAULT=mkdir");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("Cannot create the folder"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("nothing was scanned"), std::string::npos) << refused.output;
  EXPECT_EQ(ReadBytes(kestro::TallyFilePath(folder_, "(none)Kestro")), tally);
  EXPECT_EQ(ReadBytes(folder_ / kestro::kCacheFileName), cache);
  EXPECT_TRUE(AsideFolders().empty());
}

// --form asc beside a shorter Library.bin: the text form's deals are counted and its
// results stay where they are run after run.
TEST(TextForm, TheTextFormBesideABinaryOneIsCountedAndKeepsItsResults) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first40.bin");
  InstallLibrary(folder, "first200.asc");
  for (int run = 0; run < 3; ++run) {
    const ToolRun scan = RunTool("kestro-scan", {"--folder", folder.string(), "--form", "asc", "--no-cache"});
    ASSERT_EQ(scan.status, 0) << scan.output;
    EXPECT_NE(scan.output.find("library scan of Library.asc: 200 deals"), std::string::npos) << scan.output;
    EXPECT_EQ(scan.output.find("moved to"), std::string::npos) << scan.output;
  }
  EXPECT_EQ(FirstLine(kestro::TallyFilePath(folder, "(none)Kestro")), " 200 ");
  for (const std::string& name : FileNames(folder / "DataFiles")) EXPECT_NE(name.rfind("Library-", 0), 0u) << name;
}

// Temporary files of killed programs in the program folder and in DataFiles go at the
// next start of a tool there; files of names like theirs that a user made stay.
TEST(Temporaries, AKilledProgramsTemporaryFilesGoAtTheNextStart) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first40.bin");
  fs::create_directories(folder / "DataFiles");
  const std::vector<fs::path> abandoned = {folder / "Library.bin.kestro-tmp-Ab12Cd.unfinished~",
                                           folder / "DataFiles" / "(DL)Kestro.dat.kestro-tmp-Zz99Yy.unfinished~"};
  const std::vector<fs::path> users = {folder / "Library.bin.kestro-tmp-Ab12Cd",
                                       folder / "DataFiles" / "(DL)Kestro.dat.kestro-tmp-backup"};
  for (const fs::path& path : abandoned) WriteBytes(path, "half");
  for (const fs::path& path : users) WriteBytes(path, "mine");
  ASSERT_EQ(RunTool("kestro-scan", {"--folder", folder.string(), "--deals", "0"}).status, 0);
  for (const fs::path& path : abandoned) EXPECT_FALSE(fs::exists(path)) << path;
  for (const fs::path& path : users) EXPECT_TRUE(fs::exists(path)) << path;
}

// A comparison over the first deals writes tallies that say so, and the window and the
// tools see them as partial.
TEST(TallyCoverage, AComparisonOfTheFirstDealsMarksTheTalliesItWrites) {
  ScratchDir scratch;
  const fs::path folder = scratch.path();
  InstallLibrary(folder, "first200.bin");
  const ToolRun compare = RunTool("kestro-compare", {"--folder", folder.string(), "--counts", "(DL),none",
                                                 "--write-tallies", "--deals", "120", "--threads", "2"});
  ASSERT_EQ(compare.status, 0) << compare.output;
  EXPECT_NE(compare.output.find("the tally files written count deals 1 to 120 of 200 only"), std::string::npos)
      << compare.output;
  EXPECT_EQ(kestro::PartialTallyText(folder, "(DL)Kestro"), "(DL)Kestro.dat counts deals 1 to 120 of 200 only");
  EXPECT_EQ(kestro::PartialTallyText(folder, "(none)Kestro"), "(none)Kestro.dat counts deals 1 to 120 of 200 only");
  ASSERT_EQ(RunTool("kestro-scan", {"--folder", folder.string()}).status, 0);
  EXPECT_EQ(kestro::PartialTallyText(folder, "(none)Kestro"), "");
  EXPECT_EQ(kestro::PartialTallyText(folder, "(DL)Kestro"), "(DL)Kestro.dat counts deals 1 to 120 of 200 only");
}

}  // namespace
