// The one-pass comparison of counts: reads the hands once (from the deal library, or
// from the evaluation cache when the source says so) and tallies every selected count
// together, the option combinations from each hand's correction parts, the named
// evaluations from its cards. The tallies' memory stays flat in the library size: hands
// pass through a buffer of a few thousand deals (unless they are kept, see keepHands).
//
// Use (a window runs it on a worker thread and shows progress from the callback):
//
//   // after the start-up steps of a run (PrepareRunFiles or PrepareLibraryFiles), what its
//   // scans would read:
//   AnalysisSource source = AnalysisSourceOfRun(state, !selection.AnyNamed());
//   // or in one call for a folder: ChooseAnalysisSource(folder, !selection.AnyNamed(), source)
//   ComparisonControl control;
//   control.threads = 4;
//   control.stop = &stopFlag;                        // std::atomic<bool>, may be set from any thread
//   control.progress = [](int64_t done, int64_t total) { ... };
//   ComparisonResult result;
//   status = RunComparison(source, selection, control, result);
//   // result.counts[i]: SuccessRowsOf(...) for the rates, MeasureKind(...) for the measures
//
// For one option combination (a window's export and tooltips) ComputeCombinationRows
// gives exactly the rows kestro-compare writes for it.
//
// Deterministic: the results do not depend on the number of threads. Each count is
// tallied by one thread in the order of the hands, so a combination's weighted tally is
// summed exactly as a scan with those options sums it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts/count_id.h"
#include "analysis/counts/count_tally.h"
#include "analysis/ranking/hand_panel.h"
#include "analysis/populations/population.h"
#include "analysis/pass/source.h"
#include "analysis/comparison/success_rows.h"
#include "base/status.h"

namespace kestro {

struct ComparisonControl {
  int threads = 1;  // 1..64
  // Library: deals 1..N (every deal when absent or larger than the library). The cache is
  // always replayed whole, as a scan of the program replays it.
  std::optional<int64_t> deals;
  // Called on the calling thread after every buffer of hands, with the deals (library)
  // or cache records done and their total.
  std::function<void(int64_t done, int64_t total)> progress;
  // Polled between buffers; when set the run ends early with result.stopped.
  const std::atomic<bool>* stop = nullptr;
  // Keep every hand (ComparisonResult::keptHands) for a ranking on the same hands: its
  // cache word, its deal and its named values (some 34 bytes a hand with the nine named
  // counts, so memory then grows with the library). From the cache, the deals of its
  // records are found by reading the library beside it.
  bool keepHands = false;
};

struct ComparisonResult {
  bool fromCache = false;
  std::string libraryName;   // the library file's name, as the program chose it
  int64_t libraryDeals = 0;  // deals in the library file (line 1 of a tally file)
  int64_t dealsRead = 0;     // library: deals evaluated
  int64_t cacheRecords = 0;  // cache: records replayed
  bool stopped = false;
  // Cache: the deals 1 to coveredDeals it holds, -1 when no record speaks for it.
  int64_t coveredDeals = -1;
  // West-East hands by combined HCP, as a scan takes them for HCPfreq.dat: counted by a
  // library pass; from the cache, those recorded beside it (zeros when none are).
  HcpFrequency hcpFrequency{};
  std::vector<CountTally> counts;  // in the order of CountSelection::Counts()
  HandPanel keptHands;             // with ComparisonControl::keepHands
  // The hands tallied (a pair's contract on a deal) and the line that names the
  // population, "Population: ...; contract rule ...; N hands".
  bool defaultPopulation = true;
  int64_t hands = 0;
  std::string population;

  const CountTally* Find(const CountId& id) const;
};

// The named evaluations need the library: with source.useCache they are refused.
// A record that cannot be read or is malformed fails the run with its number and the
// file's name in the message.
Status RunComparison(const AnalysisSource& source, const CountSelection& selection, const ComparisonControl& control,
                     ComparisonResult& result);
// The same over a population: each deal seen from each pair, the pair's contracts chosen
// by its rule and kept when they meet its condition. A population other than the
// default, and a count of the user's, need the library: with source.useCache they are
// refused. A fault of the condition or of a count fails the run with its place and deal.
Status RunComparison(const AnalysisSource& source, const Population& population, const CountSelection& selection,
                     const ComparisonControl& control, ComparisonResult& result);

// The success rows of one option combination, from one pass over the source.
Status ComputeCombinationRows(const AnalysisSource& source, const OptionSet& options, const ComparisonControl& control,
                              std::vector<SuccessRow>& rows);

}  // namespace kestro
