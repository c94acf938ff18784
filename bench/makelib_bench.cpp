// The share of kestro-makelib's own work per deal: dealing a random deal and encoding
// it in both record forms, without the solver. Prints the median over several runs;
// compare with DDS's solving time per deal (a few tenths of a second of processor time).
//
//   makelib_bench [deals] [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/random_deal.h"
#include "library/record_writer.h"

int main(int argc, char** argv) {
  const long deals = argc > 1 ? std::atol(argv[1]) : 717102;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<uint8_t> binary(kestro::kBinaryRecordLength), text(kestro::kTextRecordLength);
  kestro::TrickTable table;
  for (auto& seat : table.tricks)
    for (uint8_t& tricks : seat) tricks = 7;
  std::vector<double> times;
  unsigned checksum = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (long n = 1; n <= deals; ++n) {
      const kestro::CardHolders cards = kestro::RandomDeal(1, static_cast<uint64_t>(n));
      kestro::EncodeBinaryRecord(cards, table, binary.data());
      kestro::EncodeTextRecord(cards, table, text.data());
      checksum += binary[3] + text[0];
    }
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("deal and encode both forms: %ld deals in %.3f s (median of %d), %.0f ns per deal (checksum %u)\n",
              deals, median, runs, 1e9 * median / static_cast<double>(deals), checksum);
  return 0;
}
