// kestro-scan: one scan exactly as one press of Start in the program, without windows.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/comparison/comparison.h"
#include "analysis/comparison/population_files.h"
#include "analysis/pass/source.h"
#include "base/number_text.h"
#include "scan/chunked_library_scan.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tools/common/folder_run.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/scan/scan_arguments.h"

namespace {

const kestro::tools::ToolText kScanText{
    "kestro-scan",
    {},
    "Runs one scan of the deal library (or of the evaluation cache, when DataFiles/Kestro.bin\n"
    "holds at least 1,000,000 bytes) in the program folder DIR, as one press of Start would.\n",
    "Files written in DIR/DataFiles:\n"
    "  (LETTERS)Kestro.dat  the tally of the options, for example (DL)Kestro.dat or (none)Kestro.dat\n"
    "  HCPfreq.dat          the HCP frequencies, when missing or holding fewer deals than the scan\n"
    "  Kestro.bin           the evaluation cache (library scans only)\n"
    "  KestroLibrary.txt    which library these files came from and how far the cache goes\n"
    "Results of another library found in DataFiles are moved into DataFiles/Library-<deals>-deals-<hash>.\n"
    "\n"
    "Ctrl-C, SIGTERM or SIGHUP stops the scan; no result file is then written.\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n",
    {}};

using kestro::tools::Tool;

// The scan's progress on the shared bar; a stop signal stops the scan at its next
// checkpoint.
class TerminalHooks : public kestro::SilentScanHooks {
 public:
  bool Checkpoint(const kestro::ScanReport& report) override {
    if (kestro::tools::StopRequested()) return false;
    progress_.Show(report.deal, report.lastDeal, "deals");
    return true;
  }
  void EndLine() { progress_.EndLine(); }
  double Seconds() const { return progress_.Seconds(); }

