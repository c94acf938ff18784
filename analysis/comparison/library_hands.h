// The hands a comparison takes from the deals of a library: each deal is evaluated and
// its hands go into the buffer of its unit of the pass, exactly as a library scan
// tallies them and writes their cache records (or, for another population, as the
// population's rule and condition give them). Internal to the comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/comparison/count_accumulators.h"
#include "analysis/counts/user_count.h"
#include "analysis/populations/population.h"
#include "base/status.h"
#include "evaluation/contract.h"
#include "library/deal.h"
#include "tally/tally.h"

namespace kestro::comparison {

// The hands of one unit of deals, and the West-East HCP frequencies of its deals.
struct UnitHands {
  HandBuffer buffer;
  HcpFrequency hcpFrequency{};

  void Clear() {
    buffer.Clear();
    hcpFrequency.fill(0);
  }
};

// What one worker needs to take the hands of its deals.
struct HandTaker {
  ContractTables contracts{};
  // The population and the user's counts of the pass; null for the default population
  // without counts of the user's, whose hands are exactly a scan's.
  const Population* population = nullptr;
  const std::vector<UserCount>* userCounts = nullptr;

  // The hands of one deal (evaluated here) into the unit's; false, with failure set,
  // at a fault of the condition or of a count.
  bool TakeDeal(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named, UnitHands& hands,
                Status& failure);

  // For the deals of a cache's records: the deal's key, and its index once for each hand
  // that a scan records of it.
  void FindRecordDeal(const Deal& deal, int64_t dealNumber, HandBuffer& buffer);

  static std::string DealAndPair(int64_t dealNumber, int pair);

 private:
  void AddHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named, UnitHands& hands);
  bool AddPopulationHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named,
                          UnitHands& hands, Status& failure);
};

}  // namespace kestro::comparison
