// kestro-compare: which point count predicts double-dummy tricks best. Every option
// combination and the well-known evaluations in one pass over the library (or the
// evaluation cache), ranked, with success rates and their uncertainty.
//
//   kestro-compare [--folder DIR] [--counts all|options|named|LIST] [--csv FILE]
//                  [--measures FILE] [--json FILE] [--write-tallies] [--threads N] [--deals N]
//                  [--no-cache] [--wait] [--library FILE ...] [--distinct] [--strict]
//                  [--where EXPR | --where-file FILE] [--contract RULE] [--count NAME=EXPR ...]

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "base/number_text.h"
#include "kestro_version.h"
#include "analysis/comparison/comparison.h"
#include "base/json_text.h"
#include "analysis/comparison/measures.h"
#include "analysis/comparison/population_files.h"
#include "analysis/ranking/ranking_report.h"
#include "analysis/comparison/report_json.h"
#include "analysis/ranking/same_hands_ranking.h"
#include "analysis/pass/source.h"
#include "analysis/comparison/success_rows.h"
#include "analysis/comparison/tally_files.h"
#include "files/atomic_file.h"
#include "scan/library_watch.h"
#include "scan/run_files.h"
#include "scan/run_folder.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"
#include "tools/compare/compare_arguments.h"
#include "tools/terminal_progress.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestro-compare [--folder DIR] [--counts all|options|named|LIST] [--csv FILE] [--measures FILE]\n"
    "                      [--json FILE] [--write-tallies] [--threads N] [--deals N] [--no-cache]\n"
    "                      [--against COUNT] [--wait] [--library FILE ...] [--distinct] [--strict]\n"
    "                      [--where EXPR | --where-file FILE] [--contract RULE] [--count NAME=EXPR ...]\n"
    "\n"
    "Compares how well point counts predict double-dummy tricks, in one pass over the deal\n"
    "library of the program folder DIR (or over its evaluation cache, when the program would\n"
    "use it and only option combinations are asked for), and prints them ranked, best first\n"
    "by cross-validated RMSE, for notrump and for suit contracts, each count on the same hands\n"
    "as the others it is ranked with (option U's lines on the hands passing the pattern limit).\n"
    "It starts as kestro-scan\n"
    "does: results in DIR/DataFiles that came from another library are moved aside first.\n"
    "\n"
    "  --folder DIR      program folder holding Library.bin or Library.asc (default: .)\n"
    "  --counts WHICH    all (default), options (the 128 option combinations), named (HCP,\n"
    "                    Fifths, BUM-RAP, Controls, Zar, LTC, NLTC, Kaplan-Rubens,\n"
    "                    Kaplan-Rubens2), or a\n"
    "                    comma-separated list of those names and option codes: (DL),DL,none\n"
    "  --csv FILE        success rates with 95% Wilson intervals, one row per count, kind,\n"
    "                    target and points value\n"
    "  --measures FILE   the measures, one row per line, kind and population, with the RMSE\n"
    "                    difference to the reference and its 95% interval clustered by deal\n"
    "  --against COUNT   the reference of the differences (default HCP)\n"
    "  --json FILE       everything, the measures included\n"
    "  --write-tallies   also write DataFiles/<options>Kestro.dat of every option combination\n"
    "                    and HCPfreq.dat, as scans with those options would (HCPfreq.dat when\n"
    "                    missing or holding fewer deals), and after a pass over the library\n"
    "                    DataFiles/KestroLibrary.txt, which names the library they came from\n"
    "  --threads N       threads to use (default: the machine's, at most 16)\n"
    "  --deals N         library deals 1..N (default: all; the cache is always replayed whole)\n"
    "  --no-cache        read the library even when the evaluation cache would be used; the\n"
    "                    cache is left as it is\n"
    "  --wait            when another program is writing DIR's results (the window, a scan),\n"
    "                    wait until it ends instead of stopping at once\n"
    "  --library FILE    read FILE instead of DIR's library: any of the forms .bin, .asc, .zrd\n"
    "                    (Pavlicek's records) and .pbn (PBN hand records with their tricks);\n"
    "                    given several times, the files are one library in that order. The\n"
    "                    cache and the tally files are still those of DIR/DataFiles, tied to\n"
    "                    this library\n"
    "  --distinct        with --library: keep the first of each deal and leave out its copies\n"
    "                    (the same 52 cards in the same hands, as a PBN results file gives a\n"
    "                    board once per table); a library of other deals, with results of its own;\n"
    "                    the rankings also leave out copies up to turning the table and\n"
    "                    renaming the suits\n"
    "  --strict          with --library: refuse a file that any part is passed over in (a PBN\n"
    "                    game without a deal, the torn last record of a .bin, .asc or .zrd),\n"
    "                    which otherwise is skipped and counted in the line that says what was\n"
    "                    read\n"
    "  --where EXPR      tally only the pairs meeting EXPR, a condition in dealer's input\n"
    "                    language; each deal is seen once from each pair, turned so that the\n"
    "                    pair sits North-South: hcp(north)+hcp(south) >= 25 is \"the pair holds\n"
    "                    25 or more\"; declarer and dummy are the seats of the contract tallied\n"
    "  --where-file FILE the condition read from FILE (comments and name = expr lines allowed)\n"
    "  --contract RULE   what each pair plays: parts (default: notrump when it scores at least\n"
    "                    as well as the best suit double dummy, the best suit when it scores),\n"
    "                    notrump, fit (the longest combined suit; ties to a major, then to the\n"
    "                    higher suit), spades, hearts, diamonds or clubs; under all but parts\n"
    "                    every pair enters, whatever its tricks\n"
    "  --count NAME=EXPR a count of your own in dealer's language, scored with the others\n"
    "                    (repeatable; values kept to 0.05). --where, --contract other than parts\n"
    "                    and --count need the cards: they read the library, never the cache,\n"
    "                    and --write-tallies then writes into DataFiles/<population>/\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n";

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

