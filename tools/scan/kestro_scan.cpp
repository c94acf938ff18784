// kestro-scan: one scan exactly as one press of Start in the program, without windows.
//
//   kestro-scan [--folder DIR] [--options LETTERS|none] [--deals N] [--form bin|asc]
//               [--language en|ja] [--no-cache] [--wait] [--library FILE ...] [--distinct] [--strict]
//               [--threads N] [--where EXPR | --where-file FILE] [--contract RULE] [--count NAME=EXPR ...]

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <atomic>
#include <thread>

#include "base/number_text.h"
#include "kestro_version.h"
#include "analysis/comparison/comparison.h"
#include "analysis/comparison/population_files.h"
#include "analysis/pass/source.h"
#include "scan/run_files.h"
#include "scan/run_folder.h"
#include "scan/scan_driver.h"
#include "tally/result_files.h"
#include "tools/scan/scan_arguments.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestro-scan [--folder DIR] [--options LETTERS|none] [--deals N] [--form bin|asc] [--language en|ja]\n"
    "                   [--no-cache] [--wait] [--library FILE ...] [--distinct] [--strict] [--threads N]\n"
    "                   [--where EXPR | --where-file FILE] [--contract RULE] [--count NAME=EXPR ...]\n"
    "\n"
    "Runs one scan of the deal library (or of the evaluation cache, when DataFiles/Kestro.bin\n"
    "holds at least 1,000,000 bytes) in the program folder DIR, as one press of Start would.\n"
    "\n"
    "  --folder DIR        program folder holding Library.bin or Library.asc (default: .)\n"
    "  --options LETTERS   point-count options, any of these letters, or none (default: none):\n"
    "                        D  dummy points: the dummy's short side suits in a suit contract (+)\n"
    "                        L  length points: a point per card beyond four in each suit of the\n"
    "                           dummy in notrump, of the declarer in a suit contract (+)\n"
    "                        S  singleton honours: a singleton king, queen or jack in either hand (-1)\n"
    "                        B  doubleton honours: a king-queen, king-jack or queen-jack doubleton (-1)\n"
    "                        A  four aces: one hand holds all four aces (+1)\n"
    "                        C  aceless hands: one hand holds no ace (-1)\n"
    "                        U  declarer's hand pattern: a hand counts only when the pattern suits the\n"
    "                           contract (in notrump: declarer 2+ cards, dummy 1+ in every suit)\n"
    "  --deals N           deals 1 to N of the library (default: all of them; a number above\n"
    "                      the library's size scans the whole library). A cache scan replays\n"
    "                      the whole cache whatever N is.\n"
    "  --form bin|asc      which library form to read when both exist (default: bin)\n"
    "  --library FILE      read FILE instead of DIR's library: any of the forms .bin, .asc, .zrd\n"
    "                      (Pavlicek's records) and .pbn (PBN hand records with their tricks);\n"
    "                      given several times, the files are one library in that order. The\n"
    "                      results still go to DIR/DataFiles, tied to this library\n"
    "  --distinct          with --library: keep the first of each deal and leave out its copies\n"
    "                      (the same 52 cards in the same hands, as a PBN results file gives a\n"
    "                      board once per table); a library of other deals, with results of its own\n"
    "  --strict            with --library: refuse a file that any part is passed over in (a PBN\n"
    "                      game without a deal, the torn last record of a .bin, .asc or .zrd),\n"
    "                      which otherwise is skipped and counted in the line that says what was\n"
    "                      read\n"
    "  --language en|ja    language of the description lines of HCPfreq.dat (default: en)\n"
    "  --no-cache          scan the library even when a cache is there, writing a new cache\n"
    "  --where EXPR        tally only the pairs meeting EXPR, a condition in dealer's input\n"
    "                      language, each deal seen from each pair turned so that the pair sits\n"
    "                      North-South (hcp(north)+hcp(south) >= 25: the pair holds 25 or more);\n"
    "                      declarer and dummy are the seats of the contract tallied\n"
    "  --where-file FILE   the condition read from FILE\n"
    "  --contract RULE     what each pair plays: parts (default, the best-scoring contract as\n"
    "                      the program tallies it), notrump, fit (the longest combined suit;\n"
    "                      ties to a major, then the higher suit), spades, hearts, diamonds,\n"
    "                      clubs; under all but parts every pair enters\n"
    "  --count NAME=EXPR   also tally a count of your own, its value rounded to whole points in\n"
    "                      place of the points (repeatable)\n"
    "                      With any of these four the library is read (never the cache, which\n"
    "                      is left as it is) and the results go to DataFiles/<population>/ with\n"
    "                      Population.txt: never over the files below\n"
    "  --wait              when another program is using DIR's results (the window, another\n"
    "                      scan), wait until it ends instead of stopping at once\n"
    "  --threads N         threads that read and evaluate the deals of a library scan (default:\n"
    "                      the processors this process may run on); 1 reads them one by one.\n"
    "                      The files written are the same whatever N is\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "\n"
    "Files written in DIR/DataFiles:\n"
    "  (LETTERS)Kestro.dat  the tally of the options, for example (DL)Kestro.dat or (none)Kestro.dat\n"
    "  HCPfreq.dat          the HCP frequencies, when missing or holding fewer deals than the scan\n"
    "  Kestro.bin           the evaluation cache (library scans only)\n"
    "  KestroLibrary.txt    which library these files came from and how far the cache goes\n"
    "Results of another library found in DataFiles are moved into DataFiles/Library-<deals>-deals-<hash>.\n"
    "\n"
    "Exit status: 0 success, 1 failure (the message names the file and record), 2 bad arguments.\n";

