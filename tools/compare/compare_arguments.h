// The command line of kestro-compare: parsed and checked before anything touches a
// file, so a bad argument never starts a pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "tools/common/population_options.h"
#include "tools/common/shared_options.h"
#include "tools/common/tool_main.h"

namespace kestro {

// Collects the options of a comparison run and turns their texts into counts, a reference and a
// population. DeclareCompareOptions ties the options to fields of one CompareArguments by address;
// CheckCompareArguments then works on the filled struct, because its checks look at several
// options together. Texts such as countsText and againstText stay beside the values parsed from
// them, so that a message can quote what was typed. A check answers with an empty string when all
// is well and with the message otherwise.
struct CompareArguments {
  std::string folder = ".";
  // The default is a text as well, so a run without --counts takes the same way through
  // ParseCountSelection as one with it.
  std::string countsText = "all";  // --counts, as given
  CountSelection counts;           // --counts, default all
  std::string csvPath;             // --csv FILE: success rows
  std::string measuresPath;        // --measures FILE
  std::string jsonPath;            // --json FILE
  bool writeTallies = false;       // --write-tallies
  int threads = DefaultThreads();  // --threads N
  // Empty means that no limit was given, which is not the same as 0: Compare ends early on a 0
  // when the library would be read, and hands an empty value on to the pass.
  std::optional<int64_t> deals;    // --deals N: library deals 1..N
  bool noCache = false;            // --no-cache: read the library even when a cache is accepted
  bool wait = false;               // --wait: wait for another program using the folder to end
  std::vector<std::string> libraries;  // --library FILE, repeatable: read as one library, in order
  // Left empty, it keeps against at HCP and skips the checks of the reference.
  std::string againstText;             // --against, as given
  CountId against = CountId::Named(NamedCount::kHcp);  // --against COUNT: the reference of the deltas
  tools::PopulationArguments population;  // --where, --where-file, --contract, --count (into counts.user)
  Population where;                       // the population they give
  LibraryReading libraryReading;          // --distinct, --strict (with --library)
};

// Stores addresses of fields of a, so a has to stay in place until the line has been parsed.
// Values that depend on other options are taken as plain text here and given their meaning in
// CheckCompareArguments.
inline void DeclareCompareOptions(tools::CommandLine& line, CompareArguments& a) {
  using tools::ValueKind;
  tools::AddFolderOption(line, &a.folder);
  line.Text("--counts", "WHICH",
            "all (default), options (the 128 option combinations), named (HCP,\n"
            "Fifths, BUM-RAP, Controls, Zar, LTC, NLTC, Kaplan-Rubens,\n"
            "Kaplan-Rubens2), or a comma-separated list of those names and option\n"
            "codes: (DL),DL,none",
            &a.countsText);
  line.Text("--csv", "FILE",
            "success rates with 95% Wilson intervals, one row per count, kind,\n"
            "target and points value",
            &a.csvPath, ValueKind::kOutputFile);
  line.Text("--measures", "FILE",
            "the measures, one row per line, kind and population, with the RMSE\n"
            "difference to the reference and its 95% interval clustered by deal",
            &a.measuresPath, ValueKind::kOutputFile);
  // Taken as text because the reference is checked against --counts, which may stand later on the
  // command line.
  line.Text("--against", "COUNT", "the reference of the differences (default HCP)", &a.againstText);
  line.Text("--json", "FILE", "everything, the measures included", &a.jsonPath, ValueKind::kOutputFile);
  line.Flag("--write-tallies",
            "also write DataFiles/<options>Kestro.dat of every option combination\n"
            "and HCPfreq.dat, as scans with those options would (HCPfreq.dat when\n"
            "missing or holding fewer deals), and after a pass over the library\n"
            "DataFiles/KestroLibrary.txt, which names the library they came from",
            &a.writeTallies);
  // The null pointer stands where kestro-convert passes its threadsGiven flag: no check here asks
  // whether --threads was typed.
  tools::AddThreadsOption(line, &a.threads, nullptr, "threads to use, " + tools::ThreadsRangeText());
  // The range starts at 0 and not at 1, since 0 is a request Compare answers with success and no
  // pass.
  tools::AddDealsOption(line, &a.deals, 0, tools::kMostDeals,
                        "library deals 1..N (default: all; 0 reads nothing; the cache is always\n"
                        "replayed whole)");
  tools::AddNoCacheOption(line, &a.noCache,
                          "read the library even when the evaluation cache would be used; the\n"
                          "cache is left as it is");
  tools::AddWaitOption(line, &a.wait,
                       "when another program is writing DIR's results (the window, a scan),\n"
                       "wait until it ends instead of stopping at once");
  tools::AddLibraryOption(line, &a.libraries,
                          std::string(tools::kLibraryHelp) +
                              ". The\ncache and the tally files are still those of DIR/DataFiles, tied to\nthis library");
  tools::AddDistinctOption(line, &a.libraryReading,
                           "with --library: keep the first of each deal and leave out its copies\n"
                           "(the same 52 cards in the same hands, as a PBN results file gives a\n"
                           "board once per table); a library of other deals, with results of its own;\n"
                           "the rankings also leave out copies up to turning the table and\n"
                           "renaming the suits");
  tools::AddStrictOption(line, &a.libraryReading, "with --library: " + std::string(tools::kStrictHelp));
  tools::AddConditionOptions(line, a.population,
                             "tally only the pairs meeting EXPR, a condition in dealer's input\n"
                             "language; each deal is seen once from each pair, turned so that the\n"
                             "pair sits North-South: hcp(north)+hcp(south) >= 25 is \"the pair holds\n"
                             "25 or more\"; declarer and dummy are the seats of the contract tallied",
                             "the condition read from FILE (comments and name = expr lines allowed)");
  tools::AddContractOption(line, a.population,
                           "what each pair plays: parts (default: notrump when it scores at least\n"
                           "as well as the best suit double dummy, the best suit when it scores),\n"
                           "notrump, fit (the longest combined suit; ties to a major, then to the\n"
                           "higher suit), major-or-notrump (a major fit of eight cards or more,\n"
                           "else notrump), spades, hearts, diamonds or clubs; under all but parts\n"
                           "every pair enters, whatever its tricks");
  tools::AddUserCountOption(line, a.population,
                            "a count of your own in dealer's language, scored with the others\n"
                            "(repeatable; values kept to 0.05). --where, --contract other than parts\n"
                            "and --count need the cards: they read the library, never the cache,\n"
                            "and --write-tallies then writes into DataFiles/<population>/");
}

// The checks across options, and the condition and counts compiled.
inline std::string CheckCompareArguments(CompareArguments& a) {
  if (std::string alone = tools::LibraryReadingWithoutFiles(a.libraries, a.libraryReading); !alone.empty())
    return alone;
  // The selection has to be stored before the population is compiled: the compiling puts the
  // counts of --count into a.counts.user, and assigning a.counts afterwards would wipe them out.
  const Result<CountSelection> counts = ParseCountSelection(a.countsText);
  if (!counts) return "--counts: " + counts.message();
  a.counts = *counts;
  std::string error;
  if (!tools::CompilePopulationArguments(a.population, a.where, a.counts.user, error)) return error;
  // Tested after the user counts are in, so a selection without combinations or named counts still
  // passes when --count supplied one.
  if (!a.counts.AnyCombination() && !a.counts.AnyNamed() && a.counts.user.empty()) return "--counts names no count";
  if (!a.againstText.empty()) {
    // The reference is read with the grammar of --counts, so a list or a group word parses too and
    // is refused for its size: "Zar,LTC" gives two counts. A text that does not parse gives an
    // empty list and ends in the same message.
    const Result<CountSelection> against = ParseCountSelection(a.againstText);
    const std::vector<CountId> ids = against ? against->Counts() : std::vector<CountId>{};
    if (ids.size() != 1) return "--against takes one count, not '" + a.againstText + "'";
    a.against = ids.front();
    // HCP may be the reference without being among the counts, as it is the default. With --counts
    // options, --against Zar is refused here while --against HCP passes. The test of named comes
    // first because evaluation serves as an index for a named count.
    if (a.against.named && a.against.evaluation != NamedCount::kHcp &&
        !a.counts.named[static_cast<size_t>(a.against.evaluation)])
      return "--against " + a.againstText + ": the count is not among --counts";
  }
  // Named evaluations alone give no tally files to write, so --counts named with --write-tallies
  // stops here, before any pass is spent on it.
  if (a.writeTallies && !a.counts.AnyCombination() && a.counts.user.empty())
    return "--write-tallies needs option combinations or counts of your own among the counts";
  return std::string();
}

// Uses the same two functions that main hands to RunTool, so arguments parsed through here obey
// the rules of the program itself.
inline tools::ParsedArguments<CompareArguments> ParseCompareArguments(int argc, const char* const* argv) {
  return tools::ParseArguments<CompareArguments>("kestro-compare", argc, argv, DeclareCompareOptions,
                                                 CheckCompareArguments);
}

}  // namespace kestro
