// Everything a program run keeps between scans: the folder and library choice, the
// options, the tallies, the current deal and contracts, and the scan's own state.
// The main window (or a command-line tool) owns one; nothing here is global.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/interface_language.h"
#include "evaluation/contract.h"
#include "evaluation/options.h"
#include "library/deal.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "scan/cache.h"
#include "scan/results_origin.h"
#include "tally/cell_watch.h"
#include "tally/tally.h"
#include "stats/theory.h"

namespace kestro {

// Results of another library, moved out of the way: the folder they went to and the
// deal count of their library.
struct SetAside {
  std::string folder;  // relative to the program folder, "DataFiles/Library-..."
  int64_t deals = 0;
};

// What the last scan has to tell the user beyond its outcome.
struct ScanNotes {
  std::optional<SetAside> setAside;  // before this library scan
  bool cacheScan = false;
  int64_t coveredDeals = -1;         // the replayed cache holds deals 1 to this; -1 not known
  bool frequencyNotWritten = false;  // HCPfreq.dat is missing and this cache holds no frequencies
};

struct RunState {
  std::filesystem::path folder;  // the program folder; every file name is relative to it
  NameTables names = MakeNameTables();
  HcpDistribution theory = TheoreticalHcpDistribution();
  HcpWeights weights{theory};  // refreshed from theory when a scan starts
  LibraryChoice library;
  // Library files named on the command line (kestro-scan --library), read as one
  // library instead of the folder's; library.dealCount is then their deals.
  std::vector<std::filesystem::path> libraryFiles;
  // The library as it was when its deals were counted: a file changed since then has
  // another count, and perhaps other deals.
  std::optional<LibraryStamp> countedStamp;
  LibraryReading libraryReading;  // how they are read (copies left out, skips refused)
  CacheStartup cache;
  // Where the results in DataFiles came from, as recorded beside the cache (absent: no
  // record, or one this program cannot read).
  std::optional<ResultsOrigin> origin;
  // The language of the headings of the text files the run writes (HCPfreq.dat).
  Language language = Language::kEnglish;

  OptionSet options;
  OptionNames optionNames = MakeOptionNames(OptionSet{});

  TrickTally tally{};
  HcpFrequency hcpFrequency{};
  SuccessTable success{};

  // The deal being evaluated.
  Deal deal;
  ContractTables contracts{};
  CorrectionParts parts;

  // The scan.
  CacheWriter cacheFile;
  // The cells someone shows while the scan fills them (the table window's), and those
  // that changed since the scan last reported them.
  CellWatch watchedCells;
  uint64_t changedCells = 0;
  int64_t currentDeal = 0;
  // Threads of a library scan: 0 the machine's cores, 1 the deals one by one on the
  // calling thread; more read the library in chunks of scanChunkDeals deals, 0 standing
  // for a size fitted to the scan (4,096 deals, more for a long scan).
  int scanThreads = 0;
  int64_t scanChunkDeals = 0;
  bool stopRequested = false;  // a checkpoint was told to stop the scan
  ScanNotes notes;  // of the last scan
};

}  // namespace kestro
