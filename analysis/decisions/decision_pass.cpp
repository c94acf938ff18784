/*
 * Reads a library once and counts, for every points count, the hands in each bin by strain class
 * and tricks. While the pass runs, one callback evaluates the deals of a unit into the buffer of
 * its slot, and a second adds that buffer to the tallies, which are shared out so that each has
 * one worker. Hands are first counted by deal group; the plain cells are summed from the groups
 * after the pass. BinHands and Distribution read the plain cells, ReplicateCells and Replicate the
 * groups with their weights.
 */
#include "analysis/decisions/decision_pass.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "analysis/counts/named_counts.h"
#include "base/number_text.h"
#include "base/workers.h"
#include "evaluation/contract.h"
#include "evaluation/options.h"
#include "evaluation/pair_hands.h"
#include "library/deal_pass.h"
#include "scan/scan_driver.h"

namespace kestro {

// A combination gets the default scale and has its options worked out later, in RunDecisionPass.
// The value function is left unset, as only user counts call it.
DecisionCount DecisionCount::Of(const CountId& id) {
  DecisionCount count;
  count.name = id.Name();
  count.id = id;
  count.kind = id.named ? Kind::kNamed : Kind::kCombination;
  count.scale = id.named ? NamedCountScale(id.evaluation) : CountScale{};
  return count;
}

CountScale DecisionCount::UserCountScale() { return CountScale{2, -40, 241}; }

// The id keeps its default, which the pass does not read for this kind. All workers call the same
// value function, so it must bear calls from several threads at once.
DecisionCount DecisionCount::User(std::string name, HandValue value, CountScale scale) {
  DecisionCount count;
  count.name = std::move(name);
  count.kind = Kind::kUser;
  count.value = std::move(value);
  count.scale = scale;
  return count;
}

// Must run before any hand is added, as it sets the sizes that the other methods index by. The
// groups lie one after another, each a full copy of the cells; the weights are laid out by
// replicate, then group. A weight is drawn from the seed, group and replicate alone, so tallies
// reset with the same seed and replicates share their weights and can be compared replicate by
// replicate.
void DecisionTally::Reset(const CountScale& newScale, int newReplicates, uint64_t seed) {
  scale = newScale;
  replicates = newReplicates;
  hands = 0;
  const size_t size = static_cast<size_t>(scale.bins) * kCellsPerBin;
  cells.assign(size, 0);
  groups.assign(size * kDealGroups, 0);
  weights.resize(static_cast<size_t>(replicates) * kDealGroups);
  for (int r = 0; r < replicates; ++r)
    for (int group = 0; group < kDealGroups; ++group)
      weights[static_cast<size_t>(r) * kDealGroups + group] = static_cast<uint8_t>(GroupWeight(seed, group, r));
}

// Reads the plain cells, which stay zero until the end of RunDecisionPass.
int64_t DecisionTally::BinHands(int bin) const {
  int64_t total = 0;
  const size_t first = static_cast<size_t>(bin) * kCellsPerBin;
  for (size_t i = first; i < first + kCellsPerBin; ++i) total += cells[i];
  return total;
}

TrickDistribution DecisionTally::Distribution(int bin) const {
  TrickDistribution distribution;
  const size_t first = static_cast<size_t>(bin) * kCellsPerBin;
  for (int strain = 0; strain < kStrainClasses; ++strain)
    for (int tricks = 0; tricks < kTrickRows; ++tricks)
      distribution.hands[strain][tricks] = static_cast<double>(cells[first + strain * kTrickRows + tricks]);
  return distribution;
}

// Fills out with the cells of one bin for every replicate, replicate by replicate; the caller
// provides room for replicates * kCellsPerBin numbers. A group that holds 3 hands in a cell and
// has weight 2 in a replicate adds 6 to that cell.
void DecisionTally::ReplicateCells(int bin, uint32_t* out) const {
  std::fill(out, out + static_cast<size_t>(replicates) * kCellsPerBin, 0u);
  const size_t size = cells.size(), first = static_cast<size_t>(bin) * kCellsPerBin;
  for (int group = 0; group < kDealGroups; ++group) {
    const uint32_t* from = groups.data() + static_cast<size_t>(group) * size + first;
    bool any = false;
    // Many groups can be empty in a sparse bin; finding that out once saves going through all the
    // replicates for them.
    for (int cell = 0; cell < kCellsPerBin && !any; ++cell) any = from[cell] != 0;
    if (!any) continue;
    for (int r = 0; r < replicates; ++r) {
      const uint32_t weight = weights[static_cast<size_t>(r) * kDealGroups + group];
      if (weight == 0) continue;
      uint32_t* to = out + static_cast<size_t>(r) * kCellsPerBin;
      for (int cell = 0; cell < kCellsPerBin; ++cell) to[cell] += weight * from[cell];
    }
  }
}

// The same weighted sum as ReplicateCells, for a single replicate, which must be below replicates.
TrickDistribution DecisionTally::Replicate(int bin, int replicate) const {
  TrickDistribution distribution;
  const size_t size = cells.size(), first = static_cast<size_t>(bin) * kCellsPerBin;
  for (int group = 0; group < kDealGroups; ++group) {
    const double weight = weights[static_cast<size_t>(replicate) * kDealGroups + group];
    const uint32_t* from = groups.data() + static_cast<size_t>(group) * size + first;
    for (int strain = 0; strain < kStrainClasses; ++strain)
      for (int tricks = 0; tricks < kTrickRows; ++tricks)
        distribution.hands[strain][tricks] += weight * from[strain * kTrickRows + tricks];
  }
  return distribution;
}

namespace {

// One hand of a buffer: its deal's group, its strain class and tricks.
struct BufferedHand {
  uint32_t group;
  uint8_t strain;
  uint8_t tricks;
};

// The hands of one stretch of deals, with every count's bin of each (-1: left out).
struct HandBuffer {
  std::vector<BufferedHand> hands;
  // One row for each hand, as long as the list of counts: count c of hand h is at h * counts + c.
  // The bins of a scale must fit in 16 bits.
  std::vector<int16_t> bins;  // [hand][count]
  int64_t populationHands = 0;
  // Clearing a vector keeps its memory, so a slot used again seldom has to allocate.
  void Clear() {
    hands.clear();
    bins.clear();
    populationHands = 0;
  }
};

// Values off the scale are counted in its end bins, not dropped: with 41 bins, -3 goes to bin 0
// and 45 to bin 40.
int ClampBin(int64_t bin, int bins) { return static_cast<int>(bin < 0 ? 0 : bin >= bins ? bins - 1 : bin); }

// What one worker needs to take the hands of its deals.
struct HandReader {
  ContractTables contracts{};
  // Points at a vector of RunDecisionPass, which outlives the readers.
  const std::vector<OptionSet>* options = nullptr;  // [count] for the combinations
  // Written by index, so it must already have one element for each count when AddDeal is called.
  std::vector<int> named;          // [count] the pair's value of each named count

