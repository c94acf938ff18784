/*
 * Settles where an analysis takes its deals from and opens a pass over them. ChooseAnalysisSource
 * runs the start-up steps on a RunState of its own, the AnalysisSourceOfRun overloads turn a run
 * into a source, and OpenSourcePass hands the library that DealLibraryOf describes to a DealPass.
 * Whether libraryFiles is empty decides between the folder's file and named files; DealLibraryOf
 * and OpenSourcePass both test it and must agree.
 */
#include "analysis/pass/source.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "library/library_choice.h"
#include "scan/run_files.h"

namespace kestro {

DealLibrary DealLibraryOf(const AnalysisSource& source) {
  DealLibrary library;
  if (source.libraryFiles.empty()) {
    library.folderLibrary = source.folder / source.library.libraryPath;
    library.folderForm = source.library.libraryKind == kTextLibrary ? LibraryForm::kText : LibraryForm::kBinary;
  } else {
    library.files = source.libraryFiles;
    library.reading = source.libraryReading;
  }
  return library;
}

Status OpenSourcePass(const AnalysisSource& source, int threads, const std::atomic<bool>* stop,
                      std::optional<int64_t> deals, DealPass& pass, SourcePassExtent& extent) {
  const bool fromFiles = !source.libraryFiles.empty();
  DealPassPlan plan;
  plan.threads = threads;
  plan.everyWorkerMerges = true;
  plan.stop = stop;
  // Named files have a known deal count, so the limit is cut to it here: 500 deals asked of a
  // library of 200 give 200. The folder's file is counted only as it is opened, so the request
  // goes through as it is, or as -1 when there is no limit.
  plan.lastDeal = fromFiles ? std::min(deals.value_or(source.library.dealCount), source.library.dealCount)
                            : deals.value_or(-1);
  const Status status = pass.Open(DealLibraryOf(source), plan);
  if (!status) return status;
  extent.available = fromFiles ? source.library.dealCount : pass.KnownDeals();
  // For the folder's file the request is cut only here, so this must follow Open, which settles
  // how many deals there are.
  extent.last = std::min(deals.value_or(extent.available), extent.available);
  extent.libraryName = fromFiles ? source.library.libraryPath : (source.folder / source.library.libraryPath).string();
  return Status::Ok();
}

AnalysisSource AnalysisSourceOfRun(const RunState& run, bool combinationsOnly) {
  AnalysisSource source =
      AnalysisSourceOfRun(run.folder, run.library, run.cache.cacheMode, run.cache.cacheLength, combinationsOnly);
  source.libraryFiles = run.libraryFiles;
  source.libraryReading = run.libraryReading;
  if (source.useCache) {
    // Coverage is looked up only when the cache is used. Otherwise, or when the result is
    // negative, cacheFrequency keeps its zeros.
    source.coveredDeals = CacheCoveredDeals(run);
    if (source.coveredDeals >= 0) source.cacheFrequency = run.origin->hcpFrequency;
  }
  return source;
}

AnalysisSource AnalysisSourceOfRun(const std::filesystem::path& folder, const LibraryChoice& library, bool cacheMode,
                                   int64_t cacheLength, bool combinationsOnly) {
  AnalysisSource source;
  source.folder = folder;
  source.library = library;
  source.useCache = cacheMode && combinationsOnly;
  source.cacheLength = source.useCache ? cacheLength : 0;
  return source;
}

Status ChooseAnalysisSource(const std::filesystem::path& folder, bool combinationsOnly, AnalysisSource& source,
                            StartupNotes* notes) {
  source = AnalysisSource{};
  source.folder = folder;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return Status::Error("The folder " + folder.string() + " does not exist");
  auto run = std::make_unique<RunState>();
  run->folder = folder;
  const Status status = PrepareRunFiles(*run, notes);
  if (!status) return status;
  if (!run->library.found)
    return Status::Error(LibraryNotFoundText(folder, run->library));
  source = AnalysisSourceOfRun(*run, combinationsOnly);
  return Status::Ok();
}

}  // namespace kestro
