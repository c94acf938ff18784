/*
 * Turns buffers of hands into tallies for every selected count, and those tallies into the final
 * results. Tallies::Add runs once per worker for each buffer and feeds the weighted tables, the
 * named tallies and one shared histogram of distinct words. Finish runs after the last Add: it
 * lists the histogram once, then completes each count from its own accumulator and, for a
 * combination, from that list too. The buffers must already be split, with a fold for each word.
 */
#include "analysis/comparison/count_accumulators.h"

#include <algorithm>

#include "base/workers.h"

namespace kestro::comparison {
namespace {

// Adds words of one contract kind to G combinations at once, each word decoded once for
// all; the updates of different combinations are independent, so they overlap.
template <int G>
void AddToGroup(CombinationAccumulator* const* group, int kind, const std::vector<uint32_t>& words,
                const HcpWeights& weights) {
  // The weight's row is the uncorrected hcp and its column the corrected, clamped one: hcp 38 with
  // corrections adding up to 4 gives 42, is entered in column 40 and weighs weight[38][40]. Each
  // addition is rounded to float, so the order of the words can change the sum and must be kept.
  for (const uint32_t word : words) {
    const unsigned tricks = (word >> 8) & 0xFF, byte2 = (word >> 16) & 0xFF, byte3 = word >> 24;
    const int hcp = static_cast<int>(word & 0x3F);
    const double* weight = weights.weight[hcp];
    for (int g = 0; g < G; ++g) {
      CombinationAccumulator& a = *group[g];
      int column = hcp + a.replay.byte2[byte2] + a.replay.byte3[byte3];
      column = column < 0 ? 0 : column > 40 ? 40 : column;
      // As EnterWeightedHand enters it: the weight of an uncorrected hand is exactly
      // 1, and adding 1 in double precision and rounding gives the float sum of += 1.0f.
      float& cell = a.weighted[kind][tricks][column];
      cell = static_cast<float>(static_cast<double>(cell) + weight[column]);
    }
  }
}

void AddToCombinations(const std::vector<CombinationAccumulator*>& combinations, const SplitWords& split,
                       const HcpWeights& weights) {
  constexpr int kGroup = 8;
  for (int kind = 0; kind < 2; ++kind)
    for (int passed = 0; passed < 2; ++passed) {
      // A combination joins one of the two passes, chosen by its limitPattern, so no hand enters
      // it twice. In kind 0, notrump, one without ownsNotrump is left out, because its
      // even-numbered twin holds the same table.
      std::vector<CombinationAccumulator*> group;
      for (CombinationAccumulator* a : combinations)
        if (a->replay.limitPattern == (passed == 1) && (kind == 1 || a->ownsNotrump)) group.push_back(a);
      const std::vector<uint32_t>& words = split.list[kind][passed];
      size_t i = 0;
      // Full groups of eight go first and the rest one by one: 19 combinations make two groups and
      // three singles.
      for (; i + kGroup <= group.size(); i += kGroup) AddToGroup<kGroup>(&group[i], kind, words, weights);
      for (; i < group.size(); ++i) AddToGroup<1>(&group[i], kind, words, weights);
    }
}

void FinishCount(const Tallies& tallies, const HcpWeights& weights, const std::vector<WordCount>& words,
                 CountTally& count) {
  const CountId& id = count.id;
  if (!id.named) {
    const auto it = std::find_if(tallies.combinations.begin(), tallies.combinations.end(),
                                 [&](const auto& a) { return a->combination == id.combination; });
    // The search result is used unchecked, so the selection given to Finish must be the one the
    // tallies were built from.
    const CombinationAccumulator& a = **it;
    const CombinationAccumulator* notrump = &a;
    if (!a.ownsNotrump)
      notrump = std::find_if(tallies.combinations.begin(), tallies.combinations.end(), [&](const auto& twin) {
                  return twin->combination == (a.combination & ~1);
                })->get();
    count.weighted = true;
    for (KindCounts& kind : count.kinds) kind.Reset(CountScale{});
    for (int k = 0; k < 2; ++k)
      for (int t = 0; t < kTrickRows; ++t)
        for (int p = 0; p < kPointColumns; ++p) {
          // Only the weighted notrump table is borrowed from the twin, as combination 5 reads it
          // from 4; the plain counts below use this combination's own replay tables for both
          // kinds.
          const float weighted = (k == 0 ? notrump : &a)->weighted[k][t][p];
          count.tally.weightedCount[k][t][p] = weighted;
          count.tally.handCount[k][t][p] = RoundHalfEven(weighted);
        }
    // The plain counts and the weights of each column, from the words.
    for (const auto& [word, fold, hands] : words) {
      const unsigned byte0 = word & 0xFF;
      if (a.replay.limitPattern && !(byte0 & 0x40)) continue;
      const int hcp = static_cast<int>(byte0 & 0x3F), tricks = static_cast<int>((word >> 8) & 0xFF);
      const int k = (byte0 & 0x80) ? 0 : 1;
      int column = hcp + a.replay.byte2[(word >> 16) & 0xFF] + a.replay.byte3[word >> 24];
      column = column < 0 ? 0 : column > 40 ? 40 : column;
      count.kinds[k].At(fold, tricks, column) += hands;
      // A word stands for many hands, so the sums are multiplied by their number: 3 hands of
      // weight 0.5 add 1.5 and 0.75.
      const double w = weights.weight[hcp][column];
      count.sumOfWeights[k][column] += static_cast<double>(hands) * w;
      count.sumOfSquaredWeights[k][column] += static_cast<double>(hands) * w * w;
    }
  } else {
    const auto it = std::find_if(tallies.named.begin(), tallies.named.end(), [&](const NamedAccumulator& a) {
      return id.user ? a.user == id.userIndex : a.user < 0 && a.count == id.evaluation;
    });
    const int bins = it->scale.bins;
    // A count of the user's keeps only the stretch of values its hands reach.
    int lowest = 0, highest = bins - 1;
    // Hands of both kinds and all folds count here, so the two kinds share one scale. The bounds
    // cannot cross: with no hands at all, a single empty bin remains.
    if (id.user) {
      const auto binHands = [&](int bin) {
        int64_t hands = 0;
        for (int fold = 0; fold < kFolds; ++fold)
          for (int k = 0; k < 2; ++k)
            for (int t = 0; t < kTrickRows; ++t)
              hands += it->hands[((static_cast<size_t>(fold) * 2 + k) * kTrickRows + t) * bins + bin];
        return hands;
      };
      while (lowest < highest && binHands(lowest) == 0) ++lowest;
      while (highest > lowest && binHands(highest) == 0) --highest;
    }
    CountScale scale = it->scale;
    // With hands only in bins 12 to 30, the first value moves up by 12 and 19 bins remain; the
    // source index below still steps by the full width.
    scale.firstValue += lowest;
    scale.bins = highest - lowest + 1;
    for (int k = 0; k < 2; ++k) {
      KindCounts& kind = count.kinds[k];
      kind.Reset(scale);
      for (int fold = 0; fold < kFolds; ++fold)
        for (int t = 0; t < kTrickRows; ++t)
          for (int bin = 0; bin < scale.bins; ++bin)
            kind.At(fold, t, bin) =
                it->hands[((static_cast<size_t>(fold) * 2 + k) * kTrickRows + t) * bins + lowest + bin];
    }
  }
}

}  // namespace

void Tallies::Add(int worker, const std::vector<const HandBuffer*>& buffers, const HcpWeights& weights) {
  const int slots = static_cast<int>(named.size());
  // Only worker 0 writes the histogram, so it needs no lock and counts each hand once.
  if (worker == 0 && !combinations.empty())
    for (const HandBuffer* buffer : buffers)
      for (size_t i = 0; i < buffer->words.size(); ++i) histogram.Add(buffer->words[i], buffer->folds[i]);
  std::vector<CombinationAccumulator*> group;
  for (int index : combinationsOf[worker]) group.push_back(combinations[index].get());
  if (!group.empty())
    for (const HandBuffer* buffer : buffers) AddToCombinations(group, buffer->split, weights);
  for (int index : namedOf[worker])
    for (const HandBuffer* buffer : buffers) named[index].Add(*buffer, slots);
}

void Finish(const Tallies& tallies, const HcpWeights& weights, const CountSelection& selection, int workers,
            ComparisonResult& result) {
  std::vector<WordCount> words;
  tallies.histogram.ForEach([&](uint32_t word, int fold, int64_t hands) { words.push_back({word, fold, hands}); });
  const std::vector<CountId> ids = selection.Counts();
  result.counts.resize(ids.size());
  OnWorkers(workers, [&](int worker) {
    // Workers stride through the ids, so with 4 of them worker 1 completes counts 1, 5, 9 and so
    // on. Each writes only its own elements of result.counts, which is resized beforehand so that
    // no element moves.
    for (size_t index = static_cast<size_t>(worker); index < ids.size(); index += static_cast<size_t>(workers)) {
      const CountId& id = ids[index];
      CountTally& count = result.counts[index];
      count.id = id;
      FinishCount(tallies, weights, words, count);
    }
  });
}

}  // namespace kestro::comparison