  // The hands of one deal (evaluated here) into buffer.
  void AddDeal(const Deal& deal, int64_t dealNumber, const DecisionPopulation& population,
               const std::vector<DecisionCount>& counts, const DecisionControl& control, HandBuffer& buffer) {
    // Fills this worker's own tables, which HandsOfPair reads below, so it has to come first.
    EvaluateDeal(deal, contracts);
    const size_t countNumber = counts.size();
    // The group comes from the seed and the deal's number, not from the worker, so both pairs of a
    // deal fall into one group and are resampled together.
    const uint32_t group = static_cast<uint32_t>(DealGroup(control.seed, dealNumber));
    for (int pair = 0; pair < 2; ++pair) {
      const PairHands hands = HandsOfPair(deal, contracts, population.rule, pair);
      // The named counts do not depend on the contract: computed once for the pair.
      bool namedReady = false;
      for (const PairHand& ruleHand : hands) {
        // A population of one declarer takes the contract as that seat of the pair
        // declares it: its tricks, and its pattern check and corrections from that seat.
        const PairHand hand = population.declarer < 0
                                  ? ruleHand
                                  : HandOfPlay(deal, pair, ruleHand.hcp,
                                               DeclaredBy(deal, pair, ruleHand.play, population.declarer));
        const PairPlay& play = hand.play;
        // The condition sees the play after any change of declarer, so it judges the contract as
        // it will be tallied.
        if (population.condition && !population.condition(deal, pair, play)) continue;
        ++buffer.populationHands;
        buffer.hands.push_back({group, static_cast<uint8_t>(StrainClassOf(play.denomination)),
                                static_cast<uint8_t>(play.tricks)});
        for (size_t c = 0; c < countNumber; ++c) {
          const DecisionCount& count = counts[c];
          // Stays -1 when the count leaves the hand out: a combination that does not admit it, or
          // a user value that is NaN.
          int bin = -1;
          switch (count.kind) {
            case DecisionCount::Kind::kNamed: {
              // Done only when a hand has passed the condition, and then for all named counts
              // together, so that the pair's later hands reuse the values.
              if (!namedReady) {
                const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
                for (size_t n = 0; n < countNumber; ++n)
                  if (counts[n].kind == DecisionCount::Kind::kNamed)
                    named[n] = NamedPairValue(counts[n].id.evaluation, first, second);
                namedReady = true;
              }
              // The value is used as it comes, without the multiplication that a user's value gets
              // below.
              bin = ClampBin(named[c] - count.scale.firstValue, count.scale.bins);
              break;
            }
            case DecisionCount::Kind::kCombination: {
              const OptionSet& set = (*options)[c];
              // The break leaves the switch, not the loop, so the -1 is still stored for this
              // count.
              if (!hand.Admitted(set)) break;
              bin = ClampBin(hand.hcp + hand.Correction(set), count.scale.bins);
              break;
            }
            case DecisionCount::Kind::kUser: {
              const double value = count.value(deal, pair, play);
              if (std::isnan(value)) break;
              // With a scale of 2 and a first value of -40, a value of 12.3 becomes 24.6, rounds
              // to 25 and falls into bin 65.
              const double scaled = std::round(value * count.scale.scale) - count.scale.firstValue;
              // The limits are applied while the number is still a double, because converting an
              // infinite or very large one to int is undefined.
              bin = scaled < 0 ? 0 : scaled >= count.scale.bins ? count.scale.bins - 1 : static_cast<int>(scaled);
              break;
            }
          }
          // Every hand stores exactly one bin for each count, left out or not; AddToTally finds
          // its rows by that.
          buffer.bins.push_back(static_cast<int16_t>(bin));
        }
      }
    }
  }
};

// Adds the buffers' hands to one count's tally, each hand into its deal group's cells.
void AddToTally(DecisionTally& tally, size_t countIndex, size_t countNumber, const std::vector<const HandBuffer*>& buffers) {
  const size_t cellCount = tally.cells.size();
  for (const HandBuffer* buffer : buffers) {
    const size_t n = buffer->hands.size();
    for (size_t h = 0; h < n; ++h) {
      const int bin = buffer->bins[h * countNumber + countIndex];
      if (bin < 0) continue;
      const BufferedHand& hand = buffer->hands[h];
      // The order is bin, strain, tricks, as Distribution reads it. With 3 strain classes and 14
      // trick rows, bin 2, strain 1 and 10 tricks give (2 * 3 + 1) * 14 + 10 = 108.
      const size_t cell = (static_cast<size_t>(bin) * kStrainClasses + hand.strain) * kTrickRows + hand.tricks;
      ++tally.groups[hand.group * cellCount + cell];
    }
  }
}

}  // namespace

// Whatever result held is replaced. When an error is returned it may be partly filled, and its
// plain cells are not yet summed.
Status RunDecisionPass(const AnalysisSource& source, const DecisionPopulation& population,
                       const std::vector<DecisionCount>& counts, const DecisionControl& control,
                       DecisionPassResult& result) {
  result = DecisionPassResult{};
  result.libraryName = source.library.libraryPath;
  result.libraryDeals = source.library.dealCount;
  if (control.replicates < 0 || control.replicates > kMaxReplicates)
    return Status::Error("The replicates must number 0 to " + IntToText(kMaxReplicates));
  // A request for 0 or fewer threads runs with one.
  const int workers = std::clamp(control.threads, 1, 64);
  result.counts.resize(counts.size());
  for (size_t c = 0; c < counts.size(); ++c) {
    result.counts[c].name = counts[c].name;
    result.counts[c].kind = counts[c].kind;
    result.counts[c].Reset(counts[c].scale, control.replicates, control.seed);
  }
  // Indexed like counts; the entries of the other kinds stay at their default and are not read.
  std::vector<OptionSet> options(counts.size());
  for (size_t c = 0; c < counts.size(); ++c)
    if (counts[c].kind == DecisionCount::Kind::kCombination) options[c] = CombinationOptions(counts[c].id.combination);

  // Any form of the library, read by the one deal pass: the units' hands are taken on
  // any worker, and tallied in deal order by every worker, each its own counts.
  DealPass pass;
  SourcePassExtent extent;
  Status status = OpenSourcePass(source, workers, control.stop, control.deals, pass, extent);
  if (!status) return status;
  const int64_t last = extent.last;
  const std::string& libraryName = extent.libraryName;
  // Taken from the opened pass, not from the request, because the counts are shared out below by
  // the number of workers that really run.
  const int started = pass.Workers();
  std::vector<HandReader> readers(static_cast<size_t>(started));
  for (HandReader& reader : readers) {
    reader.options = &options;
    reader.named.assign(counts.size(), 0);
  }
  // A unit finds its buffer by slot, so what one worker reads can be tallied by the others.
  std::vector<HandBuffer> buffers(static_cast<size_t>(pass.Slots()));
  status = pass.Run(
      [&](int worker, DealUnit& unit) {
        HandBuffer& buffer = buffers[static_cast<size_t>(unit.slot())];
        buffer.Clear();
        HandReader& reader = readers[static_cast<size_t>(worker)];
        return unit.ForEachDeal([&](int64_t number, const Deal& deal) {
          reader.AddDeal(deal, number, population, counts, control, buffer);
          return true;
        });
      },
      [&](int worker, const DealUnit& unit) {
        const HandBuffer& buffer = buffers[static_cast<size_t>(unit.slot())];
        const std::vector<const HandBuffer*> one = {&buffer};
        // Each worker steps through the counts by the number of workers. With 3 workers and 8
        // counts, worker 0 takes 0, 3 and 6, worker 1 takes 1, 4 and 7, worker 2 takes 2 and 5. No
        // tally has two writers, so none needs a lock.
        for (size_t c = static_cast<size_t>(worker); c < counts.size(); c += static_cast<size_t>(started))
          AddToTally(result.counts[c], c, counts.size(), one);
        // The totals belong to no count, so one worker alone keeps them and reports progress;
        // otherwise each unit would be added once per worker.
        if (worker == 0) {
          result.populationHands += buffer.populationHands;
          result.dealsRead = unit.first() + unit.count() - 1;
          if (control.progress) control.progress(result.dealsRead, last);
        }
        return true;
      });
  if (!status) return status;
  // A stopped pass is not an error: the hands tallied so far are still summed below and returned,
  // with stopped set.
  if (pass.stopped()) {
    result.stopped = true;
  } else if (result.dealsRead < last) {
    return Status::Error(libraryName + " ended before deal " + IntToText(result.dealsRead + 1));
  }
  // The plain cells are the groups' summed.
  for (DecisionTally& tally : result.counts) {
    const size_t size = tally.cells.size();
    for (int group = 0; group < kDealGroups; ++group)
      for (size_t cell = 0; cell < size; ++cell) tally.cells[cell] += tally.groups[group * size + cell];
    // Counts only the hands this count took, so it can be lower than populationHands.
    for (const int64_t hands : tally.cells) tally.hands += hands;
  }
  return Status::Ok();
}

}  // namespace kestro
