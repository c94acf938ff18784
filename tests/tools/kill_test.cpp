// kestro-scan killed with SIGKILL at random moments, alternating library and cache
// scans: after every kill the tally file of the scan's options and HCPfreq.dat are
// absent, the complete old file or the complete new one, the cache is a prefix of the
// scan's records, and the next run succeeds with the complete tally.
//
// KESTRO_KILL_COUNT   kills in a row (default 10)
// KESTRO_KILL_SEED    seed of the kill moments and the starting files (default: the clock);
//                     printed, so a failure can be replayed
// KESTRO_KILL_LIBRARY library to scan (default: the sample library twice over, so its
//                     cache reaches the 1,000,000 bytes of cache mode)
//
// A second test swaps two libraries back and forth and kills each run at a random step
// of its moves of results (setting the other library's aside, bringing this one's
// back): after every kill the next run finishes the move, replays or scans the library
// present and nothing else, and leaves every set-aside folder with its record.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kOptionSets[] = {"none", "DL", "SBU", "DLSBACU"};

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

void Remove(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
}

std::string ResultKeyOf(const std::string& letters) {
  return (letters == "none" ? "(none)" : "(" + letters + ")") + "Kestro";
}

// One run of kestro-scan, killed after delay unless it ends first.
struct ScanRun {
  bool killed = false;
  int exitCode = -1;
  double seconds = 0;
};

