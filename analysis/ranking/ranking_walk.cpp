#include "analysis/ranking/ranking_walk.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <numeric>

#include "base/flat_hash_map.h"
#include "base/hash.h"
#include "tally/success_table.h"

namespace kestro::ranking {
namespace {

// The distinct cache words and their numbers, for looking up each hand's.
class WordNumbers {
 public:
  explicit WordNumbers(const std::vector<uint32_t>& words) : numbers_(std::max<size_t>(64, words.size() * 2)) {
    for (size_t i = 0; i < words.size(); ++i) numbers_[uint64_t{words[i]} + 1] = static_cast<uint32_t>(i);
  }
  // The word's number, kNone for a word that is not in the map.
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t Number(uint32_t word) const {
    const uint32_t* number = numbers_.Find(uint64_t{word} + 1);
    return number ? *number : kNone;
  }

 private:
  FlatHashMap<uint64_t, uint32_t, SplitMixHash> numbers_;  // by word + 1, never 0, the empty key
};

// A set of cache words, in the order they were first put in.
class WordSet {
 public:
  void Insert(uint32_t word) {
    if (seen_.Insert(uint64_t{word} + 1)) words_.push_back(word);
  }
  const std::vector<uint32_t>& Words() const { return words_; }

 private:
  FlatHashSet<uint64_t, SplitMixHash> seen_{1024};  // by word + 1, never 0, the empty key
  std::vector<uint32_t> words_;
};

// Fixed ranges of items for the workers: [part * size / parts, (part + 1) * size / parts).
size_t RangeStart(size_t size, int part, int parts) {
  return static_cast<size_t>((static_cast<unsigned __int128>(size) * static_cast<unsigned>(part)) /
                             static_cast<unsigned>(parts));
}

// Puts the panel's hands in the order of their deals, when they are not (a deal's hands
// together, the deals in turn; the order within a deal kept).
void OrderByDeal(HandPanel& panel) {
  const size_t hands = panel.Hands();
  if (std::is_sorted(panel.deals.begin(), panel.deals.end())) return;
  std::vector<uint32_t> order(hands);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return panel.deals[a] < panel.deals[b]; });
  const size_t slots = static_cast<size_t>(panel.valuesPerHand);
  HandPanel sorted = panel;
  for (size_t i = 0; i < hands; ++i) {
    sorted.words[i] = panel.words[order[i]];
    sorted.deals[i] = panel.deals[order[i]];
    std::copy_n(panel.namedValues.begin() + static_cast<ptrdiff_t>(order[i] * slots), slots,
                sorted.namedValues.begin() + static_cast<ptrdiff_t>(i * slots));
  }
  panel = std::move(sorted);
}

constexpr size_t kDealsPerChunk = 4096;  // the gathering's unit of work

// A hand's group: its contract kind and whether it passes the pattern limit, so that a
// population is one group (U's) or two (all hands of a kind).
int GroupOf(uint32_t word) { return ((word & 0x80) ? 0 : 2) + static_cast<int>((word >> 6) & 1); }
constexpr int kGroups = 4;

// One worker's tallies of the walk: by word (a word has one group), and by group.
template <typename Count>
struct WalkTallies {
  std::vector<Count> wordHands[2];      // [fold][word number]
  std::vector<uint64_t> wordSketch[2];  // [sketch][word number]
  int64_t hands[kGroups] = {};
  double tricks[kGroups] = {}, squaredTricks[kGroups] = {}, successes[kGroups] = {};
  std::vector<std::vector<Count>> slotCounts[kGroups];  // [group][slot]: [fold][value - lowest][tricks]
  std::array<uint64_t, 2> slotSketch[kGroups][kNamedCounts + kMaxUserCounts] = {};

  void Reset(size_t words, const std::vector<int>& cells) {
    for (int f = 0; f < 2; ++f) {
      wordHands[f].assign(words, 0);
      wordSketch[f].assign(words, 0);
    }
    for (auto& group : slotCounts) {
      group.resize(cells.size());
      for (size_t s = 0; s < cells.size(); ++s) group[s].assign(2 * static_cast<size_t>(cells[s]) * kTrickRows, 0);
    }
  }
};

}  // namespace

