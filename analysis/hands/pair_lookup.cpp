#include "analysis/hands/pair_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "base/number_text.h"
#include "base/workers.h"
#include "evaluation/contract.h"
#include "evaluation/contract_rule.h"
#include "library/deal_source.h"
#include "stats/deal_resampling.h"

namespace kestro {
namespace {

constexpr int kBlockDeals = 8192;

// The count's name after a value: "25 HCP", "51 Zar", "8 LTC".
std::string ValueCaption(NamedCount count, int value, int within) {
  const std::string name = NamedCountName(count);
  if (within == 0) return ValueText(count, value) + " " + name;
  return ValueText(count, value - within) + " to " + ValueText(count, value + within) + " " + name;
}

bool SameClasses(ShapeClass a, ShapeClass b, ShapeClass low, ShapeClass high) {
  return (a == low && b == high) || (a == high && b == low);
}

// One matching pair as a worker finds it.
struct Match {
  uint32_t slot;
  uint32_t group;
  uint8_t strainClass[kLookupStrains];
  uint8_t tricks[kLookupStrains];
};

// What a worker needs to judge the pairs of its deals.
struct Matcher {
  const std::vector<PairDescription>* descriptions;
  bool anyTwoHands = false, anyOneHand = false;
  bool hcpOnly = true;  // every description counts HCP: no cards need to be looked at
  uint64_t seed = kDefaultResamplingSeed;

  int PairValue(NamedCount count, const Deal& deal, int pair, const HandCards* cards) const {
    if (count == NamedCount::kHcp) return deal.Hcp(pair) + deal.Hcp(pair + 2);
    return NamedPairValue(count, cards[0], cards[1]);
  }
  int HandValue(NamedCount count, const Deal& deal, int seat, const HandCards& cards) const {
    if (count == NamedCount::kHcp) return deal.Hcp(seat);
    return NamedHandValue(count, cards);
  }

