#include "tools/common/shared_options.h"

#include <limits>

namespace kestro::tools {

void AddFolderOption(CommandLine& line, std::string* folder, std::string help) {
  line.Text("--folder", "DIR", std::move(help), folder, ValueKind::kFolder);
}

void AddThreadsOption(CommandLine& line, int* threads, bool* given, std::string help) {
  line.Number("--threads", "N", std::move(help), 1, kMaxThreads, [threads, given](uint64_t value) {
    *threads = static_cast<int>(value);
    if (given != nullptr) *given = true;
  });
}

std::string ThreadsRangeText() {
  return "1 to " + std::to_string(kMaxThreads) + " (default: the processors this process may run on)";
}

void AddSeedOption(CommandLine& line, uint64_t* seed, bool* given, std::string help) {
  line.Number("--seed", "S", std::move(help), 0, std::numeric_limits<uint64_t>::max(), [seed, given](uint64_t value) {
    *seed = value;
    if (given != nullptr) *given = true;
  });
}

void AddDealsOption(CommandLine& line, std::optional<int64_t>* deals, uint64_t lowest, uint64_t highest,
                    std::string help) {
  line.Number("--deals", "N", std::move(help), lowest, highest,
              [deals](uint64_t value) { *deals = static_cast<int64_t>(value); });
}

void AddLibraryOption(CommandLine& line, std::vector<std::string>* libraries, std::string help) {
  line.Texts("--library", "FILE", std::move(help), libraries, ValueKind::kInputFile);
}

void AddDistinctOption(CommandLine& line, LibraryReading* reading, std::string help) {
  line.Flag("--distinct", std::move(help), &reading->distinct);
}

void AddStrictOption(CommandLine& line, LibraryReading* reading, std::string help) {
  line.Flag("--strict", std::move(help), &reading->strict);
}

void AddNoCacheOption(CommandLine& line, bool* noCache, std::string help) {
  line.Flag("--no-cache", std::move(help), noCache);
}

void AddWaitOption(CommandLine& line, bool* wait, std::string help) { line.Flag("--wait", std::move(help), wait); }

std::string LibraryReadingWithoutFiles(const std::vector<std::string>& libraries, const LibraryReading& reading) {
  if (!libraries.empty()) return std::string();
  const char* option = reading.distinct ? "--distinct" : reading.strict ? "--strict" : nullptr;
  if (option == nullptr) return std::string();
  return std::string(option) + " goes with --library: name the folder's library as --library DIR/Library.bin";
}

}  // namespace kestro::tools