Prepared Prepare(HandPanel& panel, bool distinct, WorkerPool& pool) {
  OrderByDeal(panel);
  Prepared prepared;
  prepared.distinct = distinct;
  const int workers = pool.Workers();
  const size_t deals = panel.dealKeys.size(), hands = panel.Hands();
  prepared.classes = ClassesOfDeals(panel.dealKeys, pool);
  prepared.fold.resize(deals);
  pool.Run([&](int w) {
    for (size_t d = RangeStart(deals, w, workers); d < RangeStart(deals, w + 1, workers); ++d)
      prepared.fold[d] = static_cast<uint8_t>(FoldOfKey(panel.dealKeys[d]));
  });
  // Each deal's first hand: where the deal number changes (the hands are in deal order).
  prepared.handStart.assign(deals + 1, static_cast<uint32_t>(hands));
  pool.Run([&](int w) {
    for (size_t h = RangeStart(hands, w, workers); h < RangeStart(hands, w + 1, workers); ++h)
      if (h == 0 || panel.deals[h] != panel.deals[h - 1]) prepared.handStart[panel.deals[h]] = static_cast<uint32_t>(h);
  });
  for (size_t d = deals; d-- > 0;)  // a deal without hands starts where the next one does
    prepared.handStart[d] = std::min(prepared.handStart[d], prepared.handStart[d + 1]);
  // The distinct words, in increasing order, and each hand's number: from the words the
  // pass saw, or when it saw none (or not all of the hands') from the hands themselves.
  const auto numberWords = [&] {
    const WordNumbers numbers(prepared.words);
    std::atomic<bool> complete{true};
    pool.Run([&](int w) {
      for (size_t h = RangeStart(hands, w, workers); h < RangeStart(hands, w + 1, workers); ++h)
        if ((prepared.wordNumber[h] = numbers.Number(panel.words[h])) == WordNumbers::kNone) complete = false;
    });
    return complete.load();
  };
  prepared.wordNumber.resize(hands);
  prepared.words = std::move(panel.distinctWords);
  if (prepared.words.empty() || !numberWords()) {
    std::vector<WordSet> seen(static_cast<size_t>(workers));
    pool.Run([&](int w) {
      WordSet& mine = seen[static_cast<size_t>(w)];
      for (size_t h = RangeStart(hands, w, workers); h < RangeStart(hands, w + 1, workers); ++h)
        mine.Insert(panel.words[h]);
    });
    WordSet all;
    for (const WordSet& mine : seen)
      for (uint32_t word : mine.Words()) all.Insert(word);
    prepared.words = all.Words();
    std::sort(prepared.words.begin(), prepared.words.end());
    numberWords();
  }
  return prepared;
}

SlotRanges RangesOf(const HandPanel& panel, WorkerPool& pool) {
  SlotRanges ranges;
  const size_t slots = static_cast<size_t>(panel.valuesPerHand);
  const size_t hands = slots ? panel.namedValues.size() / slots : 0;
  const int workers = pool.Workers();
  std::vector<std::vector<int>> low(static_cast<size_t>(workers)), high(static_cast<size_t>(workers));
  pool.Run([&](int w) {
    std::vector<int>& l = low[static_cast<size_t>(w)];
    std::vector<int>& u = high[static_cast<size_t>(w)];
    l.assign(slots, std::numeric_limits<int>::max());
    u.assign(slots, std::numeric_limits<int>::min());
    for (size_t h = RangeStart(hands, w, workers); h < RangeStart(hands, w + 1, workers); ++h)
      for (size_t s = 0; s < slots; ++s) {
        const int v = panel.namedValues[h * slots + s];
        l[s] = std::min(l[s], v);
        u[s] = std::max(u[s], v);
      }
  });
  std::vector<int> highest(slots, std::numeric_limits<int>::min());
  ranges.lowest.assign(slots, std::numeric_limits<int>::max());
  for (int w = 0; w < workers; ++w)
    for (size_t s = 0; s < slots; ++s) {
      ranges.lowest[s] = std::min(ranges.lowest[s], low[static_cast<size_t>(w)][s]);
      highest[s] = std::max(highest[s], high[static_cast<size_t>(w)][s]);
    }
  ranges.cells.resize(slots);
  for (size_t s = 0; s < slots; ++s) {
    if (highest[s] < ranges.lowest[s]) ranges.lowest[s] = highest[s] = 0;
    ranges.cells[s] = highest[s] - ranges.lowest[s] + 1;
  }
  return ranges;
}

