#include "scan/results_origin.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "scan/cache.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"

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
        name == FileName(kResultsOriginFile) || IsTallyFileName(name))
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

}  // namespace

std::string FormatResultsOrigin(const ResultsOrigin& origin) {
  std::string text = "library " + origin.library.name + " " + std::to_string(origin.library.size) + " " +
                     std::to_string(origin.library.modified) + kLineEnd;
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
      if (!(in >> origin.library.name) || !ReadNumber(in, origin.library.size) ||
          !ReadNumber(in, origin.library.modified))
        return std::nullopt;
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
  std::filesystem::create_directory(data / name, error);
  if (error) return Status::Error("Cannot create the folder " + (data / name).string() + ": " + error.message());
  aside = std::string(kDataFolder) + "/" + name;
  for (const std::string& file : names) {
    std::filesystem::rename(data / file, data / name / file, error);
    if (error)
      return Status::Error("Cannot move " + (data / file).string() + " into " + (data / name).string() + ": " +
                           error.message());
  }
  return Status::Ok();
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
  const std::vector<std::string> names = ResultFiles(aside, error);
  if (error) return Status::Error("Cannot list the folder " + aside.string() + ": " + error.message());
  for (const std::string& file : names) {
    if (std::filesystem::exists(data / file, error)) continue;
    std::filesystem::rename(aside / file, data / file, error);
    if (error)
      return Status::Error("Cannot move " + (aside / file).string() + " back into " + data.string() + ": " +
                           error.message());
  }
  std::filesystem::remove(aside, error);  // only when nothing else is left in it
  return Status::Ok();
}

}  // namespace kestro
