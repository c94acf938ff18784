// Par from DDS's par function for a dealer: hand-worked pars of a table of boards (a
// plain game at each vulnerability, a sacrifice, both sides making a part-score, a deal
// passed out, the dealer's side taking what both can make, one declarer only), and the
// par of the deals of a library, dealt as a session's boards, against DDS's own text of par for each side, so that our
// use of it (dealer, vulnerability, the sides, the seats) is checked.

#include <gtest/gtest.h>

#ifdef KESTRO_HAVE_DDS
#include <dds/dll.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "library/board_conditions.h"
#include "library/deal_source.h"
#include "solver/dds_library.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// A table whose North and South take ns[d] tricks in denomination d (notrump first,
// then spades .. clubs), East and West the rest.
TrickTable SidesTable(const std::array<int, kDenominations>& ns) {
  TrickTable table;
  for (int d = 0; d < kDenominations; ++d)
    for (int seat = 0; seat < kSeats; ++seat)
      table.tricks[seat][d] = static_cast<uint8_t>(seat == kNorth || seat == kSouth ? ns[d] : 13 - ns[d]);
  return table;
}

// A table of the same count for every declarer and denomination.
TrickTable EvenTable(int tricks) {
  TrickTable table;
  for (auto& seat : table.tricks)
    for (uint8_t& count : seat) count = static_cast<uint8_t>(tricks);
  return table;
}

struct ParCase {
  const char* what;
  TrickTable tricks;
  int dealer;
  Vulnerability vulnerability;
  int score;
  const char* contracts;
};

TEST(DealerPar, HandWorkedBoards) {
  if (!dds::Available()) GTEST_SKIP() << dds::MissingText();
  // NT, S, H, D, C for North-South.
  const TrickTable spadeGame = SidesTable({8, 10, 7, 6, 6});
  const TrickTable heartsOrSpades = SidesTable({7, 5, 10, 6, 6});
  const TrickTable heartsOrSevenSpades = SidesTable({7, 6, 10, 6, 6});
  const TrickTable partScores = SidesTable({6, 5, 8, 6, 7});
  TrickTable bothNotrump = EvenTable(6);
  for (const int seat : {kNorth, kEast, kSouth, kWest}) bothNotrump.tricks[seat][DenominationIndex(kNotrump)] = 7;
  TrickTable northAlone = EvenTable(4);
  northAlone.tricks[kNorth][DenominationIndex(kNotrump)] = 9;
  northAlone.tricks[kSouth][DenominationIndex(kNotrump)] = 8;
  const ParCase cases[] = {
      {"a plain game, none vulnerable", spadeGame, kNorth, Vulnerability::kNone, 420, "4S by NS"},
      {"a plain game, its side vulnerable", spadeGame, kEast, Vulnerability::kNorthSouth, 620, "4S by NS"},
      {"a plain game, the other side vulnerable", spadeGame, kSouth, Vulnerability::kEastWest, 420, "4S by NS"},
      {"a plain game, all vulnerable", spadeGame, kWest, Vulnerability::kAll, 620, "4S by NS"},
      // 4H vulnerable scores 620; 4S doubled two down not vulnerable costs 300.
      {"a sacrifice", heartsOrSpades, kNorth, Vulnerability::kNorthSouth, 300, "4SX-2 by EW"},
      // 4SX-3 not vulnerable would cost 500, more than the game's 420.
      {"no sacrifice when it costs more", heartsOrSevenSpades, kNorth, Vulnerability::kNone, 420, "4H by NS"},
      // 2H makes for North-South, 2S for East-West; 3H doubled one down is the cheaper.
      {"both sides make a part-score", partScores, kNorth, Vulnerability::kNone, -100, "3HX-1 by NS"},
      {"nobody makes seven tricks", EvenTable(6), kNorth, Vulnerability::kNone, 0, "Pass"},
      {"both make 1NT: North deals", bothNotrump, kNorth, Vulnerability::kNone, 90, "1NT by NS"},
      {"both make 1NT: East deals", bothNotrump, kEast, Vulnerability::kNone, -90, "1NT by EW"},
      {"both make 1NT: South deals", bothNotrump, kSouth, Vulnerability::kAll, 90, "1NT by NS"},
      {"both make 1NT: West deals", bothNotrump, kWest, Vulnerability::kAll, -90, "1NT by EW"},
      {"only North makes 3NT", northAlone, kNorth, Vulnerability::kNone, 400, "3NT by N"},
  };
  for (const ParCase& c : cases) {
    SCOPED_TRACE(c.what);
    Par par;
    ASSERT_EQ(dds::DealerPar(c.tricks, c.dealer, c.vulnerability, par), 0);
    EXPECT_EQ(par.scoreNorthSouth, c.score);
    EXPECT_EQ(ParContractsText(par), c.contracts);
  }
}

