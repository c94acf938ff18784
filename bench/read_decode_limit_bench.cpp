// The read-and-decode limit as a whole process: reads a library through the deal source
// and decodes every deal's HCP and tricks, nothing else, the floor under any pass over
// the library. Prints a checksum so the work cannot be left out.
//
//   read_decode_limit_bench LIBRARY ...
#include <cstdio>
#include <filesystem>
#include <vector>

#include "library/deal_source.h"

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files(argv + 1, argv + argc);
  if (files.empty()) {
    std::fprintf(stderr, "usage: read_decode_limit_bench LIBRARY ...\n");
    return 2;
  }
  kestro::DealSource source;
  kestro::Status status = source.Open(files);
  if (!status) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    return 1;
  }
  kestro::Deal deal;
  long long deals = 0, checksum = 0;
  while (source.NextDeal(deal, status)) {
    ++deals;
    checksum += deal.Hcp(kestro::kNorth) + deal.Hcp(kestro::kSouth) + deal.Tricks(kestro::kNorth, kestro::kNotrump);
  }
  if (!status) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    return 1;
  }
  std::printf("%lld deals, checksum %lld\n", deals, checksum);
  return 0;
}
