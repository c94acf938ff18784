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
#include "library/deal_source.h"
#include "library/library_file.h"
#include "scan/scan_driver.h"

namespace kestro {

DecisionCount DecisionCount::Of(const CountId& id) {
  DecisionCount count;
  count.name = id.Name();
  count.id = id;
  count.kind = id.named ? Kind::kNamed : Kind::kCombination;
  count.scale = id.named ? NamedCountScale(id.evaluation) : CountScale{};
  return count;
}

CountScale DecisionCount::UserCountScale() { return CountScale{2, -40, 241}; }

DecisionCount DecisionCount::User(std::string name, HandValue value, CountScale scale) {
  DecisionCount count;
  count.name = std::move(name);
  count.kind = Kind::kUser;
  count.value = std::move(value);
  count.scale = scale;
  return count;
}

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

void DecisionTally::ReplicateCells(int bin, uint32_t* out) const {
  std::fill(out, out + static_cast<size_t>(replicates) * kCellsPerBin, 0u);
  const size_t size = cells.size(), first = static_cast<size_t>(bin) * kCellsPerBin;
  for (int group = 0; group < kDealGroups; ++group) {
    const uint32_t* from = groups.data() + static_cast<size_t>(group) * size + first;
    bool any = false;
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

constexpr int kDealsPerWorker = 4096;

// One hand of a buffer: its deal's group, its strain class and tricks.
struct BufferedHand {
  uint32_t group;
  uint8_t strain;
  uint8_t tricks;
};

// The hands of one stretch of deals, with every count's bin of each (-1: left out).
struct HandBuffer {
  std::vector<BufferedHand> hands;
  std::vector<int16_t> bins;  // [hand][count]
  int64_t populationHands = 0;
  void Clear() {
    hands.clear();
    bins.clear();
    populationHands = 0;
  }
};

int ClampBin(int64_t bin, int bins) { return static_cast<int>(bin < 0 ? 0 : bin >= bins ? bins - 1 : bin); }

// Decodes and evaluates one stretch of deals into hands.
struct Reader {
  RecordFile library;
  ContractTables contracts{};
  HandBuffer buffer;
  Status status = Status::Ok();
  std::vector<OptionSet> options;  // [count] for the combinations
  std::vector<int> named;          // [count] the pair's value of each named count

  void Begin() {
    buffer.Clear();
    status = Status::Ok();
  }

  void AddDeal(const Deal& deal, int64_t dealNumber, const DecisionPopulation& population,
               const std::vector<DecisionCount>& counts, const DecisionControl& control) {
    const size_t countNumber = counts.size();
    const uint32_t group = static_cast<uint32_t>(DealGroup(control.seed, dealNumber));
    for (int pair = 0; pair < 2; ++pair) {
      const PairHands hands = HandsOfPair(deal, contracts, population.rule, pair);
      // The named counts do not depend on the contract: computed once for the pair.
      bool namedReady = false;
      for (const PairHand& hand : hands) {
        const PairPlay& play = hand.play;
        if (population.condition && !population.condition(deal, pair, play)) continue;
        ++buffer.populationHands;
        buffer.hands.push_back({group, static_cast<uint8_t>(StrainClassOf(play.denomination)),
                                static_cast<uint8_t>(play.tricks)});
        for (size_t c = 0; c < countNumber; ++c) {
          const DecisionCount& count = counts[c];
          int bin = -1;
          switch (count.kind) {
            case DecisionCount::Kind::kNamed: {
              if (!namedReady) {
                const HandCards first = HandCardsOf(deal, pair), second = HandCardsOf(deal, pair + 2);
                for (size_t n = 0; n < countNumber; ++n)
                  if (counts[n].kind == DecisionCount::Kind::kNamed)
                    named[n] = NamedPairValue(counts[n].id.evaluation, first, second);
                namedReady = true;
              }
              bin = ClampBin(named[c] - count.scale.firstValue, count.scale.bins);
              break;
            }
            case DecisionCount::Kind::kCombination: {
              const OptionSet& set = options[c];
              if (!hand.Admitted(set)) break;
              bin = ClampBin(hand.hcp + hand.Correction(set), count.scale.bins);
              break;
            }
            case DecisionCount::Kind::kUser: {
              const double value = count.value(deal, pair, play);
              if (std::isnan(value)) break;
              const double scaled = std::round(value * count.scale.scale) - count.scale.firstValue;
              bin = scaled < 0 ? 0 : scaled >= count.scale.bins ? count.scale.bins - 1 : static_cast<int>(scaled);
              break;
            }
          }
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
      const size_t cell = (static_cast<size_t>(bin) * kStrainClasses + hand.strain) * kTrickRows + hand.tricks;
      ++tally.groups[hand.group * cellCount + cell];
    }
  }
}

}  // namespace

Status RunDecisionPass(const AnalysisSource& source, const DecisionPopulation& population,
                       const std::vector<DecisionCount>& counts, const DecisionControl& control,
                       DecisionPassResult& result) {
  result = DecisionPassResult{};
  result.libraryName = source.library.libraryPath;
  result.libraryDeals = source.library.dealCount;
  if (control.replicates < 0 || control.replicates > kMaxReplicates)
    return Status::Error("The replicates must number 0 to " + IntToText(kMaxReplicates));
  const int workers = std::clamp(control.threads, 1, 64);
  result.counts.resize(counts.size());
  for (size_t c = 0; c < counts.size(); ++c) {
    result.counts[c].name = counts[c].name;
    result.counts[c].kind = counts[c].kind;
    result.counts[c].Reset(counts[c].scale, control.replicates, control.seed);
  }
  std::vector<OptionSet> options(counts.size());
  for (size_t c = 0; c < counts.size(); ++c)
    if (counts[c].kind == DecisionCount::Kind::kCombination) options[c] = CombinationOptions(counts[c].id.combination);

  // The folder's library file is read by every worker at its own stretch; library files
  // named on the command line are read in order here and handed out decoded.
  const bool fromFiles = !source.libraryFiles.empty();
  const std::filesystem::path path = source.folder / source.library.libraryPath;
  std::vector<Reader> readers(static_cast<size_t>(workers));
  for (Reader& reader : readers) {
    reader.options = options;
    reader.named.assign(counts.size(), 0);
  }
  DealSource files;
  int64_t available = source.library.dealCount;
  if (fromFiles) {
    Status status = files.Open(source.libraryFiles);
    if (!status) return status;
  } else {
    for (Reader& reader : readers) {
      Status status = reader.library.Open(path, source.library.recordLength);
      if (!status) return status;
    }
    available = readers[0].library.RecordCount();
  }
  const std::string libraryName = fromFiles ? source.library.libraryPath : path.string();
  const int64_t last = std::min(control.deals.value_or(available), available);
  std::vector<const HandBuffer*> buffers;
  for (const Reader& reader : readers) buffers.push_back(&reader.buffer);
  const int64_t perBuffer = static_cast<int64_t>(kDealsPerWorker) * workers;
  std::vector<Deal> decoded(fromFiles ? static_cast<size_t>(std::min(perBuffer, std::max<int64_t>(last, 0))) : 0);
  const auto stopped = [&control] { return control.stop && control.stop->load(std::memory_order_relaxed); };
  for (int64_t first = 1; first <= last; first += perBuffer) {
    if (stopped()) {
      result.stopped = true;
      break;
    }
    const int64_t inBuffer = std::min(perBuffer, last - first + 1);
    for (int64_t i = 0; fromFiles && i < inBuffer; ++i) {
      Status status = Status::Ok();
      if (!files.NextDeal(decoded[static_cast<size_t>(i)], status)) {
        if (status) status = Status::Error(libraryName + " ended before deal " + IntToText(first + i));
        return status;
      }
    }
    OnWorkers(workers, [&](int w) {
      const int64_t from = first + static_cast<int64_t>(w) * kDealsPerWorker;
      const int64_t to = std::min(last, from + kDealsPerWorker - 1);
      Reader& reader = readers[static_cast<size_t>(w)];
      reader.Begin();
      Deal deal;
      for (int64_t number = from; number <= to; ++number) {
        if (fromFiles) {
          const Deal& given = decoded[static_cast<size_t>(number - first)];
          EvaluateDeal(given, reader.contracts);
          reader.AddDeal(given, number, population, counts, control);
        } else {
          const Status read = ReadAndEvaluateDeal(reader.library, source.library.libraryKind, number, deal, reader.contracts);
          if (!read) {
            reader.status = read;
            return;
          }
          reader.AddDeal(deal, number, population, counts, control);
        }
      }
    });
    for (const Reader& reader : readers)
      if (!reader.status) return reader.status;
    OnWorkers(workers, [&](int w) {
      for (size_t c = static_cast<size_t>(w); c < counts.size(); c += static_cast<size_t>(workers))
        AddToTally(result.counts[c], c, counts.size(), buffers);
    });
    for (const Reader& reader : readers) result.populationHands += reader.buffer.populationHands;
    result.dealsRead = first + inBuffer - 1;
    if (control.progress) control.progress(result.dealsRead, last);
  }
  // The plain cells are the groups' summed.
  for (DecisionTally& tally : result.counts) {
    const size_t size = tally.cells.size();
    for (int group = 0; group < kDealGroups; ++group)
      for (size_t cell = 0; cell < size; ++cell) tally.cells[cell] += tally.groups[group * size + cell];
    for (const int64_t hands : tally.cells) tally.hands += hands;
  }
  return Status::Ok();
}

}  // namespace kestro
