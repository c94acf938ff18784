// What tying the results to their library costs: the start-up check when the library
// has not changed (a stat and the record beside the cache), and hashing the deals when
// it has, for the binary form and the text form. Full-size libraries from
// ../shared/data when present, else the sample library. Prints medians.
//
//   library_identity_bench [runs] [LIBRARY.bin] [LIBRARY.asc]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_time.h"
#include "library/library_identity.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"

namespace {

namespace fs = std::filesystem;

template <typename Work>
double MedianMilliseconds(int runs, Work work) {
  return 1000.0 * kestro::bench::MedianSeconds(runs, work);
}

fs::path Existing(std::initializer_list<fs::path> candidates) {
  for (const fs::path& path : candidates)
    if (fs::exists(path)) return path;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  const fs::path source = KESTRO_SOURCE_DIR;
  const fs::path binary = argc > 2 ? fs::path(argv[2])
                                   : Existing({source / "../shared/data/full/Library.bin", source / "sample/Library.bin"});
  const fs::path text = argc > 3 ? fs::path(argv[3]) : Existing({source / "../shared/data/real100k/Library.asc"});

  kestro::LibraryIdentity identity;
  const double binaryMs =
      MedianMilliseconds(runs, [&] { kestro::bench::Require(kestro::IdentifyLibrary(binary, 1, identity)); });
  std::printf("hash of %s (%lld deals, binary): %.1f ms\n", binary.c_str(), static_cast<long long>(identity.dealCount),
              binaryMs);
  if (!text.empty()) {
    const double textMs =
        MedianMilliseconds(runs, [&] { kestro::bench::Require(kestro::IdentifyLibrary(text, 0, identity)); });
    std::printf("hash of %s (%lld deals, text): %.1f ms\n", text.c_str(), static_cast<long long>(identity.dealCount),
                textMs);
  }

  // A program folder whose results came from this library, started again unchanged.
  const fs::path folder = fs::temp_directory_path() / ("kestro-identity-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "DataFiles");
  fs::create_symlink(fs::absolute(binary), folder / "Library.bin");
  {
    auto state = std::make_unique<kestro::RunState>();
    state->folder = folder;
    kestro::bench::Require(kestro::PrepareRunFiles(*state));
    kestro::SilentScanHooks hooks;
    kestro::ScanDeals(*state, hooks, 1, 10);  // writes the record of the library
  }
  const double unchangedMs = MedianMilliseconds(runs, [&] {
    auto state = std::make_unique<kestro::RunState>();
    state->folder = folder;
    state->library = kestro::ChooseLibraryAtStartup(folder);
    kestro::SettleRunFiles(*state);
  });
  std::printf("start-up check of an unchanged library: %.3f ms\n", unchangedMs);
  fs::remove_all(folder);
  return 0;
}
