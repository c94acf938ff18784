// The yardstick of kestro-simulate's speed: DDS's own batch solving, called directly, of
// the deals of a PBN file (kestro-simulate's printpbn of the produced deals), on all of
// DDS's threads. "declarers" solves the declarers and strains given (such as
// "S:S,S:NT", South in spades and in notrump) with SolveAllChunksBin, 200 boards a call;
// "tables" solves every declarer and strain with CalcAllTables, 32 deals a call. Prints
// the mean tricks of each asked count (which kestro-simulate's averages of the same
// deals must equal), the deals and the seconds spent solving.
//
//   dds_batch_bench FILE.pbn declarers S:S,S:NT [threads]
//   dds_batch_bench FILE.pbn tables [threads]

#include <dds/dll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/pbn_file.h"

namespace {

constexpr int DdsHand(int seat) { return (seat + 3) % 4; }
constexpr unsigned RankBit(int rank) { return 1u << (14 - rank); }

struct Count {
  int seat = 0, strain = 0;  // DDS's hand and strain of the declarer
  double sum = 0;
};

void Fill(const kestro::CardHolders& cards, unsigned (&hands)[DDS_HANDS][DDS_SUITS]) {
  for (auto& hand : hands)
    for (unsigned& holding : hand) holding = 0;
  for (int suit = 0; suit < kestro::kSuits; ++suit)
    for (int rank = 0; rank < 13; ++rank) hands[DdsHand(cards[kestro::CardIndex(suit, rank)])][suit] |= RankBit(rank);
}

bool ParseCounts(const std::string& text, std::vector<Count>& counts) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const size_t colon = item.find(':');
    if (colon != 1) return false;
    const std::string seats = "WNES", strains[] = {"S", "H", "D", "C", "NT"};
    const size_t seat = seats.find(item[0]);
    int strain = -1;
    for (int s = 0; s < 5; ++s)
      if (item.substr(2) == strains[s]) strain = s;
    if (seat == std::string::npos || strain < 0) return false;
    counts.push_back({DdsHand(static_cast<int>(seat)), strain});
    start = end + 1;
  }
  return !counts.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dds_batch_bench FILE.pbn declarers S:S,S:NT [threads] | FILE.pbn tables [threads]\n");
    return 2;
  }
  const std::string mode = argv[2];
  std::vector<Count> counts;
  int argument = 3;
  if (mode == "declarers") {
    if (argc < 4 || !ParseCounts(argv[3], counts)) {
      std::fprintf(stderr, "dds_batch_bench: give the counts as SEAT:STRAIN,... such as S:S,S:NT\n");
      return 2;
    }
    argument = 4;
  } else if (mode != "tables") {
    std::fprintf(stderr, "dds_batch_bench: the mode is declarers or tables\n");
    return 2;
  }
  const int threads = argc > argument ? std::atoi(argv[argument]) : 0;

  std::vector<kestro::CardHolders> deals;
  kestro::PbnFile file;
  kestro::Status status = file.Open(argv[1]);
  kestro::PbnBoard board;
  while (status && file.Next(board, status)) deals.push_back(board.cards);
  if (!status) {
    std::fprintf(stderr, "dds_batch_bench: %s\n", status.message().c_str());
    return 1;
  }

  SetMaxThreads(threads);
  DDSInfo info{};
  GetDDSInfo(&info);
  const auto started = std::chrono::steady_clock::now();
  if (mode == "declarers") {
    static boards batch;
    static solvedBoards solved;
    const size_t perCall = MAXNOOFBOARDS / counts.size();
    for (size_t first = 0; first < deals.size(); first += perCall) {
      const size_t n = std::min(perCall, deals.size() - first);
      batch.noOfBoards = static_cast<int>(n * counts.size());
      for (size_t k = 0; k < n; ++k)
        for (size_t c = 0; c < counts.size(); ++c) {
          const size_t b = k * counts.size() + c;
          deal& one = batch.deals[b];
          one = deal{};
          one.trump = counts[c].strain;
          one.first = (counts[c].seat + 1) % 4;  // the declarer's left-hand opponent leads
          Fill(deals[first + k], one.remainCards);
          batch.target[b] = -1;
          batch.solutions[b] = 1;
          batch.mode[b] = 1;
        }
      if (const int code = SolveAllChunksBin(&batch, &solved, 1); code != RETURN_NO_FAULT) {
        std::fprintf(stderr, "dds_batch_bench: DDS failed with code %d\n", code);
        return 1;
      }
      for (size_t k = 0; k < n; ++k)
        for (size_t c = 0; c < counts.size(); ++c)
          counts[c].sum += 13 - solved.solvedBoard[k * counts.size() + c].score[0];
    }
  } else {
    static ddTableDeals batch;
    static ddTablesRes results;
    static allParResults par;
    int filter[DDS_STRAINS] = {0, 0, 0, 0, 0};
    double total = 0;
    for (size_t first = 0; first < deals.size(); first += MAXNOOFTABLES / 5 * 4) {
      const size_t n = std::min<size_t>(MAXNOOFTABLES / 5 * 4, deals.size() - first);
      batch.noOfTables = static_cast<int>(n);
      for (size_t k = 0; k < n; ++k) Fill(deals[first + k], batch.deals[k].cards);
      if (const int code = CalcAllTables(&batch, -1, filter, &results, &par); code != RETURN_NO_FAULT) {
        std::fprintf(stderr, "dds_batch_bench: DDS failed with code %d\n", code);
        return 1;
      }
      for (size_t k = 0; k < n; ++k)
        for (int s = 0; s < DDS_STRAINS; ++s)
          for (int h = 0; h < DDS_HANDS; ++h) total += results.results[k].resTable[s][h];
    }
    std::printf("mean of the twenty counts: %g\n", total / (20.0 * static_cast<double>(deals.size())));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  for (const Count& count : counts) {
    static const char* const kHands = "NESW";
    static const char* const kStrains[] = {"spades", "hearts", "diamonds", "clubs", "notrump"};
    std::printf("%c in %s: %g\n", kHands[count.seat], kStrains[count.strain], count.sum / static_cast<double>(deals.size()));
  }
  std::printf("%zu deals solved in %.2f s with %d DDS threads\n", deals.size(), seconds, info.noOfThreads);
  return 0;
}
