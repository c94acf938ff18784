// What one partnership takes in the deals of a simulation, strain by strain, and what
// that says of each contract from one to seven: how often it makes, with its 95% Wilson
// interval, its expected duplicate score, and what bidding it gains against the
// contract below (at IMPs, and in matchpoints less one half). The declarer of a strain
// is the tallies' (ChooseDeclarer: notrump the partner with more HCP, a suit the longer
// partner); the counts are double-dummy.
#pragma once

#include <array>
#include <cstdint>

#include "stats/wilson.h"
#include "library/deal.h"
#include "library/trick_request.h"
#include "tally/tally.h"

namespace kestro::simulation {

// The counts the partnership of `seat` needs solved: both its seats, every strain.
TrickRequest PartnershipRequest(int seat);

struct PartnershipTricks {
  int pair = 1;  // 0 West-East, 1 North-South
  int64_t deals = 0;
  // Deals by the tricks the partnership takes: [DenominationIndex(d)][tricks].
  std::array<std::array<int64_t, kTrickRows>, kDenominations> counts{};

  // A deal whose partnership counts are solved.
  void Add(const Deal& deal);
  // The share of the deals in which it takes exactly `tricks` in the denomination.
  double Share(int denomination, int tricks) const;
  // The mean tricks in the denomination.
  double Mean(int denomination) const;
};

// The level a bid of `level` is weighed against: game under a small slam, the small
// slam under a grand slam, else the level below; 0 (none) for a one-level contract.
int LowerLevel(int level, int denomination);

struct ContractOdds {
  int level = 0, denomination = 0;
  double makes = 0;  // share of the deals where it makes
  Interval interval;
  double score = 0;  // expected duplicate score, undoubled
  int lowerLevel = 0;
  double lowerScore = 0;
  double imps = 0;         // expected gain per board against the lower contract
  double matchpoints = 0;  // the same in matchpoints on two tables, less one half
};

ContractOdds OddsOf(const PartnershipTricks& tricks, int level, int denomination, bool vulnerable);

}  // namespace kestro::simulation