  void AddPair(const Deal& deal, int64_t dealNumber, int pair, std::vector<Match>& matches) const {
    const int north = pair, south = pair + 2;
    const ShapeClass northShape = ShapeClassOf(deal.lengths[north]), southShape = ShapeClassOf(deal.lengths[south]);
    HandCards cards[2];
    if (!hcpOnly) {
      cards[0] = HandCardsOf(deal, north);
      cards[1] = HandCardsOf(deal, south);
    }
    Fit fit{};
    bool fitReady = false;
    bool tricksReady = false;
    Match match{};
    const std::vector<PairDescription>& all = *descriptions;
    for (size_t slot = 0; slot < all.size(); ++slot) {
      const PairDescription& wanted = all[slot];
      if (wanted.hands == 2) {
        const ShapeClass low = std::min(wanted.first, wanted.second), high = std::max(wanted.first, wanted.second);
        if (!SameClasses(northShape, southShape, low, high)) continue;
        if (std::abs(PairValue(wanted.count, deal, pair, cards) - wanted.value) > wanted.within) continue;
        if (!fitReady) {
          fit = LongestFitOfPair(deal, pair);
          fitReady = true;
        }
        if (fit.length != wanted.fitLength || (fit.suit <= 1) != wanted.majorFit) continue;
      } else {
        const auto matches = [&](int seat, ShapeClass shape, int hand) {
          return shape == wanted.first &&
                 std::abs(HandValue(wanted.count, deal, seat, cards[hand]) - wanted.value) <= wanted.within;
        };
        if (!matches(north, northShape, 0) && !matches(south, southShape, 1)) continue;
        if (!fitReady) {
          fit = LongestFitOfPair(deal, pair);
          fitReady = true;
        }
      }
      if (!tricksReady) {
        const int denominations[kLookupStrains] = {kNotrump, fit.suit, MajorFitOrNotrump(deal, pair)};
        for (int strain = 0; strain < kLookupStrains; ++strain) {
          match.strainClass[strain] = static_cast<uint8_t>(StrainClassOf(denominations[strain]));
          match.tricks[strain] = static_cast<uint8_t>(ChooseDeclarer(deal, pair, denominations[strain]).tricks);
        }
        match.group = static_cast<uint32_t>(DealGroup(seed, dealNumber));
        tricksReady = true;
      }
      match.slot = static_cast<uint32_t>(slot);
      matches.push_back(match);
    }
  }
};

// The block of deals the caller reads and the workers decode and judge.
struct Block {
  std::vector<uint8_t> records;
  int count = 0;
  int64_t firstDeal = 1;
  Block() : records(static_cast<size_t>(kBlockDeals) * kBinaryRecordLength) {}
};

void JudgeDeals(const Block& block, int begin, int end, const Matcher& matcher, std::vector<Match>& matches) {
  Deal deal;
  for (int i = begin; i < end; ++i) {
    // The source has checked the record: it decodes.
    DecodeBinaryRecord(block.records.data() + static_cast<size_t>(i) * kBinaryRecordLength, deal);
    for (int pair = 0; pair < 2; ++pair) matcher.AddPair(deal, block.firstDeal + i, pair, matches);
  }
}

// The mean of a distribution of tricks and its 95% interval from their spread.
void SetMean(StrainTricks& strain) {
  double pairs = 0, sum = 0, squares = 0;
  for (int tricks = 0; tricks < kTrickRows; ++tricks) {
    const double n = static_cast<double>(strain.pairs[static_cast<size_t>(tricks)]);
    pairs += n;
    sum += n * tricks;
    squares += n * tricks * tricks;
  }
  if (pairs == 0) return;
  strain.mean = sum / pairs;
  if (pairs < 2) {
    strain.meanInterval = {strain.mean, strain.mean};
    return;
  }
  const double variance = std::max(0.0, (squares - pairs * strain.mean * strain.mean) / (pairs - 1));
  const double half = kZ95 * std::sqrt(variance / pairs);
  strain.meanInterval = {strain.mean - half, strain.mean + half};
}

}  // namespace

std::string ValueText(NamedCount count, int value) {
  const int scale = NamedCountScale(count).scale;
  return scale == 1 ? IntToText(value) : DecimalText(static_cast<double>(value) / scale);
}

const char* LookupStrainName(LookupStrain strain) {
  switch (strain) {
    case LookupStrain::kNotrump: return "notrump";
    case LookupStrain::kLongestFit: return "longest fit";
    case LookupStrain::kPlayed: return "played";
  }
  return "played";
}

std::string PairDescription::Caption() const {
  std::string caption = ValueCaption(count, value, within) + ", ";
  if (hands == 1) return caption + ShapeClassName(first);
  caption += first == second ? std::string("both ") + ShapeClassName(first)
                             : std::string(ShapeClassName(first)) + " and " + ShapeClassName(second);
  return caption + ", the longest fit " + IntToText(fitLength) + " cards in a " + (majorFit ? "major" : "minor");
}

int DefaultWithin(NamedCount count) {
  const int scale = NamedCountScale(count).scale;
  return count == NamedCount::kNltc ? 0 : scale > 1 ? scale / 2 : 0;
}

PairDescription DescribePair(NamedCount count, const HandCards& first, const HandCards& second, int within) {
  PairDescription description;
  description.hands = 2;
  description.count = count;
  description.value = NamedPairValue(count, first, second);
  description.within = within;
  description.first = ShapeClassOf(first.lengths);
  description.second = ShapeClassOf(second.lengths);
  const Fit fit = LongestFit(first.lengths, second.lengths);
  description.fitLength = fit.length;
  description.majorFit = fit.suit <= 1;
  description.fitSuit = fit.suit;
  return description;
}

PairDescription DescribeHand(NamedCount count, const HandCards& hand, int within) {
  PairDescription description;
  description.hands = 1;
  description.count = count;
  description.value = NamedHandValue(count, hand);
  description.within = within;
  description.first = description.second = ShapeClassOf(hand.lengths);
  return description;
}

bool PairAnswer::Few() const { return pairs < kMinDecisionHands; }

Status LookUpPairs(const AnalysisSource& source, const std::vector<PairDescription>& descriptions,
                   const DecisionControl& control, std::vector<PairAnswer>& answers) {
  answers.assign(descriptions.size(), PairAnswer{});
  for (size_t slot = 0; slot < descriptions.size(); ++slot) answers[slot].description = descriptions[slot];
  if (control.replicates < 0 || control.replicates > kMaxReplicates)
    return Status::Error("The replicates must number 0 to " + IntToText(kMaxReplicates));
  for (const PairDescription& description : descriptions)
    if (description.hands != 1 && description.hands != 2)
      return Status::Error("A pair is described by one hand or two, not " + IntToText(description.hands));
  if (descriptions.empty()) return Status::Ok();

  Matcher matcher;
  matcher.descriptions = &descriptions;
  matcher.seed = control.seed;
  for (const PairDescription& description : descriptions) matcher.hcpOnly &= description.count == NamedCount::kHcp;

  DealSource deals;
  std::vector<std::filesystem::path> files = source.libraryFiles;
  if (files.empty()) files.push_back(source.folder / source.library.libraryPath);
  Status status = deals.Open(files, source.libraryReading);
  if (!status) return status;
  const int64_t last = control.deals.value_or(std::numeric_limits<int64_t>::max());

  WorkerPool workers(std::clamp(control.threads, 1, 64));
  const int workerCount = workers.Workers();
  std::vector<std::vector<Match>> found(static_cast<size_t>(workerCount));
  Block block;
  int64_t read = 0;
  const auto stopped = [&control] { return control.stop && control.stop->load(std::memory_order_relaxed); };
  bool ended = false;
  while (!ended && read < last) {
    if (stopped()) return Status::Error("The lookup was stopped before the end of the library");
    block.firstDeal = read + 1;
    block.count = 0;
    const int wanted = static_cast<int>(std::min<int64_t>(kBlockDeals, last - read));
    while (block.count < wanted) {
      if (!deals.NextRecord(block.records.data() + static_cast<size_t>(block.count) * kBinaryRecordLength, status)) {
        ended = true;
        break;
      }
      ++block.count;
    }
    if (!status) return status;
    const int count = block.count;
    workers.Run([&](int w) {
      JudgeDeals(block, count * w / workerCount, count * (w + 1) / workerCount, matcher, found[static_cast<size_t>(w)]);
    });
    read += count;
    if (control.progress) control.progress(read, std::max<int64_t>(read, source.library.dealCount));
  }

  // The played strain's tallies are a decision pass's, one count a description, so the
  // decisions and their intervals come from the decisions' own report.
  DecisionPassResult played;
  played.libraryName = source.library.libraryPath;
  played.libraryDeals = read;
  played.dealsRead = read;
  played.counts.resize(descriptions.size());
  for (size_t slot = 0; slot < descriptions.size(); ++slot) {
    DecisionTally& tally = played.counts[slot];
    tally.name = IntToText(static_cast<long long>(slot));
    tally.kind = DecisionCount::Kind::kNamed;
    tally.Reset(CountScale{1, 0, 1}, control.replicates, control.seed);
  }
  const size_t cellCount = DecisionTally::kCellsPerBin;
  for (const std::vector<Match>& matches : found)
    for (const Match& match : matches) {
      PairAnswer& answer = answers[match.slot];
      ++answer.pairs;
      for (int strain = 0; strain < kLookupStrains; ++strain) {
        StrainTricks& tricks = answer.strains[static_cast<size_t>(strain)];
        tricks.distribution.hands[match.strainClass[strain]][match.tricks[strain]] += 1;
        ++tricks.pairs[match.tricks[strain]];
      }
      const int strainPlayed = static_cast<int>(LookupStrain::kPlayed);
      const size_t cell =
          static_cast<size_t>(match.strainClass[strainPlayed]) * kTrickRows + match.tricks[strainPlayed];
      ++played.counts[match.slot].groups[match.group * cellCount + cell];
    }
  for (DecisionTally& tally : played.counts) {
    for (int group = 0; group < kDealGroups; ++group)
      for (size_t cell = 0; cell < cellCount; ++cell) tally.cells[cell] += tally.groups[group * cellCount + cell];
    for (const int64_t hands : tally.cells) tally.hands += hands;
    played.populationHands += tally.hands;
  }

  DecisionPopulation population;
  population.rule = ContractRule::kMajorOrNotrump;
  DecisionReportChoice choice;
  choice.minHands = 0;
  const DecisionReport report = MakeDecisionReport(played, population, choice);
  for (const DecisionRow& row : report.rows) {
    PairAnswer& answer = answers[static_cast<size_t>(std::stoul(row.count))];
    LookupDecision& decision =
        answer.decisions[static_cast<int>(row.decision)][row.vulnerable][static_cast<int>(row.scoring)];
    decision.summary = Summarize(answer.strains[static_cast<size_t>(LookupStrain::kPlayed)].distribution, row.decision,
                                 row.vulnerable == 1, row.scoring);
    decision.gainLow = row.gainLow;
    decision.gainHigh = row.gainHigh;
  }
  for (PairAnswer& answer : answers) {
    for (StrainTricks& strain : answer.strains) SetMean(strain);
    const TrickDistribution& distribution = answer.strains[static_cast<size_t>(LookupStrain::kPlayed)].distribution;
    for (const Decision decision : kAllDecisions) {
      const DecisionSummary summary = Summarize(distribution, decision, false, Scoring::kImps);
      ContractChance& chance = answer.makes[static_cast<size_t>(decision)];
      chance.rate = summary.makeRate;
      chance.interval = summary.make;
    }
  }
  return Status::Ok();
}

}  // namespace kestro
