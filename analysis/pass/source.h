// Where an analysis reads its hands: the deal library of a run (the program folder's,
// chosen as the program chooses it, or library files named on the command line), or the
// evaluation cache when the run's start-up put it in cache mode and only option
// combinations are asked for (the cache holds no cards, so the named evaluations always
// need the library).
#pragma once

#include <cstdint>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/deal_pass.h"
#include "library/library_choice.h"
#include "base/status.h"
#include "scan/run_files.h"
#include "scan/run_state.h"
#include "scan/scan_driver.h"

namespace kestro {

struct AnalysisSource {
  std::filesystem::path folder;
  LibraryChoice library;  // line 1 of a tally file is library.dealCount in either mode
  // Files read as one library in this order instead of the folder's library file
  // (library.dealCount is then their deals, library.libraryPath their description).
  std::vector<std::filesystem::path> libraryFiles;
  LibraryReading libraryReading;
  bool useCache = false;
  int64_t cacheLength = 0;  // bytes, measured once, as at the program's start-up
  // With the cache: the deals 1 to coveredDeals it holds (-1 when no record speaks for
  // it), and the HCP frequencies of those deals as recorded beside it (zeros if none).
  int64_t coveredDeals = -1;
  HcpFrequency cacheFrequency{};
};

// The deals of the source's library, as every pass reads them: the folder's library
// file, or the library files with the source's reading options.
DealLibrary DealLibraryOf(const AnalysisSource& source);

// What a pass opened on the source's library reads.
struct SourcePassExtent {
  int64_t available = 0;    // the deals the library holds
  int64_t last = 0;         // the last deal the pass reads: deals 1..last
  std::string libraryName;  // the library as messages name it
};

// Opens pass on the source's library for a pass whose units every worker merges, on
// `threads` workers, stopped by stop, reading deals 1..deals (all when absent or more).
// Library files were counted when they were chosen; the folder's file is counted as it
// is opened.
Status OpenSourcePass(const AnalysisSource& source, int threads, const std::atomic<bool>* stop,
                      std::optional<int64_t> deals, DealPass& pass, SourcePassExtent& extent);

// The source of a run whose start-up steps have been made (PrepareRunFiles, or
// PrepareLibraryFiles with files): what its scans would read. The cache is used only
// when the run is in cache mode and combinationsOnly is set.
AnalysisSource AnalysisSourceOfRun(const RunState& run, bool combinationsOnly);

// The same from a run's choices alone (the library form the user picked, the cache mode
// decided at start-up).
AnalysisSource AnalysisSourceOfRun(const std::filesystem::path& folder, const LibraryChoice& library, bool cacheMode,
                                   int64_t cacheLength, bool combinationsOnly);

// The start-up steps of a run in the folder (PrepareRunFiles: results of another library
// set aside, this library's brought back, a killed scan's cache deleted, the cache rule),
// then its source. Fails, naming the file looked for, when the folder holds no library.
Status ChooseAnalysisSource(const std::filesystem::path& folder, bool combinationsOnly, AnalysisSource& source,
                            StartupNotes* notes = nullptr);

}  // namespace kestro
