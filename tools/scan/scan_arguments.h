// The command line of kestro-scan: parsed and checked before anything touches a file,
// so a bad argument never starts a scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/interface_language.h"
#include "evaluation/options.h"
#include "tools/common/population_options.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro {

struct ScanArguments {
  std::string folder = ".";
  std::string letters = "none";  // --options, as given
  OptionSet options;
  std::optional<int64_t> deals;  // absent: every deal of the library
  std::string form = "bin";      // --form
  bool textForm = false;         // --form asc
  std::string languageName = "en";          // --language
  Language language = Language::kEnglish;  // the language it names
  bool noCache = false;          // --no-cache: scan the library even when a cache is accepted
  bool wait = false;             // --wait: wait for another program using the folder to end
  std::vector<std::string> libraries;  // --library FILE, repeatable: read as one library, in order
  int threads = DefaultThreads();      // --threads N: threads of a library scan
  tools::PopulationArguments population;  // --where, --where-file, --contract, --count
  Population where;                       // the population they give
  std::vector<UserCount> userCounts;
  LibraryReading libraryReading;  // --distinct, --strict (with --library)
};

inline void DeclareScanOptions(tools::CommandLine& line, ScanArguments& a) {
  tools::AddFolderOption(line, &a.folder);
  line.Text("--options", "LETTERS|none", "point-count options, any of these letters, or none (default: none):\n"
            "  D  dummy points: the dummy's short side suits in a suit contract (+)\n"
            "  L  length points: a point per card beyond four in each suit of the\n"
            "     dummy in notrump, of the declarer in a suit contract (+)\n"
            "  S  singleton honours: a singleton king, queen or jack in either hand (-1)\n"
            "  B  doubleton honours: a king-queen, king-jack or queen-jack doubleton (-1)\n"
            "  A  four aces: one hand holds all four aces (+1)\n"
            "  C  aceless hands: one hand holds no ace (-1)\n"
            "  U  declarer's hand pattern: a hand counts only when the pattern suits the\n"
            "     contract (in notrump: declarer 2+ cards, dummy 1+ in every suit)",
            &a.letters);
  tools::AddDealsOption(line, &a.deals, 0, tools::kMostDeals,
                        "deals 1 to N of the library (default: all of them; a number above\n"
                        "the library's size scans the whole library; 0 scans nothing). A cache\n"
                        "scan replays the whole cache whatever N is.");
  line.Choice("--form", {"bin", "asc"}, "which library form to read when both exist (default: bin)", &a.form);
  line.Choice("--language", {"en", "ja"}, "language of the description lines of HCPfreq.dat (default: en)",
              &a.languageName);
  tools::AddNoCacheOption(line, &a.noCache, "scan the library even when a cache is there, writing a new cache");
  tools::AddWaitOption(line, &a.wait,
                       "when another program is using DIR's results (the window, another\n"
                       "scan), wait until it ends instead of stopping at once");
  tools::AddLibraryOption(line, &a.libraries,
                          std::string(tools::kLibraryHelp) + ". The\nresults still go to DIR/DataFiles, tied to this library");
  tools::AddDistinctOption(line, &a.libraryReading,
                           "with --library: keep the first of each deal and leave out its copies\n"
                           "(the same 52 cards in the same hands, as a PBN results file gives a\n"
                           "board once per table); a library of other deals, with results of its own");
  tools::AddStrictOption(line, &a.libraryReading, "with --library: " + std::string(tools::kStrictHelp));
  tools::AddThreadsOption(line, &a.threads, nullptr,
                          "threads that read and evaluate the deals of a library scan,\n" +
                              tools::ThreadsRangeText() + ";\n1 reads them one by one. The files written are the same whatever N is");
  tools::AddConditionOptions(line, a.population,
                             "tally only the pairs meeting EXPR, a condition in dealer's input\n"
                             "language, each deal seen from each pair turned so that the pair sits\n"
                             "North-South (hcp(north)+hcp(south) >= 25: the pair holds 25 or more);\n"
                             "declarer and dummy are the seats of the contract tallied",
                             "the condition read from FILE");
  tools::AddContractOption(line, a.population,
                           "what each pair plays: parts (default, the best-scoring contract as\n"
                           "the program tallies it), notrump, fit (the longest combined suit;\n"
                           "ties to a major, then the higher suit), spades, hearts, diamonds,\n"
                           "clubs; under all but parts every pair enters");
  tools::AddUserCountOption(line, a.population,
                            "also tally a count of your own, its value rounded to whole points in\n"
                            "place of the points (repeatable)\n"
                            "With any of these four the library is read (never the cache, which\n"
                            "is left as it is) and the results go to DataFiles/<population>/ with\n"
                            "Population.txt: never over the files below");
}

// The checks across options, and the condition and counts compiled.
inline std::string CheckScanArguments(ScanArguments& a) {
  const std::optional<OptionSet> options = OptionSet::FromLetters(a.letters);
  if (!options) return "--options takes letters out of DLSBACU, each once, or none";
  a.options = *options;
  a.textForm = a.form == "asc";
  if (a.textForm && !a.libraries.empty())
    return "--form chooses between the folder's Library.bin and Library.asc; it does not go with --library";
  if (std::string alone = tools::LibraryReadingWithoutFiles(a.libraries, a.libraryReading); !alone.empty())
    return alone;
  a.language = a.languageName == "ja" ? Language::kJapanese : Language::kEnglish;
  std::string error;
  if (!tools::CompilePopulationArguments(a.population, a.where, a.userCounts, error)) return error;
  return std::string();
}

inline tools::ParsedArguments<ScanArguments> ParseScanArguments(int argc, const char* const* argv) {
  return tools::ParseArguments<ScanArguments>("kestro-scan", argc, argv, DeclareScanOptions, CheckScanArguments);
}

}  // namespace kestro
