// Everything a program run keeps between scans: the folder and library choice, the
// options, the tallies, the current deal and contracts, and the scan's own state.
// The main window (or a command-line tool) owns one; nothing here is global.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "evaluation/contract.h"
#include "evaluation/options.h"
#include "library/deal.h"
#include "library/library_choice.h"
#include "scan/cache.h"
#include "scan/tally.h"
#include "stats/theory.h"

namespace kestro {

struct RunState {
  std::filesystem::path folder;  // the program folder; every file name is relative to it
  NameTables names = InitTables();
  HcpDistribution theory = TheoreticalHcpDistribution();
  HcpWeights weights{theory};  // refreshed from theory when a scan starts
  LibraryChoice library;
  CacheStartup cache;
  int languageIndex = 0;

  OptionSet options;
  OptionNames optionNames = SetupFilename(OptionSet{});

  TrickTally tally{};
  HcpFrequency hcpFrequency{};
  SuccessTable success{};

  // The deal being evaluated.
  Deal deal;
  ContractTables contracts{};
  CorrectionParts parts;

  // The scan.
  CacheWriter cacheFile;
  TableMarks marks;
  int64_t currentDeal = 0;
  bool stopRequested = false;
  bool scanRunning = false;  // a scan is in progress (presses reach PressStart from inside it)
  std::string startCaption = "Start";
};

}  // namespace kestro
