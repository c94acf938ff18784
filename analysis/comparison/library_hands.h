// The hands a comparison takes from the deals of a library: each worker decodes and
// evaluates its stretch of deals into a HandBuffer, exactly as a library scan tallies
// them and writes their cache records (or, for another population, as the population's
// rule and condition give them). Internal to the comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/comparison/count_accumulators.h"
#include "analysis/counts/user_count.h"
#include "analysis/populations/population.h"
#include "base/status.h"
#include "evaluation/contract.h"
#include "evaluation/options.h"
#include "library/library_file.h"
#include "tally/tally.h"

namespace kestro::comparison {

// One worker's stretch of the library: it decodes and evaluates its deals into hands,
// exactly as a library scan tallies them and writes their cache records.
struct LibraryWorker {
  RecordFile library;
  Deal deal;
  ContractTables contracts{};
  HandBuffer buffer;
  HcpFrequency hcpFrequency{};
  Status status = Status::Ok();

  // The population and the user's counts of the pass; null for the default population
  // without counts of the user's, whose hands are exactly a scan's.
  const Population* population = nullptr;
  const std::vector<UserCount>* userCounts = nullptr;

  // Reads and evaluates deals first..last of the folder's library file into deal and
  // contracts, calling perDeal(dealNumber) after each, into an empty buffer; stops at a
  // fault of reading, or when perDeal sets status.
  template <typename PerDeal>
  void ReadDeals(int libraryKind, int64_t first, int64_t last, PerDeal perDeal);

  // Deals first..last of the folder's library file.
  void Evaluate(int libraryKind, int64_t first, int64_t last, const std::vector<NamedCount>& named);

  // Deals read already, decoded; the first is deal number first.
  void Evaluate(const Deal* deals, int64_t first, int64_t count, const std::vector<NamedCount>& named);

  // The hands of one evaluated deal (contracts holds its evaluation).
  void AddHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named);

  // The hands of one evaluated deal in the population: each pair's contracts by the
  // rule, those meeting the condition, with the values of the user's counts after the
  // named ones. A fault of the condition or a count sets status.
  void AddPopulationHands(const Deal& deal, int64_t dealNumber, const std::vector<NamedCount>& named);

  // Deals first..last of the folder's library file, for the deals of a cache's records:
  // each deal's key, and its index once for each hand that a scan records of it.
  void FindRecordDeals(int libraryKind, int64_t first, int64_t last);

  static std::string DealAndPair(int64_t dealNumber, int pair);
};

}  // namespace kestro::comparison
