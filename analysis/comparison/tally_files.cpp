/*
 * Turns the weighted tallies of a finished comparison into data files. Every tally is checked
 * before the folder is touched, then several threads write the files, and their coverage and the
 * HCP frequencies follow once all the writes have succeeded. The run variant first ties the folder
 * to its library when the counts came from a library pass, then takes the same path.
 */
#include "analysis/comparison/tally_files.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "base/number_text.h"
#include "base/usable_processors.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"
#include "tally/tally_coverage.h"

namespace kestro {

Status WriteCombinationTallies(const std::filesystem::path& folder, const ComparisonResult& result,
                               Language language, int threads) {
  if (result.stopped) return Status::Error("The comparison was stopped; no tally file was written");
  std::vector<const CountTally*> tallies;
  for (const CountTally& count : result.counts) {
    if (!count.weighted) continue;
    // Checked while collecting, before the folder is created, so that one refused tally leaves no
    // partial set behind.
    if (!CountsAreExact(count.tally))
      return Status::Error("A count of the tally of " + count.id.Name() + " has reached " +
                           IntToText(static_cast<long long>(kExactCountLimit)) +
                           ", beyond which it cannot be held exactly; no tally file was written");
    tallies.push_back(&count);
  }
  Status status = CreateDataFolder(folder);
  if (!status) return status;

  // What WriteScanResults writes for each, the tally file first and HCPfreq.dat when it is missing.
  std::vector<Status> statuses(tallies.size(), Status::Ok());
  // Each next++ hands an index to exactly one thread, which alone writes statuses[i], so no lock
  // is needed.
  std::atomic<size_t> next{0};
  const auto write = [&] {
    for (size_t i = next++; i < tallies.size(); i = next++) {
      const CountTally& count = *tallies[i];
      const std::string key = MakeOptionNames(CombinationOptions(count.id.combination)).resultKey;
      statuses[i] = WriteFileAtomically(TallyFilePath(folder, key), FormatTallyFile(result.libraryDeals, count.tally));
    }
  };
  std::vector<std::thread> writers;
  const int extra = std::clamp(threads, 1, kMaxThreads) - 1;
  // The calling thread writes too, so at most one helper fewer than there are tallies is started:
  // 3 tallies get at most 2.
  for (int w = 0; w < extra && static_cast<size_t>(w + 1) < tallies.size(); ++w) writers.emplace_back(write);
  write();
  for (std::thread& writer : writers) writer.join();
  // A failed write does not stop the others, so some files may already be in place. The first
  // failure in tally order is returned, and no coverage is recorded.
  for (const Status& written : statuses)
    if (!written) return written;

  if (tallies.empty()) return Status::Ok();
  // What each file covers: a pass over the first deals, or a cache of part of the
  // library, leaves files whose first line still names the whole library.
  std::vector<TallyCoverage> coverage;
  const int64_t covered = result.fromCache ? result.coveredDeals : result.dealsRead;
  for (const CountTally* count : tallies)
    coverage.push_back({MakeOptionNames(CombinationOptions(count->id.combination)).resultKey, covered, result.libraryDeals});
  status = RecordTallyCoverage(folder, coverage);
  if (!status) return status;
  return WriteHcpFrequency(folder, result.hcpFrequency, language);
}

Status WriteRunTallies(RunState& run, const ComparisonResult& result, int threads) {
  // Tested here as well, because RecordResultsLibrary would otherwise run before
  // WriteCombinationTallies could refuse.
  if (result.stopped) return Status::Error("The comparison was stopped; no tally file was written");
  if (!result.fromCache) {
    const Status status = RecordResultsLibrary(run);
    if (!status) return status;
  }
  return WriteCombinationTallies(run.folder, result, run.language, threads);
}

}  // namespace kestro
