#include "simulation/simulation_plan.h"

#include <algorithm>

namespace kestro::simulation {
namespace {

// The seats of the six orders of East, South and West, North in place: variant v
// gives seat s's cards to kSwapped[v][s].
constexpr uint8_t kSwapped[6][kSeats] = {
    {kWest, kNorth, kEast, kSouth}, {kEast, kNorth, kWest, kSouth}, {kSouth, kNorth, kEast, kWest},
    {kWest, kNorth, kSouth, kEast}, {kEast, kNorth, kSouth, kWest}, {kSouth, kNorth, kWest, kEast},
};

}  // namespace

int GroupSize(Swapping swapping) {
  switch (swapping) {
    case Swapping::kNone: return 1;
    case Swapping::kEastWest: return 2;
    case Swapping::kEastSouthWest: return 6;
  }
  return 1;
}

const char* SwappedPredealSeat(const Predeal& predeal, Swapping swapping) {
  if (swapping == Swapping::kNone) return nullptr;
  if (predeal.Cards(kEast) > 0) return "east";
  if (predeal.Cards(kWest) > 0) return "west";
  if (swapping == Swapping::kEastSouthWest && predeal.Cards(kSouth) > 0) return "south";
  return nullptr;
}

CardHolders DealOf(const SimulationPlan& plan, int64_t number) {
  const int group = GroupSize(plan.swapping);
  const auto index = static_cast<uint64_t>(number - 1);
  CardHolders cards = RandomDeal(plan.seed, index / static_cast<uint64_t>(group) + 1, plan.predeal);
  const int variant = static_cast<int>(index % static_cast<uint64_t>(group));
  if (variant == 0) return cards;
  // -2 swaps East and West (variant 1 of the six); -3 runs through all six.
  const uint8_t* seats = kSwapped[plan.swapping == Swapping::kEastWest ? 1 : variant];
  for (uint8_t& seat : cards) seat = seats[seat];
  return cards;
}

}  // namespace kestro::simulation