// Gathers the hands of every population in one walk over the deals, class by class in
// the order of their first deals, the workers taking chunks of deals in turn (a class in
// the chunk of its first deal). What is tallied is tallied once a hand, by its group; a
// population's tallies are then those of its groups.
void GatherPopulations(const HandPanel& panel, const Prepared& prepared, const SlotRanges& ranges, WorkerPool& pool,
                       std::vector<Scored>& populations) {
  const size_t words = prepared.words.size(), slots = static_cast<size_t>(panel.valuesPerHand);
  const size_t count = populations.size();
  for (Scored& scored : populations) scored.target = GameTarget(scored.kind);
  const size_t deals = prepared.fold.size();
  const size_t chunks = (deals + kDealsPerChunk - 1) / kDealsPerChunk;
  struct Part {
    std::vector<uint32_t> rowHand, rowCount, clusterEnd;
    std::vector<uint8_t> clusterFold;
  };
  std::vector<std::vector<Part>> parts(count, std::vector<Part>(chunks));  // [population][chunk]
  const int workers = pool.Workers();
  std::vector<WalkTallies<int32_t>> tallies(static_cast<size_t>(workers));
  std::atomic<size_t> nextChunk{0};
  pool.Run([&](int worker) {
    WalkTallies<int32_t>& t = tallies[static_cast<size_t>(worker)];
    t.Reset(words, ranges.cells);
    std::vector<size_t> firstRow(count);
    for (size_t chunk; (chunk = nextChunk.fetch_add(1)) < chunks;) {
      const size_t last = std::min(deals, (chunk + 1) * kDealsPerChunk);
      for (size_t d = chunk * kDealsPerChunk; d < last; ++d) {
        if (prepared.classes.first[d] != d) continue;  // a copy: its hands go with its class's first deal
        const int fold = prepared.fold[d];
        for (size_t p = 0; p < count; ++p) firstRow[p] = parts[p][chunk].rowHand.size();
        for (uint32_t e = static_cast<uint32_t>(d); e != DealClasses::kNoDeal;
             e = prepared.distinct ? DealClasses::kNoDeal : prepared.classes.next[e])
          for (uint32_t h = prepared.handStart[e]; h < prepared.handStart[e + 1]; ++h) {
            const uint32_t word = panel.words[h];
            const uint32_t w = prepared.wordNumber[h];
            const int group = GroupOf(word);
            const int16_t* values = panel.namedValues.data() + size_t{h} * slots;
            const uint64_t r0 = SplitMix(2 * uint64_t{h}), r1 = SplitMix(2 * uint64_t{h} + 1);
            const int tricks = TricksOf(word);
            ++t.wordHands[fold][w];
            t.wordSketch[0][w] += r0;
            t.wordSketch[1][w] += r1;
            ++t.hands[group];
            t.tricks[group] += tricks;
            t.squaredTricks[group] += static_cast<double>(tricks) * tricks;
            t.successes[group] += tricks >= GameTarget(group < 2 ? kNotrumpContract : kSuitContract) ? 1 : 0;
            for (size_t s = 0; s < slots; ++s) {
              const int v = values[s];
              ++t.slotCounts[group][s][(static_cast<size_t>(fold) * static_cast<size_t>(ranges.cells[s]) +
                                        static_cast<size_t>(v - ranges.lowest[s])) * kTrickRows +
                                       static_cast<size_t>(tricks)];
              t.slotSketch[group][s][0] += r0 * static_cast<uint64_t>(static_cast<int64_t>(v));
              t.slotSketch[group][s][1] += r1 * static_cast<uint64_t>(static_cast<int64_t>(v));
            }
            for (size_t p = 0; p < count; ++p) {
              if (!populations[p].Holds(word)) continue;
              Part& part = parts[p][chunk];
              // The same word and values as a recent row of the class: count it there.
              bool counted = false;
              const size_t rows = part.rowHand.size();
              for (size_t row = rows; row > firstRow[p] && row + 8 > rows && !counted; --row) {
                const uint32_t other = part.rowHand[row - 1];
                if (prepared.wordNumber[other] != w) continue;
                if (slots && !std::equal(values, values + slots, panel.namedValues.data() + size_t{other} * slots))
                  continue;
                ++part.rowCount[row - 1];
                counted = true;
              }
              if (counted) continue;
              part.rowHand.push_back(h);
              part.rowCount.push_back(1);
            }
          }
        for (size_t p = 0; p < count; ++p) {
          Part& part = parts[p][chunk];
          if (part.rowHand.size() > firstRow[p]) {
            part.clusterEnd.push_back(static_cast<uint32_t>(part.rowHand.size()));
            part.clusterFold.push_back(static_cast<uint8_t>(fold));
          }
        }
      }
    }
  });
  // The workers' tallies summed (integer sums and sums modulo 2^64: the same in any
  // order), each worker a slice of every table.
  WalkTallies<int64_t> total;
  total.Reset(words, ranges.cells);
  pool.Run([&](int w) {
    const auto addSlice = [&](auto& into, auto member) {
      const size_t size = into.size();
      for (const WalkTallies<int32_t>& t : tallies) {
        const auto& from = member(t);
        for (size_t i = RangeStart(size, w, workers); i < RangeStart(size, w + 1, workers); ++i) into[i] += from[i];
      }
    };
    for (int f = 0; f < 2; ++f) {
      addSlice(total.wordHands[f], [f](const WalkTallies<int32_t>& t) -> const auto& { return t.wordHands[f]; });
      addSlice(total.wordSketch[f], [f](const WalkTallies<int32_t>& t) -> const auto& { return t.wordSketch[f]; });
    }
    for (int g = 0; g < kGroups; ++g)
      for (size_t slot = 0; slot < slots; ++slot)
        addSlice(total.slotCounts[g][slot],
                 [g, slot](const WalkTallies<int32_t>& t) -> const auto& { return t.slotCounts[g][slot]; });
  });
  for (const WalkTallies<int32_t>& t : tallies)
    for (int g = 0; g < kGroups; ++g) {
      total.hands[g] += t.hands[g];
      total.tricks[g] += t.tricks[g];
      total.squaredTricks[g] += t.squaredTricks[g];
      total.successes[g] += t.successes[g];
      for (size_t slot = 0; slot < slots; ++slot) {
        total.slotSketch[g][slot][0] += t.slotSketch[g][slot][0];
        total.slotSketch[g][slot][1] += t.slotSketch[g][slot][1];
      }
    }
  tallies.clear();
  for (size_t p = 0; p < count; ++p) {
    Scored& scored = populations[p];
    // The population's tallies: those of its groups.
    scored.Reset(words, ranges.cells);
    for (int g = 0; g < kGroups; ++g) {
      const uint32_t sample = g < 2 ? (0x80u | (uint32_t(g & 1) << 6)) : (uint32_t(g & 1) << 6);
      if (!scored.Holds(sample)) continue;
      scored.hands += total.hands[g];
      scored.tricks += total.tricks[g];
      scored.squaredTricks += total.squaredTricks[g];
      scored.successes += total.successes[g];
      for (size_t slot = 0; slot < slots; ++slot) {
        for (size_t i = 0; i < scored.slotCounts[slot].size(); ++i) scored.slotCounts[slot][i] += total.slotCounts[g][slot][i];
        scored.slotSketch[slot][0] += total.slotSketch[g][slot][0];
        scored.slotSketch[slot][1] += total.slotSketch[g][slot][1];
      }
    }
    for (size_t w = 0; w < words; ++w) {
      if (!scored.Holds(prepared.words[w])) continue;
      for (int f = 0; f < 2; ++f) {
        scored.wordHands[f][w] = total.wordHands[f][w];
        scored.wordSketch[f][w] = total.wordSketch[f][w];
      }
      if (scored.wordHands[0][w] + scored.wordHands[1][w] > 0) scored.presentWords.push_back(static_cast<uint32_t>(w));
    }
    // The parts' rows one after the other, each part copied by a worker.
    std::vector<Part>& mine = parts[p];
    std::vector<size_t> rowOffset(chunks + 1, 0), clusterOffset(chunks + 1, 0);
    for (size_t c = 0; c < chunks; ++c) {
      rowOffset[c + 1] = rowOffset[c] + mine[c].rowHand.size();
      clusterOffset[c + 1] = clusterOffset[c] + mine[c].clusterEnd.size();
    }
    scored.rowHand.resize(rowOffset[chunks]);
    scored.rowCount.resize(rowOffset[chunks]);
    scored.clusterEnd.resize(clusterOffset[chunks]);
    scored.clusterFold.resize(clusterOffset[chunks]);
    pool.Run([&](int w) {
      for (size_t c = RangeStart(chunks, w, workers); c < RangeStart(chunks, w + 1, workers); ++c) {
        Part& part = mine[c];
        std::copy(part.rowHand.begin(), part.rowHand.end(),
                  scored.rowHand.begin() + static_cast<ptrdiff_t>(rowOffset[c]));
        std::copy(part.rowCount.begin(), part.rowCount.end(),
                  scored.rowCount.begin() + static_cast<ptrdiff_t>(rowOffset[c]));
        for (size_t i = 0; i < part.clusterEnd.size(); ++i)
          scored.clusterEnd[clusterOffset[c] + i] = static_cast<uint32_t>(rowOffset[c] + part.clusterEnd[i]);
        std::copy(part.clusterFold.begin(), part.clusterFold.end(),
                  scored.clusterFold.begin() + static_cast<ptrdiff_t>(clusterOffset[c]));
        part = Part{};
      }
    });
  }
}

}  // namespace kestro::ranking
