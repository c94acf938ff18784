#include "scan/results_origin.h"

#include <cstdlib>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "scan/cache.h"
#include "scan/move_faults.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"

namespace kestro {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr const char* kStateNames[] = {"none", "running", "stopped", "finished"};

bool ReadNumber(std::istringstream& in, int64_t& value) {
  std::string word;
  if (!(in >> word)) return false;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  // No field of the record is negative.
  return result.ec == std::errc() && result.ptr == word.data() + word.size() && value >= 0;
}

bool IsTallyFileName(const std::string& name) {
  const std::string suffix = "Kestro.dat";
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string FileName(const char* path) { return std::filesystem::path(path).filename().string(); }

// The files of a folder that a library scan derives from its library.
std::vector<std::string> ResultFiles(const std::filesystem::path& directory, std::error_code& error) {
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (name == FileName(kCacheFileName) || name == FileName(kHcpFrequencyFile) ||
        name == FileName(kResultsOriginFile) || name == FileName(kTallyCoverageFile) || IsTallyFileName(name))
      names.push_back(name);
  }
  return names;
}

// 1 for "<base>", n for "<base>-n", 0 for any other name.
int64_t AsideFolderNumber(const std::string& name, const std::string& base) {
  if (name.compare(0, base.size(), base) != 0) return 0;
  if (name.size() == base.size()) return 1;
  if (name.size() < base.size() + 2 || name[base.size()] != '-') return 0;
  int64_t number = 0;
  const char* digits = name.data() + base.size() + 1;
  const auto result = std::from_chars(digits, name.data() + name.size(), number);
  return result.ec == std::errc() && result.ptr == name.data() + name.size() && number >= 2 ? number : 0;
}

std::optional<ResultsOrigin> ReadResultsOriginFile(const std::filesystem::path& path);

// A move of results: files to rename, in order, the record last, and (bringing
// results back) the folder to remove once it is empty. Paths are relative to the
// program folder.
struct MovePlan {
  std::vector<std::pair<std::string, std::string>> moves;
  std::string removeFolder;
};

std::string FormatMoveJournal(const MovePlan& plan) {
  std::string text = "moves " + std::to_string(plan.moves.size()) + kLineEnd;
  for (const auto& [from, to] : plan.moves) text += from + "\t" + to + kLineEnd;
  if (!plan.removeFolder.empty()) text += "remove " + plan.removeFolder + kLineEnd;
  return text;
}

std::optional<MovePlan> ReadMoveJournal(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.rfind("moves ", 0) != 0) return std::nullopt;
  size_t count = 0;
  const auto result = std::from_chars(line.data() + 6, line.data() + line.size(), count);
  if (result.ec != std::errc() || result.ptr != line.data() + line.size()) return std::nullopt;
  MovePlan plan;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      plan.moves.push_back({line.substr(0, tab), line.substr(tab + 1)});
    } else if (line.rfind("remove ", 0) == 0) {
      plan.removeFolder = line.substr(7);
    } else {
      return std::nullopt;
    }
  }
  if (plan.moves.size() != count) return std::nullopt;
  return plan;
}

// The moves of a journal from the given one on: a move already done (its file gone, its
// target there) is passed over, so the same journal can be carried out again after a
// kill. The journal goes once every file is where it was going.
Status Resume(const std::filesystem::path& folder, const MovePlan& plan, bool mayBeKilled) {
  std::error_code error;
  for (size_t i = 0; i < plan.moves.size(); ++i) {
    if (mayBeKilled) BeforeMoveStep();
    const std::filesystem::path from = folder / plan.moves[i].first, to = folder / plan.moves[i].second;
    if (!std::filesystem::exists(from, error) || std::filesystem::exists(to, error)) continue;
    std::filesystem::rename(from, to, error);
    if (error)
      return Status::Error("Cannot move " + from.string() + " to " + to.string() + ": " + error.message());
  }
  if (mayBeKilled) BeforeMoveStep();
  if (!plan.removeFolder.empty()) std::filesystem::remove(folder / plan.removeFolder, error);  // only when empty
  std::filesystem::remove(folder / kMoveJournalFile, error);
  if (error) return Status::Error("Cannot remove " + (folder / kMoveJournalFile).string() + ": " + error.message());
  return Status::Ok();
}

// Intent first, then the moves, then the journal goes: a kill at any point leaves a
// journal that the next start carries out to the end.
Status CarryOut(const std::filesystem::path& folder, const MovePlan& plan) {
  BeforeMoveStep();
  const Status written = WriteFileAtomically(folder / kMoveJournalFile, FormatMoveJournal(plan));
  if (!written) return written;
  return Resume(folder, plan, true);
}

