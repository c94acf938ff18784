// Folders of the source tree include only folders below them: the include graph of
// folders has no cycle. The test reads the quoted #include lines of every source file,
// resolves each to a file of the tree (beside the including file first, then from the
// top of the tree, as the compiler's search path has it) and looks for a cycle between
// the folders. A failure names the cycle and the include line behind each of its arrows.
//
// KESTRO_SOURCE_ROOT, when set, points the test at another tree (to check an older
// checkout, for instance).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One arrow of the folder graph with the first include line that makes it.
struct Include {
  std::string file;  // relative to the tree's top
  std::string line;
};
using FolderGraph = std::map<std::string, std::map<std::string, Include>>;

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Build trees and hidden folders hold no sources of ours.
bool IsSkippedFolder(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0 || fs::exists(path / "CMakeCache.txt");
}

std::string FolderOf(const fs::path& relativeFile) {
  const std::string folder = relativeFile.parent_path().generic_string();
  return folder.empty() ? "." : folder;
}

std::optional<fs::path> Resolve(const fs::path& root, const fs::path& includer, const std::string& name) {
  for (const fs::path& base : {includer.parent_path(), root}) {
    std::error_code error;
    const fs::path candidate = fs::weakly_canonical(base / name, error);
    if (!error && fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;  // a generated or system header
}

FolderGraph ReadFolderGraph(const fs::path& tree) {
  const fs::path root = fs::canonical(tree);
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  FolderGraph graph;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && IsSkippedFolder(it->path())) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    const fs::path file = fs::canonical(it->path());
    const fs::path relative = fs::relative(file, root);
    const std::string from = FolderOf(relative);
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::optional<fs::path> target = Resolve(root, file, match[1].str());
      if (!target) continue;
      const fs::path targetRelative = fs::relative(*target, root);
      if (targetRelative.empty() || *targetRelative.begin() == "..") continue;  // outside the tree
      const std::string to = FolderOf(targetRelative);
      if (to != from) graph[from].emplace(to, Include{relative.generic_string(), line});
    }
  }
  return graph;
}

// The first cycle found, as the folders along it with the first repeated at the end;
// empty when there is none.
std::vector<std::string> FindCycle(const FolderGraph& graph) {
  enum class Mark { kUnseen, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path, cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
    marks[folder] = Mark::kOnPath;
    path.push_back(folder);
    if (const auto edges = graph.find(folder); edges != graph.end()) {
      for (const auto& [to, include] : edges->second) {
        const Mark mark = marks[to];
        if (mark == Mark::kOnPath) {
          cycle.assign(std::find(path.begin(), path.end(), to), path.end());
          cycle.push_back(to);
          return true;
        }
        if (mark == Mark::kUnseen && visit(to)) return true;
      }
    }
    path.pop_back();
    marks[folder] = Mark::kDone;
    return false;
  };
  for (const auto& [folder, edges] : graph)
    if (marks[folder] == Mark::kUnseen && visit(folder)) return cycle;
  return {};
}

std::string DescribeCycle(const FolderGraph& graph, const std::vector<std::string>& cycle) {
  std::string text;
  for (size_t i = 0; i < cycle.size(); ++i) text += (i ? " -> " : "") + cycle[i];
  for (size_t i = 0; i + 1 < cycle.size(); ++i) {
    const Include& include = graph.at(cycle[i]).at(cycle[i + 1]);
    text += "\n  " + include.file + ": " + include.line;
  }
  return text;
}

// A small tree written for one test and removed after it.
class ScratchTree {
 public:
  ScratchTree() {
    path_ = fs::temp_directory_path() /
            (std::string("kestro-folder-cycles-") + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchTree() { fs::remove_all(path_); }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name) << text;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(FolderCycles, TheSourceTreeHasNone) {
  const char* other = std::getenv("KESTRO_SOURCE_ROOT");
  const fs::path tree = other && *other ? fs::path(other) : fs::path(KESTRO_SOURCE_DIR);
  const FolderGraph graph = ReadFolderGraph(tree);
  ASSERT_FALSE(graph.empty()) << "no include between folders found under " << tree;
  const std::vector<std::string> cycle = FindCycle(graph);
  EXPECT_TRUE(cycle.empty()) << "folders include each other: " << DescribeCycle(graph, cycle);
}

TEST(FolderCycles, FindsACycleThroughOtherFoldersAndNamesItsIncludes) {
  ScratchTree tree;
  tree.Write("low/a.h", "#pragma once\n#include \"top/c.h\"\n");
  tree.Write("mid/b.h", "#include \"low/a.h\"\n");
  tree.Write("top/c.h", "  #  include \"mid/b.h\"  // a comment\n");
  const FolderGraph graph = ReadFolderGraph(tree.path());
  const std::vector<std::string> cycle = FindCycle(graph);
  ASSERT_EQ(cycle.size(), 4u);
  EXPECT_EQ(cycle.front(), cycle.back());
  const std::string text = DescribeCycle(graph, cycle);
  for (const char* line : {"low/a.h: #include \"top/c.h\"", "mid/b.h: #include \"low/a.h\"", "top/c.h:"})
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST(FolderCycles, IncludesThatOnlyPointDownOrStayInTheFolderPass) {
  ScratchTree tree;
  tree.Write("low/a.h", "#pragma once\n#include <vector>\n#include \"generated.h\"\n");
  tree.Write("low/a.cpp", "#include \"low/a.h\"\n#include \"a.h\"\n");
  tree.Write("mid/b.cpp", "#include \"low/a.h\"\n#include \"../low/a.h\"\n");
  tree.Write("top/c.cpp", "#include \"mid/b.cpp\"\n#include \"low/a.h\"\n");
  // A build tree beside the sources is not read, though its files include upward.
  tree.Write("build/low/x.h", "#include \"top/c.cpp\"\n");
  tree.Write("low/y.h", "// #include \"top/c.cpp\" is a comment, not an include\n");
  const FolderGraph graph = ReadFolderGraph(tree.path());
  EXPECT_EQ(graph.size(), 2u);
  EXPECT_TRUE(FindCycle(graph).empty()) << DescribeCycle(graph, FindCycle(graph));
}

TEST(FolderCycles, AnIncludeBesideTheFileWinsOverOneFromTheTop) {
  ScratchTree tree;
  // "up/u.h" from inside low/ names low/up/u.h, which exists, not the top's up/u.h.
  tree.Write("low/a.h", "#include \"up/u.h\"\n");
  tree.Write("low/up/u.h", "#pragma once\n");
  tree.Write("up/u.h", "#include \"low/a.h\"\n");
  const FolderGraph graph = ReadFolderGraph(tree.path());
  EXPECT_TRUE(FindCycle(graph).empty()) << DescribeCycle(graph, FindCycle(graph));
  ASSERT_TRUE(graph.count("low"));
  EXPECT_TRUE(graph.at("low").count("low/up"));
}

}  // namespace