volatile std::sig_atomic_t interrupted = 0;
std::atomic<bool> passStopped{false};
void OnInterrupt(int) {
  interrupted = 1;
  passStopped.store(true);
}

// Progress on standard error: a live bar on a terminal, a summary line always.
class TerminalHooks : public kestro::SilentScanHooks {
 public:
  TerminalHooks(kestro::RunState& state, int64_t total) : state_(state), total_(total), live_(isatty(2)) {}

  void ShowDealNumber(const std::string& text) override { shown_ = text; }

  void ProcessEvents() override {
    if (interrupted) state_.stopRequested = true;
    if (!live_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    Draw();
  }

  void Draw() const {
    const double seconds = Seconds();
    const long long done = std::atoll(shown_.c_str());
    const double fraction = total_ > 0 ? std::min(1.0, static_cast<double>(done) / total_) : 1.0;
    const int width = 30, filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %lld / %lld deals  %.0f deals/s ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, static_cast<long long>(total_),
                 seconds > 0 ? done / seconds : 0.0);
  }
  void EndLine() const {
    if (live_) std::fprintf(stderr, "\r%*s\r", 79, "");
  }

  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  kestro::RunState& state_;
  int64_t total_;
  bool live_;
  std::string shown_ = "0";
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_{};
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

// A scan of a population other than the program's own: one pass over the library, the
// tally files in a folder of their own.
int ScanPopulation(const kestro::ScanArguments& arguments, kestro::RunState& state) {
  if (state.cache.cacheMode)
    std::fprintf(stderr, "a condition, a contract rule or a count of your own needs the cards of each deal: the "
                         "library is read, the evaluation cache is left as it is\n");
  if (arguments.deals == 0) {
    std::fprintf(stderr, "no deals asked for: nothing was scanned or written\n");
    return 0;
  }
  if (state.library.dealCount == 0) {
    std::fprintf(stderr, "kestro-scan: %s holds no deals: nothing was scanned or written\n",
                 state.library.libraryPath.c_str());
    return 1;
  }
  const kestro::AnalysisSource source = kestro::AnalysisSourceOfRun(state, false);
  kestro::CountSelection selection;
  selection.combinations[kestro::CombinationNumber(arguments.options)] = true;
  selection.user = arguments.userCounts;
  kestro::ComparisonControl control;
  // --threads as a library scan takes it (0: the machine's cores), at most the pass's 64.
  const int machine = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  control.threads = std::min(arguments.threads > 0 ? arguments.threads : machine, 64);
  control.deals = arguments.deals;
  control.stop = &passStopped;
  const auto started = std::chrono::steady_clock::now();
  // A bar on a terminal, as a scan shows one.
  const bool live = isatty(2);
  bool drawn = false;
  control.progress = [&](int64_t done, int64_t total) {
    if (!live) return;
    const double fraction = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 1.0;
    const int width = 30, filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %lld / %lld deals ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), static_cast<long long>(done),
                 static_cast<long long>(total));
    drawn = true;
  };
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  kestro::ComparisonResult result;
  kestro::Status status = kestro::RunComparison(source, arguments.where, selection, control, result);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (drawn) std::fprintf(stderr, "\r%*s\r", 79, "");
  if (!status) {
    std::cerr << "kestro-scan: " << status.message() << "\n";
    return 1;
  }
  if (result.stopped) {
    std::fprintf(stderr, "kestro-scan: library scan interrupted after %.3f s; no result file was written\n", seconds);
    return 1;
  }
  std::filesystem::path folder;
  status = kestro::WritePopulationTallies(state.folder, arguments.where, result, folder);
  if (!status) {
    std::cerr << "kestro-scan: " << status.message() << "\n";
    return 1;
  }
  std::fprintf(stderr, "library scan of %s: %s deals in %.3f s\n%s\nresults in %s\n",
               state.library.libraryPath.c_str(), kestro::IntToText(result.dealsRead).c_str(), seconds,
               result.population.c_str(), folder.string().c_str());
  return 0;
}

