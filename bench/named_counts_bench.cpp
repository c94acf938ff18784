// The named hand evaluations of every pair of the first N deals of the full-size library
// when it is there (../shared/data/full/Library.bin), else of the sample library: all
// nine counts per pair, computed card by card from the formulas (the way they were once
// computed), one count at a time from the suit tables, and all at once. The deals are
// decoded before the clock starts. Prints medians and checksums, which must agree.
//
//   named_counts_bench [LIBRARY.bin] [deals] [runs]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "analysis/counts/named_counts.h"
#include "bench/median_time.h"
#include "library/library_file.h"

namespace {

namespace fs = std::filesystem;

struct Pair {
  kestro::HandCards first, second;
};

using kestro::bench::MedianSeconds;

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = KESTRO_SOURCE_DIR;
  fs::path path = argc > 1 ? fs::path(argv[1]) : source / "../shared/data/full/Library.bin";
  if (!fs::exists(path)) path = source / "sample/Library.bin";
  const long wanted = argc > 2 ? std::atol(argv[2]) : 0;  // 0: every deal
  const int runs = argc > 3 ? std::atoi(argv[3]) : 7;

  kestro::RecordFile library;
  if (kestro::Status status = library.Open(path, kestro::kBinaryRecordLength); !status) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), status.message().c_str());
    return 1;
  }
  const int64_t deals = wanted > 0 ? std::min<int64_t>(wanted, library.RecordCount()) : library.RecordCount();
  std::vector<Pair> pairs;
  pairs.reserve(static_cast<size_t>(2 * deals));
  kestro::Deal deal;
  for (int64_t n = 1; n <= deals; ++n) {
    if (kestro::Status status = kestro::ReadDeal(library, kestro::kBinaryLibrary, n, deal); !status) {
      std::fprintf(stderr, "%s\n", status.message().c_str());
      return 1;
    }
    for (int pair = 0; pair < 2; ++pair)
      pairs.push_back({kestro::HandCardsOf(deal, pair), kestro::HandCardsOf(deal, pair + 2)});
  }

  // The counts as a caller holds them, a list chosen at run time: hidden from the
  // optimiser, which could otherwise resolve each count at compile time.
  std::vector<kestro::NamedCount> selected(kestro::kAllNamedCounts.begin(), kestro::kAllNamedCounts.end());
  asm volatile("" : : "g"(selected.data()) : "memory");
  const kestro::NamedCount* counts = selected.data();
  const int n = static_cast<int>(selected.size());
  int64_t directSum = 0, eachSum = 0, batchSum = 0;
  const double direct = MedianSeconds(runs, [&] {
    directSum = 0;
    for (const Pair& p : pairs)
      for (int s = 0; s < n; ++s) directSum += kestro::NamedPairValueDirect(counts[s], p.first, p.second);
  });
  const double each = MedianSeconds(runs, [&] {
    eachSum = 0;
    for (const Pair& p : pairs)
      for (int s = 0; s < n; ++s) eachSum += kestro::NamedPairValue(counts[s], p.first, p.second);
  });
  const double batch = MedianSeconds(runs, [&] {
    batchSum = 0;
    int16_t values[kestro::kNamedCounts];
    for (const Pair& p : pairs) {
      kestro::NamedPairValues(counts, n, p.first, p.second, values);
      for (int s = 0; s < n; ++s) batchSum += values[s];
    }
  });

  const double perPair = 1e9 / static_cast<double>(pairs.size());
  std::printf("%s: %lld deals, %zu pairs, %d named counts each (median of %d)\n", path.c_str(),
              static_cast<long long>(deals), pairs.size(), n, runs);
  std::printf("  card by card, per count (NamedPairValueDirect): %.3f s, %.1f ns per pair (checksum %lld)\n", direct,
              direct * perPair, static_cast<long long>(directSum));
  std::printf("  tables, per count (NamedPairValue):             %.3f s, %.1f ns per pair (checksum %lld)\n", each,
              each * perPair, static_cast<long long>(eachSum));
  std::printf("  tables, all at once (NamedPairValues):          %.3f s, %.1f ns per pair (checksum %lld)\n", batch,
              batch * perPair, static_cast<long long>(batchSum));
  if (directSum != eachSum || directSum != batchSum) {
    std::fprintf(stderr, "the checksums differ\n");
    return 1;
  }
  return 0;
}
