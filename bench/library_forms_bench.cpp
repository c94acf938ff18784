// Benchmarks of the library forms on the full-size library when it is there
// (../shared/data/full/Library.bin), else on the sample library: decoding a deal of
// each form into the Deal, with and without the evaluation, through the multi-file
// deal source; reading PBN boards; writing each form; a whole library scan of each form
// in the core. Prints medians.
//
//   library_forms_bench [LIBRARY.bin] [runs] [write|decode|read|pbn|scan]
// The last argument measures that part alone (the files are written in any case).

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
#include "evaluation/contract.h"
#include "library/deal_source.h"
#include "library/library_writer.h"
#include "library/pbn_file.h"
#include "library/pbn_form.h"
#include "library/zrd_form.h"
#include "scan/run_files.h"
#include "scan/scan_driver.h"

namespace {

namespace fs = std::filesystem;

using kestro::bench::MedianSeconds;

void Check(const kestro::Status& status) {
  if (!status) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    std::exit(1);
  }
}

void Convert(const fs::path& from, const fs::path& to) {
  kestro::DealSource source;
  Check(source.Open({from}));
  kestro::LibraryWriter writer;
  Check(writer.Open(to, *kestro::LibraryFormOfPath(to), true));
  kestro::LibraryDeal deal;
  kestro::Status status = kestro::Status::Ok();
  while (source.NextBoard(deal, status)) Check(writer.Write(deal));
  Check(status);
  Check(writer.Commit());
}