int BadArguments(const std::string& message) {
  std::cerr << "kestro-scan: " << message << " (see kestro-scan --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (kestro::AnswerVersion(argc, argv, "kestro-scan")) return 0;
  const kestro::ScanArguments arguments = kestro::ParseScanArguments(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (arguments.languageError) {
    std::cerr << arguments.error << "\n";
    return 2;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);
  const std::string& folder = arguments.folder;
  const std::optional<int64_t>& deals = arguments.deals;

  auto state = std::make_unique<kestro::RunState>();
  std::error_code error;
  state->folder = std::filesystem::absolute(folder, error);
  if (error || !std::filesystem::is_directory(state->folder, error)) {
    std::cerr << "kestro-scan: the folder " << folder << " does not exist\n";
    return 1;
  }
  state->languageIndex = arguments.languageIndex;
  state->startCaption = kestro::StartText(state->languageIndex);
  state->options = arguments.options;
  state->optionNames = kestro::MakeOptionNames(arguments.options);
  state->scanThreads = arguments.threads;

  // One program at a time writes the folder's results, for the whole run.
  kestro::FolderLock lock;
  const kestro::Status taken =
      kestro::TakeProgramFolder(state->folder, lock, kestro::FolderLockKind::kExclusive, "kestro-scan", arguments.wait,
                                [](const std::string& message) { std::cerr << "kestro-scan: " << message << "\n"; });
  if (!taken) {
    std::cerr << "kestro-scan: " << taken.message() << "\n";
    return 1;
  }
  kestro::StartupNotes startup;
  const kestro::Status prepared = arguments.libraries.empty()
                                      ? kestro::PrepareRunFiles(*state, &startup, arguments.textForm)
                                      : kestro::PrepareLibraryFiles(*state, arguments.libraries, startup,
                                                                    arguments.libraryReading);
  std::fprintf(stderr, "%s", kestro::StartupNotesText(startup).c_str());
  if (!prepared) {
    std::cerr << "kestro-scan: " << prepared.message() << "; nothing was scanned\n";
    return 1;
  }
  if (!state->library.found) {
    std::cerr << "kestro-scan: Library File \"" << state->library.libraryPath << "\" is not found in "
              << state->folder.string() << "\n";
    return 1;
  }
  // The cache is set aside for this run only: the library scan writes a new one.
  if (arguments.noCache) state->cache.cacheMode = false;
  if (state->cache.cacheMode && deals && !arguments.population.Given())
    std::fprintf(stderr, "--deals %lld is not used: a cache scan replays the whole evaluation cache "
                 "(--no-cache scans the library)\n", static_cast<long long>(*deals));
  kestro::MoveOldTallyFiles(state->folder);
  kestro::RenameOldTallyFiles(state->folder);
  if (arguments.population.Given()) return ScanPopulation(arguments, *state);

  const int64_t last = deals.value_or(state->library.dealCount);
  TerminalHooks hooks(*state, state->cache.cacheMode ? state->library.dealCount
                                                      : std::min(last, state->library.dealCount));
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  const kestro::ScanOutcome outcome = kestro::PressStart(*state, hooks, kestro::IntToText(last));
  hooks.EndLine();

  const double seconds = hooks.Seconds();
  const std::string mode = state->cache.cacheMode ? "cache" : "library";
  const std::string notes = NotesText(state->notes, state->library.dealCount);
  if (!notes.empty()) std::fprintf(stderr, "%s", notes.c_str());
  switch (outcome) {
    case kestro::ScanOutcome::kEmpty:
      // Like a deal box of 0 in the program: no scan, nothing written.
      std::fprintf(stderr, "no deals asked for: nothing was scanned or written\n");
      return 0;
    case kestro::ScanOutcome::kNothingToScan:
      std::fprintf(stderr, "kestro-scan: %s holds no deals: nothing was scanned or written\n",
                   state->library.libraryPath.c_str());
      return 1;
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
      std::fprintf(stderr, "%s in %.3f s; results in %s\n", what.c_str(), seconds,
                   kestro::TallyFilePath(state->folder, state->optionNames.resultKey).string().c_str());
      return 0;
    }
    case kestro::ScanOutcome::kStopped:
      std::fprintf(stderr, "kestro-scan: %s scan interrupted after %.3f s; no result file was written\n",
                   mode.c_str(), seconds);
      return 1;
    case kestro::ScanOutcome::kFailed:
      std::cerr << "kestro-scan: " << hooks.failure << "\n";
      return 1;
    default:
      std::cerr << "kestro-scan: the scan did not run\n";
      return 1;
  }
}