// "size modified changed inode name", the name the rest of the line (a path may hold
// blanks). A record of an earlier version wrote "name size modified": its stamp is read
// with no change time, so it never matches a file and the library is hashed once more.
std::optional<FileStamp> ReadFileStamp(std::istringstream& in) {
  FileStamp file;
  std::string first;
  if (!(in >> first)) return std::nullopt;
  const auto result = std::from_chars(first.data(), first.data() + first.size(), file.size);
  if (result.ec != std::errc() || result.ptr != first.data() + first.size()) {
    file.name = first;
    if (!ReadNumber(in, file.size) || !ReadNumber(in, file.modified)) return std::nullopt;
    return file;
  }
  int64_t inode = 0;
  std::string changed;
  if (file.size < 0 || !ReadNumber(in, file.modified) || !(in >> changed) || !ReadNumber(in, inode)) return std::nullopt;
  // -1: a stamp read from an earlier version's record, written again.
  const auto parsed = std::from_chars(changed.data(), changed.data() + changed.size(), file.changed);
  if (parsed.ec != std::errc() || parsed.ptr != changed.data() + changed.size() || file.changed < -1)
    return std::nullopt;
  file.inode = static_cast<uint64_t>(inode);
  std::getline(in >> std::ws, file.name);
  if (file.name.empty()) return std::nullopt;
  return file;
}

}  // namespace

std::string FormatResultsOrigin(const ResultsOrigin& origin) {
  std::string text;
  for (const FileStamp& file : origin.library)
    text += "library " + std::to_string(file.size) + " " + std::to_string(file.modified) + " " +
            std::to_string(file.changed) + " " + std::to_string(file.inode) + " " + file.name + kLineEnd;
  text += "identity " + std::to_string(origin.identity.dealCount) + " " + HashText(origin.identity.hash) + kLineEnd;
  text += std::string("cache ") + kStateNames[static_cast<int>(origin.cacheState)] + " " +
          std::to_string(origin.cacheBytes) + " " + std::to_string(origin.coveredDeals) + kLineEnd;
  text += "hcp";
  for (int32_t count : origin.hcpFrequency) text += " " + std::to_string(count);
  return text + kLineEnd;
}

std::optional<ResultsOrigin> ReadResultsOrigin(const std::filesystem::path& folder) {
  return ReadResultsOriginFile(folder / kResultsOriginFile);
}

namespace {

std::optional<ResultsOrigin> ReadResultsOriginFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  ResultsOrigin origin;
  int seen = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "library") {
      std::optional<FileStamp> file = ReadFileStamp(in);
      if (!file) return std::nullopt;
      origin.library.push_back(std::move(*file));
      seen |= 1;
    } else if (key == "identity") {
      std::string hash;
      if (!ReadNumber(in, origin.identity.dealCount) || !(in >> hash) || hash.size() != 16) return std::nullopt;
      const auto result = std::from_chars(hash.data(), hash.data() + 16, origin.identity.hash, 16);
      if (result.ec != std::errc() || result.ptr != hash.data() + 16) return std::nullopt;
      seen |= 2;
    } else if (key == "cache") {
      std::string state;
      if (!(in >> state)) return std::nullopt;
      bool known = false;
      for (int i = 0; i < 4; ++i)
        if (state == kStateNames[i]) {
          origin.cacheState = static_cast<CacheScanState>(i);
          known = true;
        }
      if (!known || !ReadNumber(in, origin.cacheBytes) || !ReadNumber(in, origin.coveredDeals)) return std::nullopt;
      seen |= 4;
    } else if (key == "hcp") {
      for (int32_t& count : origin.hcpFrequency) {
        int64_t value = 0;
        if (!ReadNumber(in, value) || value < 0 || value > INT32_MAX) return std::nullopt;
        count = static_cast<int32_t>(value);
      }
      seen |= 8;
    }
  }
  if (seen != 15) return std::nullopt;
  return origin;
}

}  // namespace

Status WriteResultsOrigin(const std::filesystem::path& folder, const ResultsOrigin& origin) {
  return WriteFileAtomically(folder / kResultsOriginFile, FormatResultsOrigin(origin));
}

std::string AsideFolderName(const LibraryIdentity& identity) {
  return "Library-" + std::to_string(identity.dealCount) + "-deals-" + HashText(identity.hash);
}

