// Benchmarks of the scan's hot paths on the full-size library when it is there
// (../shared/data/full/Library.bin), else on the sample library. Prints medians.
//
//   scan_bench [LIBRARY.bin] [runs]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_time.h"
#include "evaluation/contract.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"

namespace {

class NullHooks : public kestro::SilentScanHooks {
 public:
  void ReportScanFailure(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
};

using kestro::bench::MedianSeconds;

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path library = argc > 1 && argv[1][0] != 0 ? fs::path(argv[1]) : fs::path(KESTRO_SOURCE_DIR) / "../shared/data/full/Library.bin";
  if (!fs::exists(library)) library = fs::path(KESTRO_SOURCE_DIR) / "sample/Library.bin";
  const int runs = argc > 2 ? std::stoi(argv[2]) : 9;

  // Decode and evaluate every deal.
  kestro::RecordFile file;
  if (!file.Open(library, kestro::kBinaryRecordLength)) {
    std::fprintf(stderr, "cannot open %s\n", library.c_str());
    return 1;
  }
  const int64_t deals = file.RecordCount();
  std::printf("library: %s (%lld deals), median of %d runs\n", library.c_str(), static_cast<long long>(deals), runs);
  kestro::Deal deal;
  kestro::ContractTables tables{};
  long long checksum = 0;
  const double decode = MedianSeconds(runs, [&] {
    for (int64_t n = 1; n <= deals; ++n) {
      if (!kestro::ReadAndEvaluateDeal(file, kestro::kBinaryLibrary, n, deal, tables)) std::abort();
      checksum += tables.pairContract[0].score + tables.pairContract[1].denomination;
    }
  });
  std::printf("decode + evaluate:         %8.4f s  %6.2f M deals/s  (checksum %lld)\n", decode, deals / decode / 1e6,
              checksum);

  // A whole library scan with cache writing, then the replay of that cache.
  const fs::path folder = fs::temp_directory_path() / ("kestro-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::copy_file(library, folder / "Library.bin", fs::copy_options::overwrite_existing);
  NullHooks hooks;
  for (const char* letters : {"none", "DLSBACU"}) {
    auto state = std::make_unique<kestro::RunState>();
    state->folder = folder;
    state->options = *kestro::OptionSet::FromLetters(letters);
    state->optionNames = kestro::MakeOptionNames(state->options);
    kestro::bench::Require(kestro::PrepareRunFiles(*state));
    state->cache = {};
    const double scan = MedianSeconds(runs, [&] { kestro::ScanDeals(*state, hooks, 1, deals); });
    std::printf("library scan %-9s      %8.4f s  %6.2f M deals/s\n", letters, scan, deals / scan / 1e6);
  }
  for (const char* letters : {"none", "DLSBACU"}) {
    auto state = std::make_unique<kestro::RunState>();
    state->folder = folder;
    state->options = *kestro::OptionSet::FromLetters(letters);
    state->optionNames = kestro::MakeOptionNames(state->options);
    const auto cacheLength = static_cast<int64_t>(fs::file_size(folder / kestro::kCacheFileName));
    state->library = kestro::ChooseLibraryAtStartup(folder);
    state->cache = {true, cacheLength};
    const double replay = MedianSeconds(runs, [&] { kestro::ScanDeals(*state, hooks, 1, deals); });
    std::printf("cache replay %-9s      %8.4f s  %6.2f M records/s (%lld records)\n", letters, replay,
                state->cache.cacheLength / 4 / replay / 1e6, static_cast<long long>(state->cache.cacheLength / 4));
  }
  fs::remove_all(folder);
  return 0;
}
