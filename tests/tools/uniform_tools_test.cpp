// What every tool does alike: the name on every refusal and exit status 2, the range of
// --threads, the condition given once, --help listing the options the parser takes,
// SIGHUP stopping the work as Ctrl-C does, and threads as many as the processors the
// process may run on.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "files/folder_lock.h"
#include "kestro_version.h"
#include "tests/tools/run_tool.h"
#include "tools/common/command_line.h"
#include "tools/compare/compare_arguments.h"
#include "tools/convert/convert_arguments.h"
#include "tools/decide/decide_arguments.h"
#include "tools/hand/hand_arguments.h"
#include "tools/makelib/makelib_arguments.h"
#include "tools/query/query_arguments.h"
#include "tools/scan/scan_arguments.h"
#include "tools/session/session_arguments.h"
#include "tools/simulate/simulate_arguments.h"

namespace {

namespace fs = std::filesystem;
using kestro_test::RunWords;
using kestro_test::ScratchDir;
using kestro_test::ToolRun;

const fs::path kSample = fs::path(KESTRO_TEST_DATA) / ".." / ".." / "sample" / "Library.bin";

std::string Program(const std::string& tool) { return std::string(KESTRO_BIN_DIR) + "/" + tool; }

// A tool and its table of options, as its parser declares them.
struct ToolTable {
  std::string name;
  std::function<void(kestro::tools::CommandLine&)> declare;
  bool built = true;
};

std::vector<ToolTable> Tools() {
  std::vector<ToolTable> tools = {
      {"kestro-scan", [](kestro::tools::CommandLine& line) {
         static kestro::ScanArguments a;
         kestro::DeclareScanOptions(line, a);
       }},
      {"kestro-compare", [](kestro::tools::CommandLine& line) {
         static kestro::CompareArguments a;
         kestro::DeclareCompareOptions(line, a);
       }},
      {"kestro-decide", [](kestro::tools::CommandLine& line) {
         static kestro::DecideArguments a;
         kestro::DeclareDecideOptions(line, a);
       }},
      {"kestro-hand", [](kestro::tools::CommandLine& line) {
         static kestro::HandArguments a;
         kestro::DeclareHandOptions(line, a);
       }},
      {"kestro-query", [](kestro::tools::CommandLine& line) {
         static kestro::query::Arguments a;
         kestro::query::Declare(line, a);
       }},
      {"kestro-convert", [](kestro::tools::CommandLine& line) {
         static kestro::convert::Arguments a;
         kestro::convert::Declare(line, a);
       }},
      {"kestro-makelib", [](kestro::tools::CommandLine& line) {
         static kestro::makelib::Arguments a;
         kestro::makelib::Declare(line, a);
       }},
      {"kestro-simulate", [](kestro::tools::CommandLine& line) {
         static kestro::simulate::Arguments a;
         kestro::simulate::Declare(line, a);
       }},
      {"kestro-session", [](kestro::tools::CommandLine& line) {
         static kestro::SessionArguments a;
         kestro::DeclareSessionOptions(line, a);
       }},
  };
  for (ToolTable& tool : tools) tool.built = fs::exists(Program(tool.name));
  return tools;
}

std::set<std::string> OptionNames(const ToolTable& tool) {
  kestro::tools::CommandLine line(tool.name);
  tool.declare(line);
  std::set<std::string> names = {"--help", "--version"};
  for (const kestro::tools::Option& option : line.options())
    if (!option.name.empty() && !option.hidden) names.insert(option.name);
  return names;
}

std::set<std::string> NamedOptions(const std::string& text) {
  std::set<std::string> names;
  // Long options, and dealer's one-letter ones (-2) where a word starts.
  const std::regex option("--[a-z][a-z-]*|\\B-[0-9a-z]\\b");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

TEST(EveryTool, RefusesBadArgumentsWithItsNameAndStatusTwo) {
  for (const ToolTable& tool : Tools()) {
    if (!tool.built) continue;
    SCOPED_TRACE(tool.name);
    const std::string program = Program(tool.name);
    ToolRun run = RunWords({program, "--frobnicate"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, tool.name + ": unknown argument '--frobnicate' (see " + tool.name + " --help)\n");
    for (const char* threads : {"0", "257", "two"}) {
      run = RunWords({program, "--threads", threads});
      EXPECT_EQ(run.status, 2) << run.output;
      EXPECT_EQ(run.output, tool.name + ": --threads takes a whole number from 1 to 256, not '" + threads + "' (see " +
                                tool.name + " --help)\n");
    }
    run = RunWords({program, "--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind(tool.name + " " + KESTRO_VERSION, 0), 0u) << run.output;
    // --help lists every option of the table and names no option the parser refuses
    // (the notes may name another program's, such as mpirun's --bind-to).
    run = RunWords({program, "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("Usage: " + tool.name, 0), 0u) << run.output;
    const std::set<std::string> table = OptionNames(tool);
    const std::set<std::string> named = NamedOptions(run.output);
    for (const std::string& option : table) EXPECT_TRUE(named.count(option)) << option << " is not in --help";
    const std::string usage = run.output.substr(0, run.output.find("\n\n"));
    for (const std::string& option : NamedOptions(usage)) EXPECT_TRUE(table.count(option)) << option << " in the usage";
  }
}

TEST(EveryTool, TakesTheConditionOnceAndTheLibraryReadingWhereALibraryIsRead) {
  for (const std::string tool : {"kestro-scan", "kestro-compare", "kestro-decide"}) {
    SCOPED_TRACE(tool);
    for (const std::vector<std::string>& twice :
         {std::vector<std::string>{"--where", "1", "--where", "2"}, {"--where-file", "a.txt", "--where", "1"},
          {"--where", "1", "--where-file", "a.txt"}}) {
      std::vector<std::string> words = {Program(tool)};
      words.insert(words.end(), twice.begin(), twice.end());
      const ToolRun run = RunWords(words);
      EXPECT_EQ(run.status, 2) << run.output;
      EXPECT_EQ(run.output, tool + ": " + twice[2] + " after " + twice[0] + ": give --where or --where-file once (see " +
                                tool + " --help)\n");
    }
  }
  // A language error carries the tool's name too.
  const ToolRun error = RunWords({Program("kestro-decide"), "--where", "hcp(north) >="});
  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(error.output.rfind("kestro-decide: --where:1:", 0), 0u) << error.output;
  // There is no cache to leave aside where nothing but the library is read.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{Program("kestro-decide"), "--no-cache"}, {Program("kestro-query"), "x.dl", "--no-cache"}}) {
    const ToolRun run = RunWords(words);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("unknown argument '--no-cache'"), std::string::npos) << run.output;
  }
  // --distinct and --strict wherever a library is read.
  for (const ToolTable& tool : Tools()) {
    // The simulation deals its own deals and reads no library but the one it keeps.
    if (tool.name == "kestro-simulate") continue;
    const std::set<std::string> table = OptionNames(tool);
    EXPECT_TRUE(table.count("--distinct") && table.count("--strict")) << tool.name;
  }
}

// The bits of the signals a process catches, from /proc.
uint64_t CaughtSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

int TaskCount(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    (void)entry;
    ++count;
  }
  return count;
}

// The processors of this process, as a mask of the first two when there are more.
struct TwoProcessors {
  cpu_set_t all{}, two{};
  bool enough = false;
  TwoProcessors() {
    CPU_ZERO(&all);
    CPU_ZERO(&two);
    if (sched_getaffinity(0, sizeof all, &all) != 0) return;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
    enough = CPU_COUNT(&all) > 4;
  }
};

// Runs the words with this thread's affinity narrowed to the mask (the child inherits
// it), as `taskset` would start them.
template <typename Run>
auto Pinned(const cpu_set_t& mask, const cpu_set_t& restore, Run run) {
  sched_setaffinity(0, sizeof mask, &mask);
  auto result = run();
  sched_setaffinity(0, sizeof restore, &restore);
  return result;
}

TEST(EveryTool, StartsAsManyThreadsAsItsProcessors) {
  const TwoProcessors processors;
  if (!processors.enough) GTEST_SKIP() << "too few processors to tell";
  ScratchDir scratch;
  const std::string library = kSample.string(), folder = scratch.path().string();
  const std::string first200 = kestro_test::TestData("first200.bin").string();
  const std::string first40 = kestro_test::TestData("first40.bin").string();
  const struct {
    std::vector<std::string> words;
    const char* said;
  } kCases[] = {
      {{"kestro-scan", "--folder", folder, "--library", first200}, "(2 threads)"},
      {{"kestro-compare", "--folder", folder, "--library", first200, "--counts", "HCP"}, "(2 threads)"},
      {{"kestro-decide", "--library", first200, "--replicates", "0"}, "(2 threads)"},
      {{"kestro-convert", first40, (scratch.path() / "v.bin").string(), "--verify"}, "with 2 DDS threads"},
      {{"kestro-makelib", "--deals", "3", "--folder", (scratch.path() / "made").string()}, "with 2 DDS threads"},
      {{"kestro-simulate", (scratch.path() / "tricks.dl").string(), "--seed", "1"}, "with 2 DDS threads"},
  };
  kestro_test::WriteBytes(scratch.path() / "tricks.dl", "produce 4\naction average tricks(north, notrump)\n");
  for (const auto& c : kCases) {
    if (!fs::exists(Program(c.words.front()))) continue;
    SCOPED_TRACE(c.words.front());
    std::vector<std::string> words = c.words;
    words.front() = Program(words.front());
    const ToolRun run = Pinned(processors.two, processors.all, [&] { return RunWords(words); });
    if (run.output.find("has no DDS solver") != std::string::npos) continue;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

// A long run of each tool, stopped by SIGHUP once it handles the signal: it says what
// it did, leaves no file half written, and exits 1. Started on two processors, each
// runs on as many threads (and a few of its own: the main thread, a reader).
TEST(EveryTool, HangingUpStopsTheWorkAsCtrlCDoes) {
  ScratchDir scratch;
  const TwoProcessors processors;
  const fs::path copy = scratch.path() / "l.bin";
  fs::copy_file(kSample, copy);
  kestro_test::WriteBytes(scratch.path() / "q.dl",
                          "condition cccc(north) + cccc(south) > 2000 || quality(east, spades) > 300\n"
                          "action average cccc(west)\n");
  // Hundreds of copies of the sample library: far longer than any wait here (a scan
  // counts at most 2^25 deals).
  std::vector<std::string> many, more;
  for (int i = 0; i < 300; ++i) many.insert(many.end(), {"--library", "l.bin"});
  for (int i = 0; i < 2000; ++i) more.insert(more.end(), {"--library", "l.bin"});
  std::vector<std::string> inputs;
  for (int i = 0; i < 2000; ++i) inputs.push_back("l.bin");
  struct Case {
    std::vector<std::string> words;
    std::string written;  // a file that must not be there afterwards
  };
  std::vector<Case> cases;
  const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  cases.push_back({with({"kestro-scan", "--folder", "scan"}, many), "scan/DataFiles/(none)Kestro.dat"});
  cases.push_back({with({"kestro-compare", "--folder", "compare", "--counts", "HCP", "--csv", "c.csv"}, many), "c.csv"});
  cases.push_back({with({"kestro-decide", "--csv", "d.csv"}, more), "d.csv"});
  cases.push_back({with({"kestro-query", "q.dl"}, more), ""});
  cases.push_back({with({"kestro-convert"}, with(inputs, {"out.bin"})), "out.bin"});
  cases.push_back({{"kestro-makelib", "--deals", "1000000", "--folder", "made", "--threads", "1"}, ""});
  // Deals that fit no deal in a long while: dealt and judged for ever but for the stop
  // (kept as PBN, which needs no solving, as in a build without DDS).
  kestro_test::WriteBytes(scratch.path() / "s.dl", "generate 1000000000000\ncondition hcp(north) > 37\naction printoneline\n");
  cases.push_back({{"kestro-simulate", "s.dl", "--keep", "s.pbn"}, ""});
  for (const char* folder : {"scan", "compare"}) fs::create_directories(scratch.path() / folder);
  fs::copy_file(kSample, scratch.path() / "scan" / "Library.bin");
  for (Case& c : cases) {
    if (!fs::exists(Program(c.words.front()))) continue;
    SCOPED_TRACE(c.words.front());
    std::vector<std::string> words = c.words;
    words.front() = Program(words.front());
    const fs::path output = scratch.path() / "out.txt";
    const pid_t pid = Pinned(processors.two, processors.all,
                             [&] { return kestro_test::SpawnTool(words, scratch.path(), output); });
    ASSERT_GT(pid, 0);
    // The work has begun once the program catches SIGHUP.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(CaughtSignals(pid) & (uint64_t{1} << (SIGHUP - 1))) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Held still while its threads are counted and the signal comes, so that it is
    // still at work when it takes the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGSTOP);
    const int tasks = TaskCount(pid);
    // A Ctrl-C with it, as a terminal or `timeout` sends one to the process and its
    // group alike, is the same stop.
    kill(pid, SIGHUP);
    kill(pid, SIGINT);
    kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string printed = kestro_test::ReadBytes(output);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find(c.words.front() + ": "), std::string::npos) << printed;
    EXPECT_NE(printed.find("interrupted"), std::string::npos) << printed;
    if (!c.written.empty()) {
      EXPECT_FALSE(fs::exists(scratch.path() / c.written)) << printed;
    }
    if (processors.enough) {
      EXPECT_LE(tasks, 2 + 3) << printed;
    }
  }
}

// Ctrl-C while waiting for the folder that another program holds: the wait ends, and
// says so.
TEST(EveryTool, CtrlCEndsAWaitForTheFolder) {
  ScratchDir scratch;
  fs::copy_file(kSample, scratch.path() / "Library.bin");
  fs::create_directories(scratch.path() / "DataFiles");
  kestro::FolderLock holder;
  ASSERT_TRUE(holder.Acquire(scratch.path(), kestro::FolderLockKind::kExclusive, "KestroPlay", false));
  for (const std::string tool : {"kestro-scan", "kestro-compare"}) {
    SCOPED_TRACE(tool);
    const fs::path output = scratch.path() / "out.txt";
    const pid_t pid = kestro_test::SpawnTool({Program(tool), "--folder", scratch.path().string(), "--wait"},
                                             scratch.path(), output);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kestro_test::ReadBytes(output).find("waiting: ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string printed = kestro_test::ReadBytes(output);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find(tool + ": stopped while waiting: KestroPlay (process "), std::string::npos) << printed;
  }
}

// The files a run writes are never the files it reads: an output over an input (by
// inode: a hard link too), over the program folder's library or one of its results is
// refused before any work, as are two outputs of one file; and a failed output leaves
// none of the others behind.
TEST(EveryTool, RefusesAnOutputOverWhatTheRunReads) {
  ScratchDir scratch;
  const fs::path folder = scratch.path() / "pf", library = folder / "Library.bin";
  fs::create_directories(folder / "DataFiles");
  fs::copy_file(fs::path(KESTRO_TEST_DATA) / "first200.bin", library);
  fs::copy_file(fs::path(KESTRO_TEST_DATA) / "first200.bin", scratch.path() / "lib.bin");
  fs::create_hard_link(scratch.path() / "lib.bin", scratch.path() / "linked.csv");
  std::ofstream(folder / "DataFiles" / "HCPfreq.dat") << "kept\n";
  const std::string lib = (scratch.path() / "lib.bin").string(), pf = folder.string();
  struct Case {
    std::vector<std::string> words;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"kestro-decide", "--library", lib, "--csv", lib}, lib + " is also an input (--library " + lib + ")"},
      {{"kestro-decide", "--library", lib, "--json", (scratch.path() / "linked.csv").string()}, "is also an input (--library " + lib + ")"},
      {{"kestro-decide", "--folder", pf, "--json", library.string()}, "is the library of the program folder " + pf},
      {{"kestro-compare", "--folder", pf, "--csv", library.string()}, "is the library of the program folder " + pf},
      {{"kestro-compare", "--folder", pf, "--measures", (folder / "DataFiles" / "HCPfreq.dat").string()},
       "is one of the results of the program folder " + pf + " (DataFiles/HCPfreq.dat)"},
      {{"kestro-decide", "--library", lib, "--csv", (scratch.path() / "one").string(), "--json",
        (scratch.path() / "." / "one").string()},
       "are one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[3] + " " + c.words[4]);
    std::vector<std::string> words = c.words;
    words[0] = Program(words[0]);
    const ToolRun run = RunWords(words);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said + "; "), std::string::npos) << run.output;
    EXPECT_EQ(fs::file_size(library), 5200u);
    EXPECT_EQ(fs::file_size(lib), 5200u);
    EXPECT_EQ(fs::file_size(folder / "DataFiles" / "HCPfreq.dat"), 5u);
    EXPECT_FALSE(fs::exists(scratch.path() / "one"));
  }
  const fs::path csv = scratch.path() / "ok.csv";
  for (const std::string tool : {"kestro-decide", "kestro-compare"}) {
    SCOPED_TRACE(tool);
    const ToolRun run = RunWords({Program(tool), "--library", lib, "--folder", pf, "--csv", csv.string(), "--json",
                                  (scratch.path() / "missing" / "x.json").string()});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_FALSE(fs::exists(csv)) << run.output;
  }
}

// A folder, a FIFO or a device named as a file to read is said in one sentence, exit
// status 1, in every tool and for the program folder's library.
TEST(EveryTool, RefusesAFolderFifoOrDeviceAsAFileToRead) {
  ScratchDir scratch;
  const fs::path folder = scratch.path() / "folder.bin", fifo = scratch.path() / "fifo.pbn";
  fs::create_directories(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path pf = scratch.path() / "pf";
  fs::create_directories(pf / "Library.bin");
  const fs::path query = scratch.path() / "q.dl";
  std::ofstream(query) << "action printall\n";
  const std::string lib = (fs::path(KESTRO_TEST_DATA) / "first200.bin").string();
  struct Case {
    std::vector<std::string> words;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"kestro-query", folder.string(), "--library", lib}, folder.string() + " is a folder, not a file"},
      {{"kestro-query", fifo.string(), "--library", lib}, fifo.string() + " is a FIFO (named pipe), not a file"},
      {{"kestro-decide", "--library", folder.string()}, folder.string() + " is a folder, not a file"},
      {{"kestro-scan", "--library", "/dev/null", "--folder", scratch.path().string()}, "/dev/null is a device, not a file"},
      {{"kestro-compare", "--library", lib, "--where-file", folder.string()}, folder.string() + " is a folder, not a file"},
      {{"kestro-decide", "--library", lib, "--where-file", fifo.string()}, " is a FIFO (named pipe), not a file"},
      {{"kestro-scan", "--library", lib, "--folder", scratch.path().string(), "--where-file", folder.string()},
       " is a folder, not a file"},
      {{"kestro-convert", fifo.string(), (scratch.path() / "out.bin").string()}, " is a FIFO (named pipe), not a file"},
      {{"kestro-decide", "--folder", pf.string()}, (pf / "Library.bin").string() + " is a folder, not a file"},
      {{"kestro-query", query.string(), "--folder", pf.string()}, (pf / "Library.bin").string() + " is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
    std::vector<std::string> words = c.words;
    words[0] = Program(words[0]);
    const ToolRun run = RunWords(words);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

// A count of one's own is never named like one of the program's: two "HCP" rows would be
// told apart by nothing.
TEST(EveryTool, RefusesACountOfOnesOwnNamedLikeTheProgramsOwn) {
  ScratchDir scratch;
  for (const std::string tool : {"kestro-scan", "kestro-compare", "kestro-decide"}) {
    for (const std::string name : {"HCP", "Kaplan-Rubens2", "hcp"}) {
      SCOPED_TRACE(tool + " " + name);
      const ToolRun run = RunWords({Program(tool), "--folder", scratch.path().string(), "--count",
                                    name + "=hcp(north) + 1"});
      EXPECT_EQ(run.status, 2) << run.output;
      EXPECT_NE(run.output.find("names one of the program's own counts"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
