// The command line of kestro-scan: parsed and checked before anything touches a file,
// so a bad argument never starts a scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/options.h"
#include "scan/chunked_library_scan.h"
#include "scan/scan_driver.h"
#include "tools/library_arguments.h"
#include "tools/population_arguments.h"

namespace kestro {

struct ScanArguments {
  bool help = false;  // --help or -h: print the usage and do nothing else
  std::string folder = ".";
  OptionSet options;
  std::optional<int64_t> deals;  // absent: every deal of the library
  bool textForm = false;         // --form asc
  Language language = Language::kEnglish;  // --language en or ja
  bool noCache = false;          // --no-cache: scan the library even when a cache is accepted
  bool wait = false;             // --wait: wait for another program using the folder to end
  std::vector<std::string> libraries;  // --library FILE, repeatable: read as one library, in order
  int threads = 0;               // --threads N: threads of a library scan; 0 the machine's cores
  PopulationArguments population;  // --where, --where-file, --contract, --count
  Population where;                // the population they give
  std::vector<UserCount> userCounts;
  LibraryReading libraryReading;       // --distinct, --strict (with --library)
  std::string error;             // not empty: the arguments are refused with this message
  bool languageError = false;    // error is a language error, printed as it stands
};

// argv[0] is the program name. An argument may be given more than once; the last wins
// (every --library counts, in order).
inline ScanArguments ParseScanArguments(int argc, const char* const* argv) {
  ScanArguments result;
  std::string letters = "none", dealsText, form = "bin", language = "en", threadsText;
  const auto refuse = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      result.help = true;
      return result;
    }
    if (TakeLibraryArgument(argc, argv, i, result) || TakePopulationArgument(argc, argv, i, result)) {
      if (!result.error.empty()) return result;
      continue;
    }
    std::string* target = nullptr;
    if (argument == "--folder") target = &result.folder;
    else if (argument == "--options") target = &letters;
    else if (argument == "--deals") target = &dealsText;
    else if (argument == "--form") target = &form;
    else if (argument == "--language") target = &language;
    else if (argument == "--threads") target = &threadsText;
    else return refuse("unknown argument '" + std::string(argument) + "'");
    if (i + 1 >= argc) return refuse(std::string(argument) + " needs a value");
    *target = argv[++i];
  }
  const std::optional<OptionSet> options = OptionSet::FromLetters(letters);
  if (!options) return refuse("--options takes letters out of DLSBACU, each once, or none");
  result.options = *options;
  if (form != "bin" && form != "asc") return refuse("--form takes bin or asc");
  result.textForm = form == "asc";
  if (result.textForm && !result.libraries.empty())
    return refuse("--form chooses between the folder's Library.bin and Library.asc; it does not go with --library");
  if (const std::string alone = LibraryReadingWithoutFiles(result); !alone.empty()) return refuse(alone);
  if (language != "en" && language != "ja") return refuse("--language takes en or ja");
  result.language = language == "ja" ? Language::kJapanese : Language::kEnglish;
  if (!threadsText.empty()) {
    const std::optional<int64_t> threads = ParseDealBox(threadsText);
    if (!threads || *threads < 1 || *threads > kMaxScanThreads)
      return refuse("--threads takes a whole number from 1 to " + std::to_string(kMaxScanThreads) + ", not '" +
                    threadsText + "'");
    result.threads = static_cast<int>(*threads);
  }
  if (!dealsText.empty()) {
    result.deals = ParseDealBox(dealsText);
    if (!result.deals) return refuse("--deals takes a whole number, not '" + dealsText + "'");
  }
  if (!CompilePopulationArguments(result.population, result.where, result.userCounts, result.error))
    result.languageError = result.error.find('\n') != std::string::npos;
  return result;
}

}  // namespace kestro
