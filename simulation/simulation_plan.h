// What a simulation deals and solves: the cards predealt, the seed, dealer's swapping,
// the condition a deal must meet and the double-dummy counts solved for it, the limits.
// Deal number n (from 1) depends on the seed, n and the predeal only, so any number of
// threads and processes deal the same deals.
#pragma once

#include <cstdint>
#include <functional>

#include "language/expression.h"
#include "library/random_deal.h"
#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro::simulation {

// dealer's -2 and -3: after each shuffle, the deal again with East and West swapped, or
// in all six orders of East, South and West (North stays); seats that are swapped must
// hold no predealt card.
enum class Swapping { kNone, kEastWest, kEastSouthWest };

// The deals of one swapping group (1, 2 or 6).
int GroupSize(Swapping swapping);

// The seat that a predealt card of a swapped seat would leave: empty when the predeal
// goes with the swapping, else the name of the first such seat ("east").
const char* SwappedPredealSeat(const Predeal& predeal, Swapping swapping);

// A kept deal handed back to a run that continues a kept library: its cards and
// tricks, the counts known. False when no kept deal is left.
using KeptDealSource = std::function<bool(CardHolders& cards, TrickTable& tricks)>;

// The deal numbers a process of a cluster run is given, range by range: a range to
// deal (begin..end-1), none yet, or none any more.
enum class RangeAnswer { kRange, kNotYet, kNone };
using DealRangeSource = std::function<RangeAnswer(int64_t& begin, int64_t& end)>;

struct SimulationPlan {
  Predeal predeal;
  uint64_t seed = 1;
  Swapping swapping = Swapping::kNone;
  // Null: every deal is produced.
  const language::Expression* condition = nullptr;
  // The counts the condition may read: solved for the deals whose condition reaches
  // tricks() (with those of producedTricks, which a produced deal needs anyway).
  TrickRequest conditionTricks;
  // The counts solved for every produced deal.
  TrickRequest producedTricks;
  // The deals dealt: numbers firstDeal .. lastDeal, or the ranges given (each range's
  // end is then told as an outcome of its own).
  int64_t firstDeal = 1, lastDeal = 10'000'000;
  DealRangeSource ranges;
  // The run ends once this many deals are produced.
  int64_t produceLimit = INT64_MAX;
  // Not 0: the run ends when this many deals were dealt and none produced (a condition
  // that no deal may meet).
  int64_t giveUpAfter = 0;
  // DDS threads, and threads that deal and judge (0: every core).
  int threads = 0;
  // A kept library being continued: its deals are the first produced, and their tricks
  // are taken from it instead of being solved again (each must be the deal this run
  // produces there).
  KeptDealSource kept;
};

// Deal number `number` of the plan (from 1).
CardHolders DealOf(const SimulationPlan& plan, int64_t number);

}  // namespace kestro::simulation
