// The calls into DDS, the double-dummy solver (Debian libdds): the only place that
// includes its header. A build made without DDS has the same calls; they say it is
// missing, so the programs can tell their user instead of failing to start.
//
// DDS numbers hands North 0, East 1, South 2, West 3 and strains spades 0 .. clubs 3,
// notrump 4; these calls take this program's seats (West 0 .. South 3) and
// denomination indexes (DenominationIndex: notrump 0, spades 1 .. clubs 4), and give
// the tricks of the declarer's side, as a library record holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "evaluation/par.h"
#include "library/board_conditions.h"
#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro::dds {

// Whether this build can solve at all.
bool Available();
// The version of the DDS library linked in, such as "2.9.0"; empty without DDS.
std::string Version();
// The sentence a program prints when it needs DDS and the build has none.
std::string MissingText();

// Sets how many threads DDS runs (0: as many as the machine's cores and memory allow)
// and returns how many it does. DDS's memory is the process's: one user at a time.
int StartThreads(int threads);

// Solves one denomination of a deal for every declarer in the mask (bit s for seat s),
// on DDS thread `thread`, one search per declarer: DDS keeps its transposition table
// between searches of the same deal and denomination on one thread. tricks[s] is set
// for each declarer solved. Returns 0, or DDS's error code.
int SolveDeclarers(const CardHolders& cards, int denominationIndex, unsigned declarers, int thread,
                   uint8_t (&tricks)[kSeats]);

// DDS's own batch call for whole tables: up to kMaxTablesPerCall deals, every declarer
// in the denominations that request asks for (DDS solves a denomination for all four
// declarers at once), on all of DDS's threads. Entries of other denominations are left
// as they were. Returns 0, or DDS's error code.
constexpr int kMaxTablesPerCall = 32;
int SolveTables(std::span<const CardHolders> deals, const TrickRequest& request, std::span<TrickTable> tables);

// Par of a deal whose tricks are all known (a table as a record holds them), dealer
// opening the bidding, with DDS's own par function for a dealer (DealerParBin): the
// score for North-South and the contracts reaching it. A side that can make the same
// as the other only gets it by bidding first, so the dealer matters. Returns 0, or
// DDS's error code.
int DealerPar(const TrickTable& tricks, int dealer, Vulnerability vulnerability, Par& par);

// DDS's words for an error code, with the code: "DDS failed: ... (code -n)".
std::string ErrorText(int code);

}  // namespace kestro::dds