int BadArguments(const std::string& message) {
  std::cerr << "kestro-compare: " << message << " (see kestro-compare --help)\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "kestro-compare: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (kestro::AnswerVersion(argc, argv, "kestro-compare")) return 0;
  const kestro::CompareArguments arguments = kestro::ParseCompareArguments(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (arguments.languageError) {
    std::cerr << arguments.error << "\n";
    return 2;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);
  // A population or counts of one's own: every output names the population in a line.
  const bool ownPopulation = arguments.population.Given();

  std::error_code error;
  auto state = std::make_unique<kestro::RunState>();
  state->folder = std::filesystem::absolute(arguments.folder, error);
  const std::filesystem::path& folder = state->folder;
  if (error || !std::filesystem::is_directory(folder, error))
    return Failed("the folder " + arguments.folder + " does not exist");
  // The start-up steps of a scan: the results in DataFiles are tied to the library
  // present before anything is read from them.
  // Writing tallies, it is the folder's one writer for the run; only reading, it runs
  // beside other readers but never beside a writer.
  kestro::FolderLock lock;
  const kestro::Status taken = kestro::TakeProgramFolder(
      folder, lock, arguments.writeTallies ? kestro::FolderLockKind::kExclusive : kestro::FolderLockKind::kShared,
      "kestro-compare", arguments.wait,
      [](const std::string& message) { std::cerr << "kestro-compare: " << message << "\n"; });
  if (!taken) return Failed(taken.message());
  kestro::StartupNotes startup;
  lock.BeginChanges();
  const kestro::Status prepared = arguments.libraries.empty()
                                      ? kestro::PrepareRunFiles(*state, &startup)
                                      : kestro::PrepareLibraryFiles(*state, arguments.libraries, startup,
                                                                    arguments.libraryReading);
  lock.EndChanges();
  std::fprintf(stderr, "%s", kestro::StartupNotesText(startup).c_str());
  if (!prepared) return Failed(prepared.message() + "; nothing was read");
  const std::optional<kestro::LibraryStamp> stampBefore = kestro::StampOfRunLibrary(*state);
  if (!state->library.found)
    return Failed("Library File \"" + state->library.libraryPath + "\" is not found in " + folder.string());
  kestro::MoveOldTallyFiles(folder);
  kestro::RenameOldTallyFiles(folder);
  if (arguments.noCache) state->cache.cacheMode = false;
  const kestro::AnalysisSource source =
      kestro::AnalysisSourceOfRun(*state, !arguments.counts.NeedsCards() && arguments.where.IsDefault());
  if (state->cache.cacheMode && !source.useCache && (!arguments.where.IsDefault() || !arguments.counts.user.empty()))
    std::fprintf(stderr, "a condition, a contract rule other than parts or a count of your own needs the cards of "
                         "each deal: the library is read, not the evaluation cache\n");

  if (!source.useCache && arguments.deals == 0) {
    // Like a deal box of 0 in the program: no pass, nothing written.
    std::fprintf(stderr, "no deals asked for: nothing was read or written\n");
    return 0;
  }
  if (!source.useCache && source.library.dealCount == 0)
    return Failed(source.library.libraryPath + " holds no deals: nothing was read or written");
  const bool partialCache = source.useCache && source.coveredDeals >= 0 &&
                            source.coveredDeals < source.library.dealCount;
  if (partialCache)
    std::fprintf(stderr, "%s: these counts are of those deals only (--no-cache reads the library)\n",
                 kestro::CacheCoverageText(source.coveredDeals, source.library.dealCount).c_str());
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  kestro::TerminalProgress progress;
  kestro::ComparisonControl control;
  control.threads = arguments.threads;
  control.deals = arguments.deals;
  control.stop = &interrupted;
  control.keepHands = true;
  const char* unit = source.useCache ? "cache records" : "deals";
  control.progress = [&](int64_t done, int64_t total) { progress.Show(done, total, unit); };
  kestro::ComparisonResult result;
  kestro::Status status = kestro::RunComparison(source, arguments.where, arguments.counts, control, result);
  progress.EndLine();
  if (!status) return Failed(status.message());
  if (result.stopped) return Failed("interrupted after " + kestro::FixedText(progress.Seconds(), 3) +
                                    " s; no file was written");
  if (!result.fromCache && !(kestro::StampOfRunLibrary(*state) == stampBefore))
    return Failed(state->library.libraryPath + " changed while it was being read: what was read is not one "
                  "library, so no file was written; start again");
  const double seconds = progress.Seconds();

  kestro::RankingOptions rankingOptions;
  rankingOptions.against = arguments.against;
  rankingOptions.distinct = arguments.libraryReading.distinct;
  rankingOptions.threads = arguments.threads;
  const kestro::RankingReport ranking = kestro::RankOnSameHands(std::move(result.keptHands), arguments.counts, rankingOptions);
  if (!arguments.csvPath.empty()) {
    std::vector<kestro::SuccessRow> rows;
    for (const kestro::CountTally& count : result.counts) {
      std::vector<kestro::SuccessRow> more = kestro::SuccessRowsOf(count);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    status = ownPopulation ? kestro::WriteFileAtomically(arguments.csvPath, "# " + result.population + "\n" +
                                                                                 kestro::FormatSuccessCsv(rows))
                           : kestro::WriteSuccessCsv(arguments.csvPath, rows);
    if (!status) return Failed(status.message());
  }
  if (!arguments.measuresPath.empty()) {
    status = ownPopulation ? kestro::WriteFileAtomically(arguments.measuresPath,
                                                         "# " + result.population + "\n" +
                                                             kestro::FormatRankingCsv(ranking))
                           : kestro::WriteRankingCsv(arguments.measuresPath, ranking);
    if (!status) return Failed(status.message());
  }
  if (!arguments.jsonPath.empty()) {
    int64_t bytes = 0;
    if (source.libraryFiles.empty()) {
      bytes = static_cast<int64_t>(std::filesystem::file_size(folder / source.library.libraryPath, error));
    } else {
      for (const std::filesystem::path& file : source.libraryFiles)
        bytes += static_cast<int64_t>(std::filesystem::file_size(file, error));
    }
    std::string json = kestro::FormatJsonReport(result, error ? 0 : bytes);
    if (ownPopulation) json.insert(1, "\"population\": " + kestro::JsonQuoted(result.population) + ",\n ");
    // The rankings on the same hands, as the last member.
    json.resize(json.size() - 2);
    json += ",\n \"copies\": " + std::to_string(ranking.copies) + ", \"distinct\": " +
            (ranking.distinct ? "true" : "false") + ",\n \"rankings\": " + kestro::RankingJson(ranking) + "}\n";
    status = kestro::WriteFileAtomically(arguments.jsonPath, json);
    if (!status) return Failed(status.message());
  }
  std::filesystem::path populationFolder;
  if (arguments.writeTallies && ownPopulation) {
    status = kestro::WritePopulationTallies(folder, arguments.where, result, populationFolder);
    if (!status) return Failed(status.message());
  } else if (arguments.writeTallies) {
    status = kestro::WriteRunTallies(*state, result, arguments.threads);
    if (state->notes.setAside) std::fprintf(stderr, "%s\n", kestro::SetAsideText(*state->notes.setAside).c_str());
    if (!status) return Failed(status.message());
    const int64_t covered = result.fromCache ? result.coveredDeals : result.dealsRead;
    if (covered >= 0 && covered < result.libraryDeals)
      std::fprintf(stderr, "the tally files written count deals 1 to %lld of %lld only\n",
                   static_cast<long long>(covered), static_cast<long long>(result.libraryDeals));
    if (result.fromCache && kestro::FrequencyDeals(result.hcpFrequency) == 0 &&
        !std::filesystem::exists(folder / kestro::kHcpFrequencyFile, error))
      std::fprintf(stderr, "HCPfreq.dat was not written: this evaluation cache holds no HCP frequencies "
                           "(--no-cache reads the library and writes it)\n");
  }

  const std::string from =
      result.fromCache
          ? "the evaluation cache: " + std::to_string(result.cacheRecords) + " hands of " +
                (partialCache ? "deals 1 to " + std::to_string(source.coveredDeals) + " of " +
                                    std::to_string(result.libraryDeals)
                              : std::to_string(result.libraryDeals) + " deals")
          : std::to_string(result.dealsRead) + " deals of " + result.libraryName;
  std::printf("%zu %s from %s, in %.3f s (%d %s)\n", result.counts.size(), result.counts.size() == 1 ? "count" : "counts",
              from.c_str(), seconds, arguments.threads, arguments.threads == 1 ? "thread" : "threads");
  if (ownPopulation) std::printf("%s\n", result.population.c_str());
  if (!populationFolder.empty()) std::printf("Tally files in %s\n", populationFolder.string().c_str());
  if (result.fromCache && arguments.deals)
    std::printf("The evaluation cache is replayed whole, as the program replays it: --deals does not limit it.\n");
  std::printf("Hands counted once each; rmse, logloss and brier learnt on one half of the deals and scored on the "
              "other\n(copies of a deal in one half), by isotonic regression; per-value: the mean tricks of each "
              "value.\n");
  std::printf("%lld of the %lld deals are copies of another (the same deal up to turning the table and renaming "
              "the suits)%s.\n",
              static_cast<long long>(ranking.copies), static_cast<long long>(ranking.deals),
              ranking.distinct ? "; --distinct: each deal counted once" : "");
  std::printf("Differences are the line's minus the other's on the same hands, 95%% intervals clustered by deal;\n"
              "* the leader, ~ a line that cannot be told from it (its interval holds 0).\n");
  std::printf("Success rates (--csv, --json): %s.\n", kestro::kIntervalNote);
  std::printf("50%% point: where game makes half the time, by a logistic fit; its interval by the delta method.\n");
  for (const kestro::Ranking& r : ranking.rankings) std::printf("%s", kestro::RankingTable(r, ownPopulation).c_str());
  return 0;
}
