// Writes a made-up session (session_maker.h) on deals of a library to standard output:
//   make_session LIBRARY BOARDS [TABLES [SEED [--no-tricks [FIRST]]]]
// The boards are the library's deals FIRST, FIRST + 1, ... (FIRST from 1; default 1).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/session_maker.h"
#include "library/deal_source.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_session LIBRARY BOARDS [TABLES [SEED [--no-tricks [FIRST]]]]\n", stderr);
    return 2;
  }
  const int boards = std::atoi(argv[2]);
  kestro_bench::MadeSessionOptions options;
  if (argc > 3) options.tables = std::atoi(argv[3]);
  if (argc > 4) options.seed = std::strtoull(argv[4], nullptr, 10);
  if (argc > 5) options.withTricks = std::string(argv[5]) != "--no-tricks";
  const long first = argc > 6 ? std::atol(argv[6]) : 1;
  kestro::DealSource source;
  kestro::Status status = source.Open({argv[1]});
  std::vector<kestro::CardHolders> deals;
  std::vector<kestro::TrickTable> tricks;
  kestro::LibraryDeal deal;
  for (long read = 1; status && static_cast<int>(deals.size()) < boards && source.NextBoard(deal, status); ++read) {
    if (read < first) continue;
    deals.push_back(deal.cards);
    tricks.push_back(deal.tricks);
  }
  if (!status) {
    std::fprintf(stderr, "make_session: %s\n", status.message().c_str());
    return 1;
  }
  const std::string text = kestro_bench::MadeSessionPbn(deals, tricks, options);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