class NullHooks : public kestro::SilentScanHooks {
 public:
  void ReportScanFailure(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
};

// A whole library scan in the core (decode, evaluation, tallies, cache writing) of the
// library given as the one file, as kestro-scan --library runs it; the folder's own
// Library.bin when file is empty. The first run also identifies the library; the runs
// after it find the identity in the record, as a second scan of the same files does.
double ScanSeconds(const fs::path& folder, const fs::path& file, const fs::path& binary, int64_t deals, int runs) {
  fs::create_directories(folder);
  auto state = std::make_unique<kestro::RunState>();
  state->folder = folder;
  state->options = *kestro::OptionSet::FromLetters("none");
  state->optionNames = kestro::MakeOptionNames(state->options);
  if (file.empty()) {
    fs::copy_file(binary, folder / "Library.bin", fs::copy_options::overwrite_existing);
    Check(kestro::PrepareRunFiles(*state));
  } else {
    Check(kestro::CreateDataFolder(folder));
    state->libraryFiles = {file};
    state->library.found = true;
    state->library.dealCount = deals;
    state->library.libraryPath = file.string();
    kestro::SettleRunFiles(*state);
  }
  state->cache = {};
  NullHooks hooks;
  const double seconds = MedianSeconds(runs, [&] {
    if (kestro::ScanDeals(*state, hooks, 1, deals) != kestro::ScanOutcome::kFinished) std::exit(1);
  });
  fs::remove_all(folder);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path library = argc > 1 && argv[1][0] != 0 ? fs::path(argv[1]) : fs::path(KESTRO_SOURCE_DIR) / "../shared/data/full/Library.bin";
  if (!fs::exists(library)) library = fs::path(KESTRO_SOURCE_DIR) / "sample/Library.bin";
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  const std::string only = argc > 3 ? argv[3] : "";
  const auto part = [&only](const char* name) { return only.empty() || only == name; };
  const fs::path work = fs::temp_directory_path() / ("kestro-forms-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const int64_t deals = static_cast<int64_t>(fs::file_size(library) / kestro::kBinaryRecordLength);
  std::printf("library: %s (%lld deals), median of %d runs, files in %s\n", library.c_str(),
              static_cast<long long>(deals), runs, work.c_str());

  const fs::path forms[] = {library, work / "lib.asc", work / "lib.zrd", work / "lib.pbn"};
  for (int k = 1; k < 4; ++k) {
    const double seconds = MedianSeconds(part("write") ? runs : 1, [&] { Convert(library, forms[k]); });
    if (!part("write")) continue;
    std::printf("write %-4s (bin to it):        %8.4f s  %6.2f M deals/s  %5.1f MB\n",
                kestro::LibraryFormName(*kestro::LibraryFormOfPath(forms[k])), seconds, deals / seconds / 1e6,
                fs::file_size(forms[k]) / 1e6);
  }

  // The decoders alone, from memory: a binary record into the Deal, and a .zrd record
  // straight into the Deal, the checks included.
  if (part("decode")) {
    std::vector<uint8_t> binary(static_cast<size_t>(deals) * kestro::kBinaryRecordLength);
    std::vector<uint8_t> zrd(static_cast<size_t>(deals) * kestro::kZrdRecordLength);
    for (const auto& [path, bytes] : {std::pair{&forms[0], &binary}, std::pair{&forms[2], &zrd}}) {
      std::FILE* in = std::fopen(path->c_str(), "rb");
      if (in == nullptr || std::fread(bytes->data(), 1, bytes->size(), in) != bytes->size()) return 1;
      std::fclose(in);
    }
    kestro::Deal deal;
    long long checksum = 0;
    for (const bool fromZrd : {false, true}) {
      const double seconds = MedianSeconds(runs, [&] {
        for (int64_t n = 0; n < deals; ++n) {
          const char* reason =
              fromZrd ? kestro::DecodeZrdDeal(zrd.data() + n * kestro::kZrdRecordLength, deal)
                      : kestro::DecodeBinaryRecord(binary.data() + n * kestro::kBinaryRecordLength, deal);
          if (reason != nullptr) std::abort();
          checksum += deal.tricks[1][0] + deal.lengths[2][3];
        }
      });
      std::printf("%s decode in memory:           %8.4f s  %6.2f M deals/s  (checksum %lld)\n", fromZrd ? "zrd" : "bin",
                  seconds, deals / seconds / 1e6, checksum);
    }
  }

  // Every form through the deal source from its file: decode, then decode and evaluate.
  for (const fs::path& file : forms) {
    if (!part("read")) break;
    kestro::Deal deal;
    kestro::ContractTables tables{};
    long long checksum = 0;
    for (const bool evaluate : {false, true}) {
      const double seconds = MedianSeconds(runs, [&] {
        kestro::DealSource source;
        Check(source.Open({file}));
        kestro::Status status = kestro::Status::Ok();
        while (source.NextDeal(deal, status)) {
          if (evaluate) kestro::EvaluateDeal(deal, tables);
          checksum += deal.tricks[1][0] + tables.pairContract[0].score;
        }
        Check(status);
      });
      std::printf("read %-4s%-22s %8.4f s  %6.2f M deals/s\n", kestro::LibraryFormName(*kestro::LibraryFormOfPath(file)),
                  evaluate ? " + evaluation:" : ":", seconds, deals / seconds / 1e6);
    }
  }

  // PBN boards alone, the file reader and parser.
  if (part("pbn")) {
    long long checksum = 0;
    const double seconds = MedianSeconds(runs, [&] {
      kestro::PbnFile pbn;
      Check(pbn.Open(forms[3]));
      kestro::PbnBoard board;
      kestro::Status status = kestro::Status::Ok();
      while (pbn.Next(board, status)) checksum += board.tricks.tricks[0][0];
      Check(status);
    });
    std::printf("pbn boards read:                %8.4f s  %6.0f boards/s (%.0f MB/s)\n", seconds, deals / seconds,
                fs::file_size(forms[3]) / seconds / 1e6);
  }
  // Whole library scans in the core, the folder's Library.bin against each form given
  // as the library file.
  if (part("scan")) {
    const double folderScan = ScanSeconds(work / "scan-folder", {}, library, deals, runs);
    std::printf("library scan, folder Library.bin: %6.4f s  %6.2f M deals/s\n", folderScan, deals / folderScan / 1e6);
    for (const fs::path& file : forms) {
      const double seconds = ScanSeconds(work / "scan-file", file, library, deals, runs);
      std::printf("library scan, --library %s:     %6.4f s  %6.2f M deals/s\n",
                  kestro::LibraryFormName(*kestro::LibraryFormOfPath(file)), seconds, deals / seconds / 1e6);
    }
  }
  std::error_code error;
  fs::remove_all(work, error);
  return 0;
}
