#include "tally/tally_coverage.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "files/atomic_file.h"
#include "tally/result_files.h"

namespace kestro {
namespace {

// Size, modification time and inode: a rename (results set aside and brought back)
// keeps all three, a rewrite changes them.
struct TallyStamp {
  int64_t size = -1;
  int64_t modified = 0;
  uint64_t inode = 0;
  bool operator==(const TallyStamp&) const = default;
};

std::optional<TallyStamp> StampOfTally(const std::filesystem::path& folder, std::string_view key) {
  struct stat info {};
  if (::stat(TallyFilePath(folder, key).c_str(), &info) != 0) return std::nullopt;
  return TallyStamp{static_cast<int64_t>(info.st_size),
                    static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                    static_cast<uint64_t>(info.st_ino)};
}

struct Line {
  TallyCoverage coverage;
  TallyStamp stamp;
};

std::map<std::string, Line> ReadLines(const std::filesystem::path& folder) {
  std::map<std::string, Line> lines;
  std::ifstream file(folder / kTallyCoverageFile, std::ios::binary);
  std::string text;
  while (std::getline(file, text)) {
    std::istringstream in(text);
    Line line;
    if (in >> line.coverage.resultKey >> line.coverage.coveredDeals >> line.coverage.libraryDeals >>
        line.stamp.size >> line.stamp.modified >> line.stamp.inode)
      lines[line.coverage.resultKey] = line;
  }
  return lines;
}

}  // namespace

Status RecordTallyCoverage(const std::filesystem::path& folder, const std::vector<TallyCoverage>& tallies) {
  std::map<std::string, Line> lines = ReadLines(folder);
  for (const TallyCoverage& tally : tallies) {
    const std::optional<TallyStamp> stamp = StampOfTally(folder, tally.resultKey);
    if (tally.coveredDeals < 0 || !stamp) {
      lines.erase(tally.resultKey);
      continue;
    }
    lines[tally.resultKey] = Line{tally, *stamp};
  }
  std::string text;
  for (const auto& [key, line] : lines)
    text += key + " " + std::to_string(line.coverage.coveredDeals) + " " + std::to_string(line.coverage.libraryDeals) +
            " " + std::to_string(line.stamp.size) + " " + std::to_string(line.stamp.modified) + " " +
            std::to_string(line.stamp.inode) + "\r\n";
  return WriteFileAtomically(folder / kTallyCoverageFile, text);
}

std::optional<TallyCoverage> TallyCoverageOf(const std::filesystem::path& folder, std::string_view resultKey) {
  const std::map<std::string, Line> lines = ReadLines(folder);
  const auto found = lines.find(std::string(resultKey));
  if (found == lines.end()) return std::nullopt;
  const std::optional<TallyStamp> stamp = StampOfTally(folder, resultKey);
  if (!stamp || !(*stamp == found->second.stamp)) return std::nullopt;
  return found->second.coverage;
}

std::string PartialTallyText(const std::filesystem::path& folder, std::string_view resultKey) {
  const std::optional<TallyCoverage> coverage = TallyCoverageOf(folder, resultKey);
  if (!coverage || !coverage->Partial()) return std::string();
  return std::string(resultKey) + ".dat counts deals 1 to " + std::to_string(coverage->coveredDeals) + " of " +
         std::to_string(coverage->libraryDeals) + " only";
}

}  // namespace kestro