Status SetResultsAside(const std::filesystem::path& folder, const LibraryIdentity& identity, std::string& aside) {
  const std::filesystem::path data = folder / kDataFolder;
  std::error_code error;
  const std::vector<std::string> names = ResultFiles(data, error);
  if (error) return Status::Error("Cannot list the folder " + data.string() + ": " + error.message());
  if (names.size() == 1 && names[0] == FileName(kResultsOriginFile)) {
    // A folder holding only the record would keep nothing worth finding again.
    std::filesystem::remove(data / names[0], error);
    if (error) return Status::Error("Cannot remove " + (data / names[0]).string() + ": " + error.message());
    return Status::Ok();
  }
  const std::string base = AsideFolderName(identity);
  std::string name = base;
  for (int n = 2; std::filesystem::exists(data / name, error); ++n) name = base + "-" + std::to_string(n);
  const std::string target = std::string(kDataFolder) + "/" + name;
  if (MoveFolderRefused()) {
    error = std::make_error_code(std::errc::permission_denied);
  } else {
    std::filesystem::create_directory(data / name, error);
  }
  if (error) return Status::Error("Cannot create the folder " + (data / name).string() + ": " + error.message() +
                                  "; the results of the other library were left where they are");
  aside = target;
  MovePlan plan;
  for (const std::string& file : names)
    if (file != FileName(kResultsOriginFile))
      plan.moves.push_back({std::string(kDataFolder) + "/" + file, target + "/" + file});
  // The summary holds the figures of the library whose graphs were drawn.
  if (std::filesystem::is_regular_file(folder / kSummaryFile, error))
    plan.moves.push_back({kSummaryFile, target + "/" + kSummaryFile});
  if (std::find(names.begin(), names.end(), FileName(kResultsOriginFile)) != names.end())
    plan.moves.push_back({kResultsOriginFile, target + "/" + FileName(kResultsOriginFile)});
  return CarryOut(folder, plan);
}

bool HoldsResults(const std::filesystem::path& folder) {
  std::error_code error;
  return !ResultFiles(folder / kDataFolder, error).empty();
}

bool HoldsResultsSetAsideFor(const std::filesystem::path& folder, int64_t dealCount) {
  const std::string prefix = "Library-" + std::to_string(dealCount) + "-deals-";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder / kDataFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError) && it->path().filename().string().compare(0, prefix.size(), prefix) == 0)
      return true;
  }
  return false;
}

Status RestoreResults(const std::filesystem::path& folder, const LibraryIdentity& identity, std::string& restored) {
  const std::filesystem::path data = folder / kDataFolder;
  const std::string base = AsideFolderName(identity);
  // The newest folder of this library is the one with the highest number.
  std::string newest;
  int64_t newestNumber = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(data, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const int64_t number = AsideFolderNumber(name, base);
    if (number <= newestNumber) continue;
    const std::optional<ResultsOrigin> origin = ReadResultsOriginFile(it->path() / FileName(kResultsOriginFile));
    if (!origin || !(origin->identity == identity)) continue;
    newest = name;
    newestNumber = number;
  }
  if (newest.empty()) return Status::Ok();
  restored = std::string(kDataFolder) + "/" + newest;
  const std::filesystem::path aside = data / newest;
  std::vector<std::string> names = ResultFiles(aside, error);
  if (error) return Status::Error("Cannot list the folder " + aside.string() + ": " + error.message());
  if (std::filesystem::is_regular_file(aside / kSummaryFile, error)) names.push_back(kSummaryFile);
  MovePlan plan;
  plan.removeFolder = restored;
  bool record = false;
  for (const std::string& file : names) {
    // A file that is there already stays; the set-aside one stays in its folder.
    const std::string to = file == kSummaryFile ? std::string(kSummaryFile) : std::string(kDataFolder) + "/" + file;
    if (std::filesystem::exists(folder / to, error)) continue;
    if (file == FileName(kResultsOriginFile)) {
      record = true;
      continue;
    }
    plan.moves.push_back({restored + "/" + file, to});
  }
  if (record) plan.moves.push_back({restored + "/" + FileName(kResultsOriginFile), kResultsOriginFile});
  return CarryOut(folder, plan);
}

namespace {

// A folder made for results set aside, left empty by a kill before its journal.
void RemoveEmptyAsideFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> empty;
  for (std::filesystem::directory_iterator it(folder / kDataFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (it->path().filename().string().rfind("Library-", 0) == 0 && it->is_directory(ignored) &&
        std::filesystem::is_empty(it->path(), ignored))
      empty.push_back(it->path());
  }
  for (const std::filesystem::path& path : empty) std::filesystem::remove(path, error);
}

}  // namespace

Status FinishInterruptedMoves(const std::filesystem::path& folder, bool* finished) {
  if (finished != nullptr) *finished = false;
  std::error_code error;
  if (!std::filesystem::exists(folder / kMoveJournalFile, error)) {
    RemoveEmptyAsideFolders(folder);
    return Status::Ok();
  }
  std::optional<MovePlan> plan = ReadMoveJournal(folder / kMoveJournalFile);
  if (!plan) {
    // A journal is written whole before any file moves (its temporary file is renamed
    // into place), so one that cannot be read was never acted on.
    std::filesystem::remove(folder / kMoveJournalFile, error);
    return Status::Ok();
  }
  if (finished != nullptr) *finished = true;
  const Status status = Resume(folder, *plan, false);
  if (status) RemoveEmptyAsideFolders(folder);
  return status;
}

}  // namespace kestro