// withMoveFaults: the tests' build of kestro-scan, which takes faults of the moves of
// results from KESTRO_TEST_MOVE_FAULT (tests/support/move_faults_for_tests.cpp).
ScanRun RunScan(const fs::path& folder, const std::string& letters, std::optional<std::chrono::microseconds> delay,
                bool withMoveFaults = false) {
  const std::string program = std::string(withMoveFaults ? KESTRO_TEST_BIN_DIR : KESTRO_BIN_DIR) + "/kestro-scan";
  const std::string folderText = folder.string();
  const char* argv[] = {program.c_str(), "--folder", folderText.c_str(), "--options", letters.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  ScanRun run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (delay) {
    std::this_thread::sleep_for(*delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Which of the allowed versions a file is in after a kill.
std::string Classify(const std::optional<std::string>& now, const std::optional<std::string>& before,
                     const std::string& complete) {
  if (!now) return before ? "LOST (the old file is gone)" : "absent";
  if (*now == complete) return "new";
  if (before && *now == *before) return "old";
  return "PARTIAL";
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kestro-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "DataFiles");
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Data(const std::string& name) const { return folder_ / "DataFiles" / name; }

  fs::path folder_;
};

TEST_F(KillTest, KilledScansLeaveWholeFiles) {
  const int kills = EnvironmentNumber("KESTRO_KILL_COUNT", 10);
  const unsigned seed = static_cast<unsigned>(
      EnvironmentNumber("KESTRO_KILL_SEED", static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff)));
  std::printf("kill test: %d kills, seed %u (KESTRO_KILL_SEED=%u replays it)\n", kills, seed, seed);
  std::mt19937 random(seed);

  if (const char* library = std::getenv("KESTRO_KILL_LIBRARY"); library != nullptr && *library != '\0') {
    fs::create_symlink(fs::absolute(library), folder_ / "Library.bin");
  } else {
    const std::optional<std::string> sample = ReadFile(fs::path(KESTRO_TEST_DATA) / "../../sample/Library.bin");
    ASSERT_TRUE(sample);
    WriteFile(folder_ / "Library.bin", *sample + *sample);
  }

  // The complete files, from runs that are not killed; their times bound the kill moments.
  const ScanRun libraryRun = RunScan(folder_, "none", std::nullopt);
  ASSERT_EQ(libraryRun.exitCode, 0);
  const std::string cache = *ReadFile(Data("Kestro.bin"));
  ASSERT_GE(cache.size(), 1'000'000u) << "the library is too small for cache mode";
  const std::string libraryFrequency = *ReadFile(Data("HCPfreq.dat"));
  const std::string libraryTally = *ReadFile(Data("(none)Kestro.dat"));
  std::map<std::string, std::string> tallies;
  double cacheSeconds = 0;
  for (const char* letters : kOptionSets) {
    Remove(Data("HCPfreq.dat"));
    const ScanRun run = RunScan(folder_, letters, std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << letters;
    cacheSeconds = std::max(cacheSeconds, run.seconds);
    tallies[letters] = *ReadFile(Data(ResultKeyOf(letters) + ".dat"));
  }
  const std::string cacheFrequency = *ReadFile(Data("HCPfreq.dat"));
  ASSERT_EQ(tallies["none"], libraryTally) << "a cache scan and a library scan disagree";
  double librarySeconds = libraryRun.seconds;
  for (int i = 0; i < 2; ++i) {
    Remove(Data("Kestro.bin"));
    librarySeconds = std::max(librarySeconds, RunScan(folder_, "none", std::nullopt).seconds);
  }
  std::printf("unkilled runs: library scan %.3f s, cache scan %.3f s\n", librarySeconds, cacheSeconds);

  int killedMidRun[2] = {0, 0}, ranOut[2] = {0, 0}, temporariesLeft = 0;
  for (int k = 0; k < kills; ++k) {
    const bool cacheMode = k % 2 == 1;
    const std::string letters = kOptionSets[(k / 2) % 4];
    const fs::path tallyPath = Data(ResultKeyOf(letters) + ".dat");
    const std::string& newTally = tallies[letters];
    const std::string& newFrequency = cacheMode ? cacheFrequency : libraryFrequency;

    // Starting files: the cache that chooses the mode, and an old tally file and
    // HCPfreq.dat (complete, but not what this scan writes) or none.
    if (cacheMode)
      WriteFile(Data("Kestro.bin"), cache);
    else
      Remove(Data("Kestro.bin"));
    std::optional<std::string> oldTally, oldFrequency;
    if (random() % 2) oldTally = " 1 \r\n" + newTally.substr(newTally.find('\n') + 1);
    if (random() % 2) oldFrequency = "0 1" + newFrequency.substr(newFrequency.find('\r'));
    if (oldTally) WriteFile(tallyPath, *oldTally); else Remove(tallyPath);
    if (oldFrequency) WriteFile(Data("HCPfreq.dat"), *oldFrequency); else Remove(Data("HCPfreq.dat"));

    const double bound = cacheMode ? cacheSeconds : librarySeconds;
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, static_cast<int64_t>(bound * 1e6))(random));
    const ScanRun run = RunScan(folder_, letters, delay);
    const int mode = cacheMode ? 1 : 0;
    if (run.killed) {
      ++killedMidRun[mode];
    } else {
      ++ranOut[mode];
      EXPECT_EQ(run.exitCode, 0) << "kill " << k << ": the scan failed before it was killed";
    }

    const std::string tallyState = Classify(ReadFile(tallyPath), oldTally, newTally);
    const std::string frequencyState = Classify(ReadFile(Data("HCPfreq.dat")), oldFrequency, newFrequency);
    const std::optional<std::string> cacheNow = ReadFile(Data("Kestro.bin"));
    // A cache scan only reads the cache; a library scan writes it from the first record.
    std::string cacheState;
    bool cacheOk = false;
    if (!cacheNow) {
      cacheOk = !cacheMode;
      cacheState = cacheMode ? "lost" : "absent";
    } else if (cacheMode) {
      cacheOk = *cacheNow == cache;
      cacheState = cacheOk ? "whole" : "changed";
    } else {
      const size_t whole = cacheNow->size() / 4 * 4;
      cacheOk = cacheNow->size() <= cache.size() && cacheNow->compare(0, whole, cache, 0, whole) == 0;
      cacheState = !cacheOk ? "not a prefix of the scan's records"
                            : std::to_string(whole / 4) + " records" + (whole < cacheNow->size() ? " + a partial one" : "");
    }
    // A kill between writing a temporary file and renaming it leaves that file; the
    // next write of the same file removes it.
    const auto leftovers = [this] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(folder_ / "DataFiles")) {
        const std::string name = entry.path().filename().string();
        if (name != "Kestro.bin" && name != "HCPfreq.dat" && name != "KestroLibrary.txt" && name != "Kestro.lock" &&
            name != "KestroTallies.txt" &&
            (name.size() < 4 || name.substr(name.size() - 4) != ".dat"))
          names.push_back(name);
      }
      return names;
    };
    const std::vector<std::string> leftAfterKill = leftovers();
    std::printf("kill %3d %-7s %-7s after %7.3f ms: %-8s tally %-3s HCPfreq %-6s cache %s%s\n", k,
                cacheMode ? "cache" : "library", letters.c_str(), delay.count() / 1000.0,
                run.killed ? "killed" : "finished", tallyState.c_str(), frequencyState.c_str(), cacheState.c_str(),
                leftAfterKill.empty() ? "" : ("; temporary file left: " + leftAfterKill.front()).c_str());
    EXPECT_TRUE(tallyState == "absent" || tallyState == "old" || tallyState == "new") << "kill " << k;
    EXPECT_TRUE(frequencyState == "absent" || frequencyState == "old" || frequencyState == "new") << "kill " << k;
    EXPECT_TRUE(cacheOk) << "kill " << k << ": cache " << cacheState;

    // The next run succeeds and writes the complete files: a cache that a killed library
    // scan left is deleted at start-up, never replayed as if it were whole.
    const ScanRun next = RunScan(folder_, letters, std::nullopt);
    ASSERT_EQ(next.exitCode, 0) << "kill " << k << ": the run after it failed";
    const std::optional<std::string> tallyAfter = ReadFile(tallyPath);
    ASSERT_TRUE(tallyAfter) << "kill " << k;
    EXPECT_EQ(*tallyAfter, newTally) << "kill " << k;
    EXPECT_EQ(std::count(tallyAfter->begin(), tallyAfter->end(), '\n'), 29) << "kill " << k;
    const std::vector<std::string> leftAfterNext = leftovers();
    EXPECT_TRUE(leftAfterNext.empty()) << "kill " << k << ": the next run left " << leftAfterNext.front();
    temporariesLeft += leftAfterKill.empty() ? 0 : 1;
    if (::testing::Test::HasFailure()) {
      std::printf("replay with KESTRO_KILL_SEED=%u\n", seed);
      return;
    }
  }
  std::printf("killed during the scan: %d library, %d cache; finished before the kill: %d library, %d cache; "
              "%d kills left a temporary file, removed by the next run\n",
              killedMidRun[0], killedMidRun[1], ranOut[0], ranOut[1], temporariesLeft);
}