// DDS's own par text is only there to compare with in a build that has DDS.
#ifdef KESTRO_HAVE_DDS
TEST(DealerPar, AgreesWithDdsOnEveryBoardOfAMadeSession) {
  if (!dds::Available()) GTEST_SKIP() << dds::MissingText();
  // The deals and tricks of the sample library, dealt as the boards of a session.
  DealSource library;
  ASSERT_TRUE(library.Open({fs::path(KESTRO_TEST_DATA) / ".." / ".." / "sample" / "Library.bin"}));
  constexpr int kBoards = 2000;
  std::vector<TrickTable> tables;
  LibraryDeal board;
  Status status = Status::Ok();
  while (static_cast<int>(tables.size()) < kBoards && library.NextBoard(board, status)) tables.push_back(board.tricks);
  ASSERT_TRUE(status) << status.message();
  ASSERT_EQ(static_cast<int>(tables.size()), kBoards);
  int sacrifices = 0, passedOut = 0, dealerMatters = 0;
  for (int k = 0; k < kBoards; ++k) {
    SCOPED_TRACE("board " + std::to_string(k + 1));
    const int dealer = DealerOfBoard(k + 1);
    const Vulnerability vulnerability = VulnerabilityOfBoard(k + 1);
    Par par;
    ASSERT_EQ(dds::DealerPar(tables[static_cast<size_t>(k)], dealer, vulnerability, par), 0);
    // DDS's text form of par for each side opening, from the same tricks in DDS's order.
    ddTableResults results{};
    for (int seat = 0; seat < kSeats; ++seat)
      for (int d = 0; d < kDenominations; ++d)
        results.resTable[d == 0 ? 4 : d - 1][(seat + 3) % 4] = tables[static_cast<size_t>(k)].tricks[seat][d];
    const int ddsVulnerable[4] = {0, 2, 3, 1};  // none, NS, EW, all
    parResultsDealer sides[2]{};
    ASSERT_EQ(SidesPar(&results, sides, ddsVulnerable[static_cast<int>(vulnerability)]), RETURN_NO_FAULT);
    // [0] North-South open, [1] East-West; each score from the opening side's view.
    const bool northSouthDeal = dealer == kNorth || dealer == kSouth;
    const parResultsDealer& opening = sides[northSouthDeal ? 0 : 1];
    if (sides[0].score != -sides[1].score) ++dealerMatters;
    EXPECT_EQ(par.scoreNorthSouth, northSouthDeal ? opening.score : -opening.score);
    if (opening.score == 0) {
      EXPECT_TRUE(par.PassedOut());
      ++passedOut;
      continue;
    }
    ASSERT_EQ(par.count, opening.number);
    for (int c = 0; c < par.count; ++c) {
      const std::string dds = opening.contracts[c];
      const ParContract& ours = par.contracts[static_cast<size_t>(c)];
      if (ours.Sacrifice()) ++sacrifices;
      // "4S*-EW-2": level, strain, a star when doubled, the declarers, the tricks over or short.
      std::string expected = std::to_string(ours.level) + std::string(1, "SHDCN"[ours.denomination == kNotrump ? 4 : ours.denomination]);
      if (ours.Sacrifice()) expected += '*';
      std::string seats;
      for (const int seat : {kNorth, kEast, kSouth, kWest})
        if ((ours.declarers >> seat) & 1u) seats += "WNES"[seat];
      expected += "-" + seats;
      if (ours.Sacrifice()) expected += "-" + std::to_string(ours.undertricks);
      if (ours.overtricks > 0) expected += "+" + std::to_string(ours.overtricks);
      EXPECT_EQ(expected, dds);
    }
  }
  // The session had par contracts of every kind.
  EXPECT_GT(sacrifices, 0);
  RecordProperty("passed_out", passedOut);
  RecordProperty("dealer_matters", dealerMatters);
}

#endif  // KESTRO_HAVE_DDS

}  // namespace
}  // namespace kestro
