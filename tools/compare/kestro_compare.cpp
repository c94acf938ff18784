// kestro-compare: which point count predicts double-dummy tricks best. Every option
// combination and the well-known evaluations in one pass over the library (or the
// evaluation cache), ranked, with success rates and their uncertainty.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "analysis/comparison/comparison.h"
#include "analysis/comparison/measures.h"
#include "analysis/comparison/population_files.h"
#include "analysis/comparison/report_json.h"
#include "analysis/comparison/success_rows.h"
#include "analysis/comparison/tally_files.h"
#include "analysis/pass/source.h"
#include "analysis/ranking/ranking_report.h"
#include "analysis/ranking/same_hands_ranking.h"
#include "base/json_text.h"
#include "base/number_text.h"
#include "files/atomic_file.h"
#include "scan/library_watch.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"
#include "tools/compare/compare_arguments.h"
#include "tools/common/folder_run.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"

namespace {

const kestro::tools::ToolText kCompareText{
    "kestro-compare",
    {},
    "Compares how well point counts predict double-dummy tricks, in one pass over the deal\n"
    "library of the program folder DIR (or over its evaluation cache, when the program would\n"
    "use it and only option combinations are asked for), and prints them ranked, best first\n"
    "by cross-validated RMSE, for notrump and for suit contracts, each count on the same hands\n"
    "as the others it is ranked with (option U's lines on the hands passing the pattern limit).\n"
    "It starts as kestro-scan does: results in DIR/DataFiles that came from another library\n"
    "are moved aside first.\n",
    "Ctrl-C, SIGTERM or SIGHUP stops the pass; no file is then written.\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n",
    {}};

using kestro::tools::Tool;

int Compare(const kestro::CompareArguments& arguments) {
  const Tool tool(kCompareText.name);
  // A population or counts of one's own: every output names the population in a line.
  const bool ownPopulation = arguments.population.Given();

  std::error_code error;
  auto state = std::make_unique<kestro::RunState>();
  // The start-up steps of a scan: the results in DataFiles are tied to the library
  // present before anything is read from them. Writing tallies, it is the folder's one
  // writer for the run; only reading, it runs beside other readers but never beside a
  // writer.
  kestro::FolderLock lock;
  kestro::tools::FolderRunRequest request;
  request.folder = arguments.folder;
  request.lock = arguments.writeTallies ? kestro::FolderLockKind::kExclusive : kestro::FolderLockKind::kShared;
  request.wait = arguments.wait;
  request.library.files = arguments.libraries;
  request.library.reading = arguments.libraryReading;
  request.nothingDone = "nothing was read";
  if (const int started = kestro::tools::StartFolderRun(tool, request, *state, lock); started != 0) return started;
  const std::filesystem::path& folder = state->folder;
  const std::optional<kestro::LibraryStamp> stampBefore = kestro::StampOfRunLibrary(*state);
  if (arguments.noCache) state->cache.cacheMode = false;
  const kestro::AnalysisSource source =
      kestro::AnalysisSourceOfRun(*state, !arguments.counts.NeedsCards() && arguments.where.IsDefault());
  if (state->cache.cacheMode && !source.useCache && (!arguments.where.IsDefault() || !arguments.counts.user.empty()))
    tool.Say("a condition, a contract rule other than parts or a count of your own needs the cards of each deal: "
             "the library is read, not the evaluation cache");

  if (!source.useCache && arguments.deals == 0) {
    // Like a deal box of 0 in the program: no pass, nothing written.
    tool.Say("no deals asked for: nothing was read or written");
    return kestro::tools::kExitSuccess;
  }
  if (!source.useCache && source.library.dealCount == 0)
    return tool.Fail(source.library.libraryPath + " holds no deals: nothing was read or written");
  const bool partialCache = source.useCache && source.coveredDeals >= 0 &&
                            source.coveredDeals < source.library.dealCount;
  if (partialCache)
    tool.Say(kestro::CacheCoverageText(source.coveredDeals, source.library.dealCount) +
             ": these counts are of those deals only (--no-cache reads the library)");
  kestro::tools::TerminalProgress progress;
  kestro::ComparisonControl control;
  control.threads = arguments.threads;
  control.deals = arguments.deals;
  control.stop = &kestro::tools::StopFlag();
  control.keepHands = true;
  const char* unit = source.useCache ? "cache records" : "deals";
  control.progress = [&](int64_t done, int64_t total) { progress.Show(done, total, unit); };
  kestro::ComparisonResult result;
  kestro::Status status = kestro::RunComparison(source, arguments.where, arguments.counts, control, result);
  progress.EndLine();
  if (!status) return tool.Fail(status.message());
  if (result.stopped) return tool.Fail("interrupted after " + kestro::FixedText(progress.Seconds(), 3) +
                                    " s; no file was written");
  if (!result.fromCache && !(kestro::StampOfRunLibrary(*state) == stampBefore))
    return tool.Fail(state->library.libraryPath + " changed while it was being read: what was read is not one "
                  "library, so no file was written; start again");
  const double seconds = progress.Seconds();

  kestro::RankingOptions rankingOptions;
  rankingOptions.against = arguments.against;
  rankingOptions.distinct = arguments.libraryReading.distinct;
  rankingOptions.threads = arguments.threads;
  const kestro::RankingReport ranking = kestro::RankOnSameHands(std::move(result.keptHands), arguments.counts, rankingOptions);
  // --csv, --measures and --json are written together: all of them, or none.
  std::vector<kestro::FileContents> outputs;
  if (!arguments.csvPath.empty()) {
    std::vector<kestro::SuccessRow> rows;
    for (const kestro::CountTally& count : result.counts) {
      std::vector<kestro::SuccessRow> more = kestro::SuccessRowsOf(count);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    outputs.push_back({arguments.csvPath, ownPopulation ? "# " + result.population + "\n" + kestro::FormatSuccessCsv(rows)
                                                        : kestro::FormatSuccessCsv(rows)});
  }
  if (!arguments.measuresPath.empty())
    outputs.push_back({arguments.measuresPath, ownPopulation ? "# " + result.population + "\n" +
                                                                   kestro::FormatRankingCsv(ranking)
                                                             : kestro::FormatRankingCsv(ranking)});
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
    outputs.push_back({arguments.jsonPath, std::move(json)});
  }
  if (!outputs.empty()) {
    status = kestro::WriteFilesAtomically(outputs);
    if (!status) return tool.Fail(status.message() + (outputs.size() > 1 ? "; none of the files was written" : ""));
  }
  std::filesystem::path populationFolder;
  if (arguments.writeTallies && ownPopulation) {
    status = kestro::WritePopulationTallies(folder, arguments.where, result, populationFolder);
    if (!status) return tool.Fail(status.message());
  } else if (arguments.writeTallies) {
    status = kestro::WriteRunTallies(*state, result, arguments.threads);
    if (state->notes.setAside) tool.Say(kestro::SetAsideText(*state->notes.setAside));
    if (!status) return tool.Fail(status.message());
    const int64_t covered = result.fromCache ? result.coveredDeals : result.dealsRead;
    if (covered >= 0 && covered < result.libraryDeals)
      tool.Say("the tally files written count deals 1 to " + std::to_string(covered) + " of " +
               std::to_string(result.libraryDeals) + " only");
    if (result.fromCache && kestro::FrequencyDeals(result.hcpFrequency) == 0 &&
        !std::filesystem::exists(folder / kestro::kHcpFrequencyFile, error))
      tool.Say("HCPfreq.dat was not written: this evaluation cache holds no HCP frequencies (--no-cache reads the "
               "library and writes it)");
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
}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::CompareArguments>(Tool(kCompareText.name), kCompareText, argc, argv,
                                                           kestro::DeclareCompareOptions,
                                                           kestro::CheckCompareArguments, Compare);
}