// The steps of the moves of one run are counted by the program from 0 (see
// KESTRO_TEST_MOVE_FAULT in tests/support/move_faults_for_tests.cpp); a swap back takes at
// most 14.
TEST_F(KillTest, KillsWhileResultsMoveLeaveThemWithTheirRecord) {
  const int kills = EnvironmentNumber("KESTRO_KILL_COUNT", 10);
  const unsigned seed = static_cast<unsigned>(
      EnvironmentNumber("KESTRO_KILL_SEED", static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff)));
  std::printf("move kill test: %d kills, seed %u (KESTRO_KILL_SEED=%u replays it)\n", kills, seed, seed);
  std::mt19937 random(seed);
  // Two libraries of as many deals (so only their hashes tell them apart), each long
  // enough for cache mode, and the tally each one's scan writes.
  const char* const fixtures[2] = {"first200.bin", "first40.bin"};
  std::string libraries[2], tallies[2];
  for (int i = 0; i < 2; ++i) {
    const std::optional<std::string> records = ReadFile(fs::path(KESTRO_TEST_DATA) / fixtures[i]);
    ASSERT_TRUE(records);
    while (libraries[i].size() < 26u * 125'000) libraries[i] += *records;
    const fs::path alone = folder_ / ("alone-" + std::to_string(i));
    fs::create_directories(alone);
    WriteFile(alone / "Library.bin", libraries[i]);
    ASSERT_EQ(RunScan(alone, "none", std::nullopt).exitCode, 0);
    tallies[i] = *ReadFile(alone / "DataFiles" / "(none)Kestro.dat");
    fs::remove_all(alone);
  }
  int killed = 0;
  for (int k = 0; k < kills; ++k) {
    const int present = k % 2;
    WriteFile(folder_ / "Library.bin", libraries[present]);
    const int step = static_cast<int>(random() % 14);
    ::setenv("KESTRO_TEST_MOVE_FAULT", ("kill-at-" + std::to_string(step)).c_str(), 1);
    const ScanRun run = RunScan(folder_, "none", std::nullopt, true);
    ::unsetenv("KESTRO_TEST_MOVE_FAULT");
    killed += run.killed ? 1 : 0;
    const bool journal = fs::exists(Data("KestroMoves.txt"));
    std::printf("move kill %3d library %d step %2d: %s%s\n", k, present, step, run.killed ? "killed" : "finished",
                journal ? ", journal left" : "");
    if (!run.killed) { EXPECT_EQ(run.exitCode, 0) << "kill " << k; }
    // Without a journal, results in DataFiles always lie beside their record.
    if (!journal && (fs::exists(Data("Kestro.bin")) || fs::exists(Data("(none)Kestro.dat")))) {
      EXPECT_TRUE(fs::exists(Data("KestroLibrary.txt"))) << "kill " << k << ": results without their record";
    }

    const ScanRun next = RunScan(folder_, "none", std::nullopt);
    ASSERT_EQ(next.exitCode, 0) << "kill " << k << ": the run after it failed";
    EXPECT_FALSE(fs::exists(Data("KestroMoves.txt"))) << "kill " << k;
    EXPECT_EQ(ReadFile(Data("(none)Kestro.dat")), tallies[present]) << "kill " << k << ": the tally is not this library's";
    for (const auto& entry : fs::directory_iterator(folder_ / "DataFiles")) {
      if (entry.is_directory()) {
        EXPECT_TRUE(fs::exists(entry.path() / "KestroLibrary.txt")) << "kill " << k << ": " << entry.path();
      }
    }
    if (::testing::Test::HasFailure()) {
      std::printf("replay with KESTRO_KILL_SEED=%u\n", seed);
      return;
    }
  }
  std::printf("%d of %d runs killed while moving results\n", killed, kills);
}

}  // namespace
