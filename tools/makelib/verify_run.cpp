#include "tools/makelib/verify_run.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <unordered_set>

#include "library/deal.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "library/library_file.h"
#include "library/random_deal.h"
#include "solver/dds_solver.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/makelib/makelib_messages.h"

namespace kestro::makelib {
namespace {

namespace fs = std::filesystem;

// Deals per DDS call of --verify: enough to keep every thread busy (a deal gives five
// jobs, one per denomination, and the call waits for its slowest job), few enough with
// one or two threads that a batch, and so the answer to Ctrl-C, takes a second or two.
int BatchSize(int threads) { return std::clamp(threads * 3, 2, kestro::DdsSolver::kMaxDealsPerCall); }

// The record numbers to verify: all, or sampleSize distinct ones chosen by the seed
// (Floyd's method), in ascending order.
std::vector<int64_t> SampleRecords(uint64_t seed, int64_t count, std::optional<int64_t> sampleSize) {
  std::vector<int64_t> chosen;
  if (!sampleSize || *sampleSize >= count) {
    chosen.resize(static_cast<size_t>(count));
    for (int64_t n = 0; n < count; ++n) chosen[static_cast<size_t>(n)] = n + 1;
    return chosen;
  }
  kestro::SplitMix64 generator(kestro::Mix64(seed ^ 0x5A4D504C45u));  // a stream apart from the deals'
  std::unordered_set<int64_t> taken;
  for (int64_t upper = count - *sampleSize + 1; upper <= count; ++upper) {
    const auto n = static_cast<int64_t>(generator.Below(static_cast<uint64_t>(upper))) + 1;
    const int64_t pick = taken.count(n) ? upper : n;
    taken.insert(pick);
    chosen.push_back(pick);
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace

int Verify(const Arguments& a) {
  // The files to verify: those of --library, read as one library, or the program
  // folder's library file.
  std::vector<fs::path> files(a.libraries.begin(), a.libraries.end());
  std::error_code error;
  if (files.empty()) {
    const fs::path folder = a.folder;
    if (!fs::is_directory(folder, error)) return Fail("the folder " + a.folder + " does not exist");
    kestro::LibraryChoice choice = kestro::ChooseLibraryAtStartup(folder);
    if (!a.form.empty()) {
      choice.libraryPath = "Library." + a.form;
      choice.found = fs::is_regular_file(folder / choice.libraryPath, error);
    }
    const fs::path path = folder / choice.libraryPath;
    if (!choice.found && !a.form.empty()) return Fail(path.string() + " does not exist");
    if (!choice.found) return Fail(std::string("no Library.bin or Library.asc in ").append(a.folder));
    files.push_back(path);
  }
  std::string path;  // the files' names, for the summary
  for (const fs::path& file : files) {
    if (!path.empty()) path += ", ";
    path += file.string();
  }
  kestro::DealSource library;
  if (const kestro::Status opened = library.Open(files, a.reading); !opened) return Fail(opened.message());
  int64_t count = 0;
  if (const kestro::Status counted = library.CountDeals(count); !counted) return Fail(counted.message());
  if (const std::string account = library.AccountText(); !account.empty())
    std::cerr << "kestro-makelib: " << account << "\n";
  if (count == 0) return Fail(path + " holds no whole record");

  const std::vector<int64_t> sample = SampleRecords(a.seed, count, a.sample);
  kestro::DdsSolver solver(a.threadsGiven ? a.threads : kestro::DefaultThreads());
  const int batchSize = BatchSize(solver.threads());
  const kestro::NameTables names = kestro::MakeNameTables();
  constexpr const char* kSeatName[kestro::kSeats] = {"West", "North", "East", "South"};

  kestro::tools::TerminalProgress progress;
  int64_t checked = 0, differing = 0, malformed = 0, mismatches = 0;
  size_t next = 0;
  // One batch in record order: each entry is a deal to solve or the reason it cannot be.
  struct Entry {
    int64_t number;
    std::string problem;
  };
  std::vector<Entry> entries;
  std::vector<kestro::CardHolders> deals;
  std::vector<kestro::TrickTable> stored, solved(batchSize);
  while (next < sample.size() && !kestro::tools::StopRequested()) {
    entries.clear();
    deals.clear();
    stored.clear();
    while (next < sample.size() && static_cast<int>(deals.size()) < batchSize) {
      // The library is read in order; the deals outside the sample are passed over.
      const int64_t n = sample[next++];
      kestro::LibraryDeal deal;
      kestro::Status read = kestro::Status::Ok();
      bool got = false;
      while (library.dealsRead() < n) {
        got = library.NextBoard(deal, read);
        if (!got && (read.ok() || !library.lastWasMalformed())) break;
      }
      if (!got && read.ok()) read = kestro::Status::Error("deal " + std::to_string(n) + " cannot be read");
      if (!got && !library.lastWasMalformed()) return Fail(read.message());
      if (got && !deal.hasTricks)
        read = kestro::Status::Error("Deal " + std::to_string(n) + " of " + path + " has no double-dummy tricks");
      entries.push_back({n, read ? std::string() : read.message()});
      if (!read) continue;
      deals.push_back(deal.cards);
      stored.push_back(deal.tricks);
    }
    const kestro::Status status = solver.Solve(deals, {solved.data(), deals.size()});
    if (!status) {
      progress.EndLine();
      return Fail(status.message() + " in the batch from record " + std::to_string(entries.front().number));
    }
    progress.EndLine();
    size_t k = 0;
    for (const Entry& entry : entries) {
      if (!entry.problem.empty()) {
        std::cout << entry.problem << "\n";
        ++malformed;
        continue;
      }
      bool agrees = true;
      for (int seat = 0; seat < kestro::kSeats; ++seat)
        for (int d = 0; d < kestro::kDenominations; ++d) {
          const int was = stored[k].tricks[seat][d], is = solved[k].tricks[seat][d];
          if (was == is) continue;
          agrees = false;
          ++mismatches;
          std::cout << "record " << entry.number << ": declarer " << kSeatName[seat] << ", "
                    << names.denominationNames[d] << ": stored " << was << " tricks, solved " << is << "\n";
        }
      if (!agrees) ++differing;
      ++k;
    }
    std::cout.flush();
    checked += static_cast<int64_t>(entries.size());
    progress.Show(checked, static_cast<int64_t>(sample.size()), "deals");
  }
  progress.EndLine();
  const double seconds = progress.Seconds();
  char rate[128];
  std::snprintf(rate, sizeof rate, " in %.1f s (%.2f deals/s with %d DDS thread%s)", seconds,
                seconds > 0 ? static_cast<double>(checked - malformed) / seconds : 0.0, solver.threads(),
                solver.threads() == 1 ? "" : "s");
  std::cout << "kestro-makelib: verified " << checked << " of " << count << " records of " << path
            << (a.sample && *a.sample < count ? " (sample chosen by seed " + std::to_string(a.seed) + ")" : "") << rate
            << ": ";
  if (differing == 0 && malformed == 0) std::cout << "every trick count agrees\n";
  else
    std::cout << Count(mismatches, "trick count") << " differ" << (mismatches == 1 ? "s" : "") << " in "
              << Count(differing, "record") << ", " << Count(malformed, "record") << " malformed\n";
  if (checked < static_cast<int64_t>(sample.size())) {
    return Fail("interrupted after " + std::to_string(checked) + " of " + std::to_string(sample.size()) + " records");
  }
  return differing == 0 && malformed == 0 ? 0 : 1;
}

}  // namespace kestro::makelib