 private:
  kestro::tools::TerminalProgress progress_;
};

// What the scan has to say about the results and the cache, a line each.
std::string NotesText(const kestro::ScanNotes& notes, int64_t libraryDeals) {
  std::string text;
  if (notes.setAside) text += kestro::SetAsideText(*notes.setAside) + "\n";
  if (notes.cacheScan && notes.coveredDeals >= 0 && notes.coveredDeals < libraryDeals)
    text += kestro::CacheCoverageText(notes.coveredDeals, libraryDeals) +
            ": these counts are of those deals only (--no-cache scans the library)\n";
  if (notes.frequencyNotWritten)
    text += "HCPfreq.dat was not written: this evaluation cache holds no HCP frequencies (--no-cache scans the "
            "library and writes it)\n";
  return text;
}

std::string ThreadsText(int threads) { return std::to_string(threads) + (threads == 1 ? " thread" : " threads"); }

// A scan of a population other than the program's own: one pass over the library, the
// tally files in a folder of their own.
int ScanPopulation(const Tool& tool, const kestro::ScanArguments& arguments, kestro::RunState& state) {
  if (state.cache.cacheMode)
    tool.Say("a condition, a contract rule or a count of your own needs the cards of each deal: the library is "
             "read, the evaluation cache is left as it is");
  if (arguments.deals == 0) {
    tool.Say("no deals asked for: nothing was scanned or written");
    return kestro::tools::kExitSuccess;
  }
  if (state.library.dealCount == 0)
    return tool.Fail(state.library.libraryPath + " holds no deals: nothing was scanned or written");
  const kestro::AnalysisSource source = kestro::AnalysisSourceOfRun(state, false);
  kestro::CountSelection selection;
  selection.combinations[kestro::CombinationNumber(arguments.options)] = true;
  selection.user = arguments.userCounts;
  kestro::ComparisonControl control;
  control.threads = arguments.threads;
  control.deals = arguments.deals;
  control.stop = &kestro::tools::StopFlag();
  kestro::tools::TerminalProgress progress;
  control.progress = [&progress](int64_t done, int64_t total) { progress.Show(done, total, "deals"); };
  kestro::ComparisonResult result;
  kestro::Status status = kestro::RunComparison(source, arguments.where, selection, control, result);
  const double seconds = progress.Seconds();
  progress.EndLine();
  if (!status) return tool.Fail(status.message());
  if (result.stopped)
    return tool.Fail("library scan interrupted after " + kestro::FixedText(seconds, 3) +
                     " s; no result file was written");
  std::filesystem::path folder;
  status = kestro::WritePopulationTallies(state.folder, arguments.where, result, folder);
  if (!status) return tool.Fail(status.message());
  tool.Say("library scan of " + state.library.libraryPath + ": " + kestro::IntToText(result.dealsRead) +
           " deals in " + kestro::FixedText(seconds, 3) + " s (" + ThreadsText(control.threads) + ")");
  tool.Say(result.population);
  tool.Say("results in " + folder.string());
  return kestro::tools::kExitSuccess;
}

int Scan(const kestro::ScanArguments& arguments) {
  const Tool tool(kScanText.name);
  const std::optional<int64_t>& deals = arguments.deals;
  auto state = std::make_unique<kestro::RunState>();
  state->language = arguments.language;
  state->options = arguments.options;
  state->optionNames = kestro::MakeOptionNames(arguments.options);
  state->scanThreads = arguments.threads;

  // One program at a time writes the folder's results, for the whole run.
  kestro::FolderLock lock;
  kestro::tools::FolderRunRequest request;
  request.folder = arguments.folder;
  request.lock = kestro::FolderLockKind::kExclusive;
  request.wait = arguments.wait;
  request.library.files = arguments.libraries;
  request.library.reading = arguments.libraryReading;
  request.library.textForm = arguments.textForm;
  request.nothingDone = "nothing was scanned";
  if (const int started = kestro::tools::StartFolderRun(tool, request, *state, lock); started != 0) return started;
  // The cache is set aside for this run only: the library scan writes a new one.
  if (arguments.noCache) state->cache.cacheMode = false;
  if (state->cache.cacheMode && deals && !arguments.population.Given())
    tool.Say("--deals " + std::to_string(*deals) +
             " is not used: a cache scan replays the whole evaluation cache (--no-cache scans the library)");
  if (arguments.population.Given()) return ScanPopulation(tool, arguments, *state);

  const int64_t last = deals.value_or(state->library.dealCount);
  TerminalHooks hooks;
  const kestro::ScanOutcome outcome = kestro::ScanDeals(*state, hooks, 1, last);
  hooks.EndLine();

  const double seconds = hooks.Seconds();
  const std::string mode = state->cache.cacheMode ? "cache" : "library";
  kestro::tools::SayLines(tool, NotesText(state->notes, state->library.dealCount));
  switch (outcome) {
    case kestro::ScanOutcome::kEmpty:
      // Like a deal box of 0 in the program: no scan, nothing written.
      tool.Say("no deals asked for: nothing was scanned or written");
      return kestro::tools::kExitSuccess;
    case kestro::ScanOutcome::kNothingToScan:
      return tool.Fail(state->library.libraryPath + " holds no deals: nothing was scanned or written");
    case kestro::ScanOutcome::kFinished: {
      const int64_t covered = state->notes.coveredDeals;
      const std::string what =
          state->cache.cacheMode
              ? "cache scan of the evaluation cache: " + kestro::IntToText(state->cache.cacheLength / 4) +
                    " records (" +
                    (covered >= 0 && covered < state->library.dealCount
                         ? "deals 1 to " + kestro::IntToText(covered) + " of " + kestro::IntToText(state->library.dealCount)
                         : kestro::IntToText(state->library.dealCount) + " deals") +
                    ")"
              : "library scan of " + state->library.libraryPath + ": " +
                    kestro::IntToText(std::max<int64_t>(0, state->currentDeal - 1)) + " deals";
      const std::string threads =
          state->cache.cacheMode ? "" : " (" + ThreadsText(kestro::LibraryScanThreads(*state)) + ")";
      tool.Say(what + " in " + kestro::FixedText(seconds, 3) + " s" + threads + "; results in " +
               kestro::TallyFilePath(state->folder, state->optionNames.resultKey).string());
      return kestro::tools::kExitSuccess;
    }
    case kestro::ScanOutcome::kStopped:
      return tool.Fail(mode + " scan interrupted after " + kestro::FixedText(seconds, 3) +
                       " s; no result file was written");
    case kestro::ScanOutcome::kFailed:
      return tool.Fail(hooks.failure);
    default:
      return tool.Fail("the scan did not run");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::ScanArguments>(Tool(kScanText.name), kScanText, argc, argv,
                                                        kestro::DeclareScanOptions, kestro::CheckScanArguments, Scan);
}
