// The evaluation cache reader. Input: byte 0 the options (low seven bits), bytes 1-2 a
// signed difference between the cacheLength the reader is given and the file's real
// length (-32768 stands for the largest length there is), the rest the cache file.
// The records are read in order as a cache scan reads them and tallied; then a whole
// cache scan runs over the same file.
#include <cstring>
#include <limits>

#include "fuzz/scan_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestro;
  if (size < 3) return 0;
  const OptionSet options = fuzz::OptionsFromBits(data[0]);
  const int16_t difference = static_cast<int16_t>(data[1] | (data[2] << 8));
  const uint8_t* file = data + 3;
  const int64_t fileLength = static_cast<int64_t>(size - 3);
  const int64_t cacheLength =
      difference == std::numeric_limits<int16_t>::min() ? std::numeric_limits<int64_t>::max() : fileLength + difference;

  RunState& state = fuzz::FuzzRunState();
  const std::filesystem::path path = state.folder / kCacheFileName;
  fuzz::WriteInputFile(path, file, static_cast<size_t>(fileLength));

  CacheReader reader;
  if (!reader.Open(path, cacheLength)) fuzz::Fail("cannot open the cache file just written");
  const int64_t readable = std::min(cacheLength, fileLength) / 4;  // whole records the reader may give
  state.tally.Clear();
  int64_t last = 0;
  for (int64_t n = 1;; ++n) {
    int64_t recordNumber = n;
    const Status status = reader.ReadRecord(recordNumber);
    if (!status) {
      // Only a cacheLength beyond the real end (a file that shrank since start-up) may
      // fail; a block that reaches past the real end fails as a whole.
      if (cacheLength <= fileLength) fuzz::Fail("a read inside the file failed");
      break;
    }
    if (recordNumber < 0) {
      if (4 * n <= cacheLength) fuzz::Fail("the cache ended before cacheLength");
      break;
    }
    if (recordNumber != n) fuzz::Fail("ReadRecord changed the record number");
    if (n > readable) fuzz::Fail("a record beyond the file or cacheLength was read");
    if (std::memcmp(reader.currentRecord().bytes.data(), file + 4 * (n - 1), 4) != 0)
      fuzz::Fail("ReadRecord gave the wrong bytes");
    last = n;
    if (CheckCacheRecord(reader.currentRecord()) != nullptr) continue;
    TallyCacheRecordByOptions(reader.currentRecord(), options, state.tally, state.theory);
  }
  if (cacheLength <= fileLength && last != std::max<int64_t>(0, cacheLength / 4))
    fuzz::Fail("the reader did not give every record");
  reader.Close();

  state.cache.cacheMode = true;
  state.cache.cacheLength = cacheLength;
  state.library.dealCount = 717102;
  state.options = options;
  state.optionNames = MakeOptionNames(options);
  state.stopRequested = false;
  fuzz::QuietHooks hooks;
  ScanDeals(state, hooks, 1, 25);
  return 0;
}
