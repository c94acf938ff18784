#include "analysis/same_hands_ranking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/logistic.h"
#include "analysis/named_counts.h"
#include "analysis/success_rows.h"
#include "analysis/user_count.h"
#include "analysis/wilson.h"
#include "analysis/workers.h"
#include "scan/cache.h"

// How the ranking is computed without a copy of the hands per line:
//   1. The deals' canonical keys link every copy of a deal to the first deal of its class,
//      and every cache word is given a number. One walk over the classes tallies each hand
//      once, by its group (contract kind and pattern limit): by word and fold, from which
//      every line that depends on the word alone (the option lines and HCP) is tallied,
//      and by fold, kept value and tricks for the other counts.
//   2. Each line's tally [fold][value][tricks] gives its cross-validated measures, its
//      learners, the logistic fit of its 50% point, and the line it is merged with.
//   3. One sweep over the classes sums each line's centred losses per class; the
//      clustered variances of the paired differences, and of the 50% point, are sums over
//      the classes of squares and products of those sums, so no class sum is kept past
//      its class.

namespace kestro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kUnion = 64;         // option U's bit in a combination number
constexpr size_t kClustersPerChunk = 1024;  // the sweep's unit of work
constexpr int kEntry = 5;          // per cell: centred squared error, log-loss, Brier; the 50% point's two scores

uint64_t Mix(uint64_t x) {  // splitmix64's finaliser: a fixed pseudo-random number of x
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A read-only open-addressing map from the distinct cache words to their numbers.
class WordNumbers {
 public:
  explicit WordNumbers(const std::vector<uint32_t>& words) {
    const size_t size = std::bit_ceil(std::max<size_t>(64, words.size() * 2));
    keys_.assign(size, 0);
    values_.assign(size, 0);
    mask_ = size - 1;
    for (size_t i = 0; i < words.size(); ++i) {
      const uint64_t key = uint64_t{words[i]} + 1;  // never 0, the empty slot
      size_t slot = Mix(key) & mask_;
      while (keys_[slot] != 0) slot = (slot + 1) & mask_;
      keys_[slot] = key;
      values_[slot] = static_cast<uint32_t>(i);
    }
  }
  // The word's number, kNone for a word that is not in the map.
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t Number(uint32_t word) const {
    const uint64_t key = uint64_t{word} + 1;
    size_t slot = Mix(key) & mask_;
    while (keys_[slot] != key) {
      if (keys_[slot] == 0) return kNone;
      slot = (slot + 1) & mask_;
    }
    return values_[slot];
  }

 private:
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> values_;
  size_t mask_ = 0;
};

// A set of cache words, in the order they were first put in.
class WordSet {
 public:
  WordSet() : keys_(1024, 0), mask_(1023) {}
  void Insert(uint32_t word) {
    const uint64_t key = uint64_t{word} + 1;  // never 0, the empty slot
    size_t slot = Mix(key) & mask_;
    while (keys_[slot] != 0) {
      if (keys_[slot] == key) return;
      slot = (slot + 1) & mask_;
    }
    keys_[slot] = key;
    words_.push_back(word);
    if (words_.size() * 2 > keys_.size()) {
      std::vector<uint64_t>(keys_.size() * 2, 0).swap(keys_);
      mask_ = keys_.size() - 1;
      for (uint32_t w : words_) {
        size_t s = Mix(uint64_t{w} + 1) & mask_;
        while (keys_[s] != 0) s = (s + 1) & mask_;
        keys_[s] = uint64_t{w} + 1;
      }
    }
  }
  const std::vector<uint32_t>& Words() const { return words_; }

 private:
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> words_;
  size_t mask_;
};

// Fixed ranges of items for the workers: [part * size / parts, (part + 1) * size / parts).
size_t RangeStart(size_t size, int part, int parts) {
  return static_cast<size_t>((static_cast<unsigned __int128>(size) * static_cast<unsigned>(part)) /
                             static_cast<unsigned>(parts));
}

// What the gathering walks: the classes of copies as links between deals, each deal's
// fold and first hand, and each hand's word number. The panel's hands are in the order
// of their deals.
struct Prepared {
  DealClasses classes;
  std::vector<uint8_t> fold;         // [deal]
  std::vector<uint32_t> handStart;   // [deal]: its first hand; [deals]: the hands
  std::vector<uint32_t> wordNumber;  // [hand]
  std::vector<uint32_t> words;       // [word number]: the word, in increasing order
  bool distinct = false;             // a class is its first deal's hands alone
};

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

int TricksOf(uint32_t word) { return static_cast<int>((word >> 8) & 0xFF); }

// What a population's hands add up to: the hands of each word by fold, and of each kept
// value by fold, value and tricks, with the sketches of the words and values (the sums of
// each hand's fixed random numbers, times its value).
struct PopulationTallies {
  int64_t hands = 0;
  double tricks = 0, squaredTricks = 0, successes = 0;  // whole numbers: exact in any order
  std::vector<int64_t> wordHands[2];    // [fold][word number]
  std::vector<uint64_t> wordSketch[2];  // [sketch][word number]
  // [slot]: [fold][value - lowest][tricks], and the sketches.
  std::vector<std::vector<int64_t>> slotCounts;
  std::vector<std::array<uint64_t, 2>> slotSketch;

  void Reset(size_t words, const std::vector<int>& cells) {
    for (int f = 0; f < 2; ++f) {
      wordHands[f].assign(words, 0);
      wordSketch[f].assign(words, 0);
    }
    slotCounts.resize(cells.size());
    slotSketch.assign(cells.size(), {0, 0});
    for (size_t s = 0; s < cells.size(); ++s) slotCounts[s].assign(2 * static_cast<size_t>(cells[s]) * kTrickRows, 0);
  }
};

// The hands of one population and kind, class by class, in rows: a hand the same as an
// earlier one of its class (a copy of its deal gives the same word and values) is a
// second count of that row.
struct Scored : PopulationTallies {
  int kind = 0;
  bool passedOnly = false;
  int target = 0;
  std::vector<uint32_t> rowHand;     // [row]: the panel's hand
  std::vector<uint32_t> rowCount;    // [row]: hands
  std::vector<uint32_t> clusterEnd;  // [cluster]: end of its rows
  std::vector<uint8_t> clusterFold;  // [cluster]
  std::vector<uint32_t> presentWords;  // word numbers held by at least one hand

  bool Holds(uint32_t word) const {
    const int wordKind = (word & 0x80) ? kNotrumpContract : kSuitContract;  // bit 7: notrump
    return wordKind == kind && (!passedOnly || (word & 0x40));
  }
};

// The range of each kept value over the panel.
struct SlotRanges {
  std::vector<int> lowest, cells;
};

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
            const uint64_t r0 = Mix(2 * uint64_t{h}), r1 = Mix(2 * uint64_t{h} + 1);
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

// Where a line's value comes from: the cache word (an option combination or HCP), or a
// slot of the panel's kept values (another named count or a count of the user's).
struct LineSource {
  CountId id;
  bool fromWord = true;
  bool hcp = false;
  ReplayTables replay{};
  int slot = -1;
  int scale = 1;  // units a point

  int WordValue(uint32_t word) const {
    const int points = static_cast<int>(word & 0x3F);
    if (hcp) return points;
    const int column = points + replay.byte2[(word >> 16) & 0xFF] + replay.byte3[word >> 24];
    return column < 0 ? 0 : column > 40 ? 40 : column;
  }
};

LineSource SourceOf(const CountId& id, const HandPanel& panel) {
  LineSource source;
  source.id = id;
  if (id.named && !id.user && id.evaluation == NamedCount::kHcp) {
    source.hcp = true;
  } else if (id.named) {
    source.fromWord = false;
    source.slot = id.user ? static_cast<int>(panel.named.size()) + id.userIndex : panel.NamedSlot(id.evaluation);
    source.scale = id.user ? kUserCountScale : NamedCountScale(id.evaluation).scale;
  } else {
    source.replay = MakeReplayTables(CombinationOptions(id.combination));
  }
  return source;
}

// A line's hands by fold, value cell and tricks, and the sketch of its values.
struct LineTable {
  int lowest = 0, cells = 0, scale = 1;
  std::vector<int64_t> counts;  // [fold][cell][tricks]
  std::vector<uint8_t> wordCell;  // from a word: [word number] -> cell
  uint64_t sketch[2] = {0, 0};
  int64_t& At(int fold, int cell, int tricks) {
    return counts[(static_cast<size_t>(fold) * cells + cell) * kTrickRows + tricks];
  }
};

// unitsPerPoint: the common units of the sketches, so lines of different scales with the
// same values in points have the same sketch.
LineTable TableOf(const LineSource& source, const Prepared& prepared, const SlotRanges& ranges, const Scored& scored,
                  int unitsPerPoint) {
  LineTable table;
  table.scale = source.scale;
  const uint64_t factor = static_cast<uint64_t>(unitsPerPoint / source.scale);
  if (source.fromWord) {
    table.lowest = 0;
    table.cells = kPointColumns;
    table.counts.assign(2 * static_cast<size_t>(table.cells) * kTrickRows, 0);
    table.wordCell.assign(prepared.words.size(), 0);
    for (uint32_t w : scored.presentWords) {
      const uint32_t word = prepared.words[w];
      const int value = source.WordValue(word);
      table.wordCell[w] = static_cast<uint8_t>(value);
      for (int f = 0; f < 2; ++f) table.At(f, value, TricksOf(word)) += scored.wordHands[f][w];
      const uint64_t units = static_cast<uint64_t>(static_cast<int64_t>(value)) * factor;
      table.sketch[0] += scored.wordSketch[0][w] * units;
      table.sketch[1] += scored.wordSketch[1][w] * units;
    }
    return table;
  }
  const size_t slot = static_cast<size_t>(source.slot);
  table.lowest = ranges.lowest[slot];
  table.cells = ranges.cells[slot];
  table.counts = scored.slotCounts[slot];
  table.sketch[0] = scored.slotSketch[slot][0] * factor;
  table.sketch[1] = scored.slotSketch[slot][1] * factor;
  return table;
}

// Pool-adjacent-violators: the non-decreasing fit of y (sums / weights) over ordered
// cells; returns the fitted value of each cell. Cells without weight take their block's.
std::vector<double> Isotonic(const std::vector<double>& weight, const std::vector<double>& sum) {
  struct Block {
    double w, s;
    size_t first, last;
  };
  std::vector<Block> blocks;
  for (size_t c = 0; c < weight.size(); ++c) {
    if (weight[c] <= 0.0) continue;
    blocks.push_back({weight[c], sum[c], c, c});
    while (blocks.size() > 1) {
      Block& b = blocks.back();
      Block& a = blocks[blocks.size() - 2];
      if (a.s / a.w <= b.s / b.w) break;
      a.w += b.w;
      a.s += b.s;
      a.last = b.last;
      blocks.pop_back();
    }
  }
  std::vector<double> fitted(weight.size(), kNaN);
  for (const Block& b : blocks)
    for (size_t c = b.first; c <= b.last; ++c) fitted[c] = b.s / b.w;
  // A cell between blocks or outside them takes the nearest block below (else above).
  double last = blocks.empty() ? kNaN : blocks.front().s / blocks.front().w;
  for (size_t c = 0; c < fitted.size(); ++c) {
    if (std::isnan(fitted[c])) fitted[c] = last;
    else last = fitted[c];
  }
  return fitted;
}

// The isotonic success probability of each cell: the pooled blocks of the rates, each
// block's probability add-one smoothed so no prediction is 0 or 1.
std::vector<double> IsotonicProbability(const std::vector<double>& hands, const std::vector<double>& successes) {
  const std::vector<double> rate = Isotonic(hands, successes);
  // Recover the blocks: equal fitted rates over consecutive cells.
  std::vector<double> p(hands.size(), 0.5);
  size_t c = 0;
  while (c < hands.size()) {
    size_t end = c;
    double n = 0.0, s = 0.0;
    while (end < hands.size() && rate[end] == rate[c]) {
      n += hands[end];
      s += successes[end];
      ++end;
    }
    for (size_t k = c; k < end; ++k) p[k] = (s + 1.0) / (n + 2.0);
    c = end;
  }
  return p;
}

// A line's measures from its table, and what the sweep needs to sum its losses: the
// centred, scaled loss of every cell ([fold][cell][tricks] x kEntry).
struct LineScore {
  double scoredHands = 0.0;
  double mse = kNaN, msePerValue = kNaN, meanLogLoss = kNaN, meanBrier = kNaN;
  double r = kNaN, p50 = kNaN;
  bool p50Known = false;
  LogisticFit fit;
  std::vector<float> entry;
};

LineScore ScoreTable(LineTable& table, int target) {
  LineScore score;
  const size_t cells = static_cast<size_t>(table.cells);
  std::vector<double> hands[2], tricks[2], wins[2];
  for (int f = 0; f < 2; ++f) {
    hands[f].assign(cells, 0.0);
    tricks[f].assign(cells, 0.0);
    wins[f].assign(cells, 0.0);
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = static_cast<double>(table.At(f, static_cast<int>(c), t));
        hands[f][c] += h;
        tricks[f][c] += h * t;
        if (t >= target) wins[f][c] += h;
      }
  }
  // Predictions for the hands of fold f, learnt on the other fold.
  std::vector<double> meanTricks[2], isoTricks[2], probability[2], lossWin[2], lossFail[2];
  bool learnt[2] = {false, false};
  for (int f = 0; f < 2; ++f) {
    const int other = 1 - f;
    double total = 0.0, sum = 0.0;
    for (size_t c = 0; c < cells; ++c) {
      total += hands[other][c];
      sum += tricks[other][c];
    }
    if (total == 0.0) continue;
    learnt[f] = true;
    meanTricks[f].resize(cells);
    for (size_t c = 0; c < cells; ++c)
      meanTricks[f][c] = hands[other][c] > 0.0 ? tricks[other][c] / hands[other][c] : sum / total;
    isoTricks[f] = Isotonic(hands[other], tricks[other]);
    probability[f] = IsotonicProbability(hands[other], wins[other]);
    lossWin[f].resize(cells);
    lossFail[f].resize(cells);
    for (size_t c = 0; c < cells; ++c) {
      lossWin[f][c] = -std::log(probability[f][c]);
      lossFail[f][c] = -std::log1p(-probability[f][c]);
    }
  }
  double se = 0.0, sePerValue = 0.0, ll = 0.0, br = 0.0;
  for (int f = 0; f < 2; ++f) {
    if (!learnt[f]) continue;
    for (size_t c = 0; c < cells; ++c)
      for (int t = 0; t < kTrickRows; ++t) {
        const double h = static_cast<double>(table.At(f, static_cast<int>(c), t));
        if (h == 0.0) continue;
        const double y = t >= target ? 1.0 : 0.0, p = probability[f][c];
        score.scoredHands += h;
        se += h * (t - isoTricks[f][c]) * (t - isoTricks[f][c]);
        sePerValue += h * (t - meanTricks[f][c]) * (t - meanTricks[f][c]);
        ll += h * (y > 0 ? lossWin[f][c] : lossFail[f][c]);
        br += h * (y - p) * (y - p);
      }
  }
  if (score.scoredHands > 0.0) {
    score.mse = se / score.scoredHands;
    score.msePerValue = sePerValue / score.scoredHands;
    score.meanLogLoss = ll / score.scoredHands;
    score.meanBrier = br / score.scoredHands;
  }
  // Pearson's r and the logistic fit, over both folds.
  const auto valueOf = [&](size_t c) { return static_cast<double>(table.lowest + static_cast<int>(c)) / table.scale; };
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  std::vector<OutcomeGroup> groups;
  for (size_t c = 0; c < cells; ++c) {
    const double h = hands[0][c] + hands[1][c];
    if (h == 0.0) continue;
    const double x = valueOf(c), t = tricks[0][c] + tricks[1][c];
    groups.push_back({x, h, wins[0][c] + wins[1][c]});
    n += h;
    sx += h * x;
    sxx += h * x * x;
    sxy += x * t;
    sy += t;
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < kTrickRows; ++k) syy += static_cast<double>(table.At(f, static_cast<int>(c), k)) * k * k;
  }
  if (n > 0) {
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    if (vx > 1e-12 && vy > 1e-12) score.r = (sxy - sx * sy / n) / std::sqrt(vx * vy);
  }
  score.fit = FitLogistic(groups);
  const FiftyPercentPoint naive = FiftyPercentPointOf(score.fit);
  score.p50Known = naive.known;
  score.p50 = naive.known ? naive.value : kNaN;
  // Each cell's centred losses. The RMSE's difference of square roots is linearised: a
  // hand's part is (e^2 - mse) / (2 rmse).
  const double rootScale = score.mse > 0 ? 0.5 / std::sqrt(score.mse) : 0.0;
  score.entry.assign(2 * cells * kTrickRows * kEntry, 0.0f);
  for (int f = 0; f < 2; ++f)
    for (size_t c = 0; c < cells; ++c) {
      const double x = valueOf(c);
      const double fitted =
          naive.known ? 1.0 / (1.0 + std::exp(-(score.fit.intercept + score.fit.slope * x))) : 0.0;
      for (int t = 0; t < kTrickRows; ++t) {
        float* e = &score.entry[((static_cast<size_t>(f) * cells + c) * kTrickRows + t) * kEntry];
        const double y = t >= target ? 1.0 : 0.0;
        if (learnt[f]) {
          const double p = probability[f][c];
          e[0] = static_cast<float>(rootScale * ((t - isoTricks[f][c]) * (t - isoTricks[f][c]) - score.mse));
          e[1] = static_cast<float>((y > 0 ? lossWin[f][c] : lossFail[f][c]) - score.meanLogLoss);
          e[2] = static_cast<float>((y - p) * (y - p) - score.meanBrier);
        }
        if (naive.known) {
          e[3] = static_cast<float>(y - fitted);
          e[4] = static_cast<float>((y - fitted) * x);
        }
      }
    }
  return score;
}

// The sums of one line over the classes: of the squares of its class sums' differences
// to the reference's and to the leader's ([measure]), and the 50% point's score products.
// The differences are taken class by class, so no sum is a difference of large ones.
struct LineSums {
  double toReference[3] = {0, 0, 0}, toLeader[3] = {0, 0, 0};
  double aa = 0, ab = 0, bb = 0;
  void Add(const LineSums& o) {
    for (int m = 0; m < 3; ++m) {
      toReference[m] += o.toReference[m];
      toLeader[m] += o.toLeader[m];
    }
    aa += o.aa;
    ab += o.ab;
    bb += o.bb;
  }
};

// The lines of the sweep: word lines first, then value lines.
struct SweepLine {
  const LineTable* table;
  const LineScore* score;
  const LineSource* source;
};

// The sweep goes line by line over a chunk of classes, so that a line's cells (and a
// word line's cell of each word) stay in the cache while the chunk's hands stream past;
// a line first finds where each hand's entry is, then sums them by class, the classes
// of one hand and of two without a loop of their own. Word lines come first in lines,
// the first wordLines of them.
std::vector<LineSums> Sweep(const std::vector<SweepLine>& lines, size_t wordLines, size_t reference, size_t leader,
                            const HandPanel& panel, const Prepared& prepared, const Scored& scored, WorkerPool& pool) {
  const size_t count = lines.size(), clusters = scored.clusterEnd.size();
  const size_t valueLines = count - wordLines;
  std::vector<size_t> slotOf(valueLines);
  std::vector<int> lowestOf(valueLines);
  for (size_t j = 0; j < valueLines; ++j) {
    slotOf[j] = static_cast<size_t>(lines[wordLines + j].source->slot);
    lowestOf[j] = lines[wordLines + j].table->lowest;
  }
  const size_t chunks = (clusters + kClustersPerChunk - 1) / kClustersPerChunk;
  std::vector<std::vector<LineSums>> chunkSums(chunks);
  std::atomic<size_t> nextChunk{0};
  const size_t slots = static_cast<size_t>(panel.valuesPerHand);
  pool.Run([&](int) {
    // The chunk's rows: where their fold and tricks start in a word line's cells, their
    // word number, fold, tricks and count, and their cell in each value line ([line][row]).
    std::vector<uint32_t> rowBase, rowWord, clusterRows;
    std::vector<uint8_t> rowFold, rowTricks;
    std::vector<float> rowCount;
    std::vector<uint16_t> valueCellOf;
    std::vector<float> ofReference(kClustersPerChunk * kEntry), ofLeader(ofReference.size());
    // Line k's class sums over the chunk, each handed to done(cluster, sums) as its class
    // ends; the sums stay in registers while a class's hands go by.
    // The chunk's classes of one row, of two, and of more.
    std::vector<uint32_t> singles, singleClass, pairs, pairClass, others;
    std::vector<uint32_t> offset;  // [row]: where its cell's entry starts in the line's entries
    const auto walk = [&](size_t k, auto&& done) {
      const float* entries = lines[k].score->entry.data();
      const size_t rows = rowCount.size();
      offset.resize(rows);
      if (k < wordLines) {
        const uint8_t* cellOfWord = lines[k].table->wordCell.data();
        for (size_t r = 0; r < rows; ++r)
          offset[r] = rowBase[r] + cellOfWord[rowWord[r]] * uint32_t{kTrickRows * kEntry};
      } else {
        const uint32_t foldStride = static_cast<uint32_t>(lines[k].table->cells) * kTrickRows * kEntry;
        const uint16_t* cells = valueCellOf.data() + (k - wordLines) * rows;
        for (size_t r = 0; r < rows; ++r)
          offset[r] = rowFold[r] * foldStride + (uint32_t{cells[r]} * kTrickRows + rowTricks[r]) * kEntry;
      }
      for (size_t i = 0; i < singles.size(); ++i) {
        const uint32_t r = singles[i];
        const float* e = entries + offset[r];
        const float m = rowCount[r];
        done(singleClass[i], m * e[0], m * e[1], m * e[2], m * e[3], m * e[4]);
      }
      for (size_t i = 0; i < pairs.size(); ++i) {
        const uint32_t r = pairs[i];
        const float* e = entries + offset[r];
        const float* f = entries + offset[r + 1];
        const float m = rowCount[r], n = rowCount[r + 1];
        done(pairClass[i], m * e[0] + n * f[0], m * e[1] + n * f[1], m * e[2] + n * f[2], m * e[3] + n * f[3],
             m * e[4] + n * f[4]);
      }
      for (uint32_t c : others) {
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        for (uint32_t r = clusterRows[c]; r < clusterRows[c + 1]; ++r) {
          const float* e = entries + offset[r];
          const float m = rowCount[r];
          s0 += m * e[0];
          s1 += m * e[1];
          s2 += m * e[2];
          s3 += m * e[3];
          s4 += m * e[4];
        }
        done(c, s0, s1, s2, s3, s4);
      }
    };
    const auto keep = [](std::vector<float>& into) {
      return [&into](size_t c, float s0, float s1, float s2, float s3, float s4) {
        float* s = &into[c * kEntry];
        s[0] = s0;
        s[1] = s1;
        s[2] = s2;
        s[3] = s3;
        s[4] = s4;
      };
    };
    for (size_t chunk; (chunk = nextChunk.fetch_add(1)) < chunks;) {
      const size_t firstCluster = chunk * kClustersPerChunk;
      const size_t lastCluster = std::min(clusters, firstCluster + kClustersPerChunk);
      const size_t firstRow = firstCluster == 0 ? 0 : scored.clusterEnd[firstCluster - 1];
      const size_t rows = scored.clusterEnd[lastCluster - 1] - firstRow;
      rowBase.resize(rows);
      rowFold.resize(rows);
      rowTricks.resize(rows);
      rowCount.resize(rows);
      rowWord.resize(rows);
      valueCellOf.resize(rows * valueLines);
      clusterRows.assign(1, 0);
      size_t r = 0;
      for (size_t c = firstCluster; c < lastCluster; ++c) {
        for (; firstRow + r < scored.clusterEnd[c]; ++r) {
          const uint32_t h = scored.rowHand[firstRow + r];
          const uint32_t fold = scored.clusterFold[c], tricks = static_cast<uint32_t>(TricksOf(panel.words[h]));
          rowBase[r] = (fold * kPointColumns * kTrickRows + tricks) * kEntry;
          rowFold[r] = static_cast<uint8_t>(fold);
          rowTricks[r] = static_cast<uint8_t>(tricks);
          rowCount[r] = static_cast<float>(scored.rowCount[firstRow + r]);
          rowWord[r] = prepared.wordNumber[h];
          const int16_t* values = panel.namedValues.data() + h * slots;
          for (size_t j = 0; j < valueLines; ++j)
            valueCellOf[j * rows + r] = static_cast<uint16_t>(values[slotOf[j]] - lowestOf[j]);
        }
        clusterRows.push_back(static_cast<uint32_t>(r));
      }
      singles.clear();
      singleClass.clear();
      pairs.clear();
      pairClass.clear();
      others.clear();
      for (uint32_t c = 0; c + 1 < clusterRows.size(); ++c) {
        const uint32_t size = clusterRows[c + 1] - clusterRows[c];
        if (size == 1) {
          singles.push_back(clusterRows[c]);
          singleClass.push_back(c);
        } else if (size == 2) {
          pairs.push_back(clusterRows[c]);
          pairClass.push_back(c);
        } else {
          others.push_back(c);
        }
      }
      walk(reference, keep(ofReference));
      walk(leader, keep(ofLeader));
      std::vector<LineSums> out(count);
      // Within a chunk the sums are in single precision, vector-wide, and each chunk's
      // are added up in double: a chunk holds at most kClustersPerChunk classes.
      for (size_t k = 0; k < count; ++k) {
        float toReference[4] = {0, 0, 0, 0}, toLeader[4] = {0, 0, 0, 0}, aa = 0, ab = 0, bb = 0;
        walk(k, [&](size_t c, float s0, float s1, float s2, float s3, float s4) {
          const float* rs = &ofReference[c * kEntry];
          const float* ls = &ofLeader[c * kEntry];
          const float own[4] = {s0, s1, s2, 0.0f};
          for (int m = 0; m < 4; ++m) {
            const float r = own[m] - rs[m], l = own[m] - ls[m];
            toReference[m] += r * r;
            toLeader[m] += l * l;
          }
          aa += s3 * s3;
          ab += s3 * s4;
          bb += s4 * s4;
        });
        LineSums& o = out[k];
        for (int m = 0; m < 3; ++m) {
          o.toReference[m] = toReference[m];
          o.toLeader[m] = toLeader[m];
        }
        o.aa = aa;
        o.ab = ab;
        o.bb = bb;
      }
      chunkSums[chunk] = std::move(out);
    }
  });
  // In chunk order, so the result does not depend on the number of threads.
  std::vector<LineSums> total(count);
  for (const std::vector<LineSums>& chunk : chunkSums)
    for (size_t k = 0; k < count; ++k) total[k].Add(chunk[k]);
  return total;
}

// The difference line minus other on the same hands, with its clustered 95% interval;
// squares: the sum over classes of the squared class sums of the difference.
PairedDelta Paired(double mine, double theirs, bool rootOfMean, double squares, double hands, double clusters) {
  PairedDelta delta{kNaN, kNaN, kNaN};
  if (std::isnan(mine) || std::isnan(theirs) || hands <= 0) return delta;
  delta.value = rootOfMean ? std::sqrt(mine) - std::sqrt(theirs) : mine - theirs;
  const double variance =
      clusters > 1 ? std::max(squares, 0.0) / (hands * hands) * clusters / (clusters - 1) : 0.0;
  const double half = kZ95 * std::sqrt(variance);
  delta.low = delta.value - half;
  delta.high = delta.value + half;
  return delta;
}

template <typename Fn>
void InParallel(WorkerPool& pool, size_t items, Fn fn) {
  std::atomic<size_t> next{0};
  pool.Run([&](int) {
    for (size_t i; (i = next.fetch_add(1)) < items;) fn(i);
  });
}

Ranking RankPopulation(const HandPanel& panel, const Prepared& prepared, const SlotRanges& ranges,
                       const std::vector<CountId>& ids,
                       const CountId& reference, const Scored& scored, const std::string& population, int kind,
                       WorkerPool& pool) {
  Ranking ranking;
  ranking.population = population;
  ranking.kind = kind;
  ranking.hands = scored.hands;
  ranking.clusters = static_cast<int64_t>(scored.clusterEnd.size());
  ranking.reference = reference.Name();
  {
    const double n = static_cast<double>(scored.hands);
    const double mean = n > 0 ? scored.tricks / n : kNaN, rate = n > 0 ? scored.successes / n : kNaN;
    ranking.baseRmse = n > 0 ? std::sqrt(std::max(0.0, scored.squaredTricks / n - mean * mean)) : kNaN;
    ranking.baseLogLoss = (rate > 0 && rate < 1) ? -(rate * std::log(rate) + (1 - rate) * std::log1p(-rate)) : kNaN;
    ranking.baseBrier = n > 0 ? rate * (1 - rate) : kNaN;
  }
  // The reference is taken first among the lines, so it keeps its name when merged.
  std::vector<CountId> all = {reference};
  for (const CountId& id : ids)
    if (!(id == reference)) all.push_back(id);
  std::vector<LineSource> sources;
  int unitsPerPoint = 1;
  for (const CountId& id : all) {
    sources.push_back(SourceOf(id, panel));
    unitsPerPoint = std::lcm(unitsPerPoint, sources.back().scale);
  }
  std::vector<LineTable> tables(sources.size());
  InParallel(pool, sources.size(),
             [&](size_t i) { tables[i] = TableOf(sources[i], prepared, ranges, scored, unitsPerPoint); });
  // Lines with the same values on every hand are one line: the same two sketches (sums
  // of each hand's value times a fixed random number of the hand).
  std::vector<RankedLine> lines;
  std::vector<size_t> lineSource;  // [line]: the source it is scored from
  for (size_t i = 0; i < sources.size(); ++i) {
    size_t same = 0;
    while (same < lines.size() && !(tables[lineSource[same]].sketch[0] == tables[i].sketch[0] &&
                                     tables[lineSource[same]].sketch[1] == tables[i].sketch[1]))
      ++same;
    if (same < lines.size()) {
      lines[same].ids.push_back(all[i]);
      continue;
    }
    RankedLine line;
    line.ids.push_back(all[i]);
    lines.push_back(line);
    lineSource.push_back(i);
  }
  std::vector<LineScore> scores(lines.size());
  InParallel(pool, lines.size(), [&](size_t i) {
    LineScore& s = scores[i];
    s = ScoreTable(tables[lineSource[i]], scored.target);
    RankedLine& line = lines[i];
    line.hands = ranking.hands;
    line.r = s.r;
    line.rmse = std::sqrt(s.mse);
    line.rmsePerValue = std::sqrt(s.msePerValue);
    line.logLoss = s.meanLogLoss;
    line.brier = s.meanBrier;
    line.p50 = s.p50;
  });
  // Best first.
  std::vector<size_t> rank(lines.size());
  std::iota(rank.begin(), rank.end(), size_t{0});
  std::stable_sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
    const bool aKnown = !std::isnan(lines[a].rmse), bKnown = !std::isnan(lines[b].rmse);
    if (aKnown != bKnown) return aKnown;
    if (aKnown && lines[a].rmse != lines[b].rmse) return lines[a].rmse < lines[b].rmse;
    return lines[a].ids[0].Name() < lines[b].ids[0].Name();
  });
  if (lines.empty()) return ranking;
  const size_t leaderLine = rank[0];
  size_t referenceLine = 0;  // the reference is the first source, so line 0
  // The sweep takes the word lines first.
  std::vector<size_t> sweepOrder;
  for (size_t i = 0; i < lines.size(); ++i)
    if (sources[lineSource[i]].fromWord) sweepOrder.push_back(i);
  const size_t wordLines = sweepOrder.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (!sources[lineSource[i]].fromWord) sweepOrder.push_back(i);
  std::vector<SweepLine> sweep;
  size_t sweepReference = 0, sweepLeader = 0;
  for (size_t k = 0; k < sweepOrder.size(); ++k) {
    const size_t i = sweepOrder[k];
    sweep.push_back({&tables[lineSource[i]], &scores[i], &sources[lineSource[i]]});
    if (i == referenceLine) sweepReference = k;
    if (i == leaderLine) sweepLeader = k;
  }
  const std::vector<LineSums> sums =
      Sweep(sweep, wordLines, sweepReference, sweepLeader, panel, prepared, scored, pool);
  const double clusters = static_cast<double>(scored.clusterEnd.size());
  const LineScore& refScore = scores[referenceLine];
  const LineScore& leadScore = scores[leaderLine];
  for (size_t k = 0; k < sweepOrder.size(); ++k) {
    const size_t i = sweepOrder[k];
    RankedLine& line = lines[i];
    const LineScore& s = scores[i];
    const LineSums& own = sums[k];
    const double n = s.scoredHands;
    const double mine[3] = {s.mse, s.meanLogLoss, s.meanBrier};
    const double refMean[3] = {refScore.mse, refScore.meanLogLoss, refScore.meanBrier};
    const double leadMean[3] = {leadScore.mse, leadScore.meanLogLoss, leadScore.meanBrier};
    for (int m = 0; m < 3; ++m) {
      line.reference[m] = Paired(mine[m], refMean[m], m == kDeltaRmse, own.toReference[m], n, clusters);
      line.leader[m] = Paired(mine[m], leadMean[m], m == kDeltaRmse, own.toLeader[m], n, clusters);
    }
    if (i == leaderLine) {
      line.isLeader = true;
      line.likeLeader = true;
    } else {
      line.likeLeader = line.leader[kDeltaRmse].HoldsZero();
    }
    if (s.p50Known) {
      // The sandwich variance of (a, b), its middle summed by class.
      const LogisticFit& fit = s.fit;
      const double maa = own.aa, mab = own.ab, mbb = own.bb;
      const double iaa = fit.varianceIntercept, iab = fit.covariance, ibb = fit.varianceSlope;
      // V = I^-1 M I^-1 with I^-1 = [[iaa, iab], [iab, ibb]].
      const double raa = iaa * maa + iab * mab, rab = iaa * mab + iab * mbb;
      const double rba = iab * maa + ibb * mab, rbb = iab * mab + ibb * mbb;
      const double vaa = raa * iaa + rab * iab, vab = raa * iab + rab * ibb, vbb = rba * iab + rbb * ibb;
      const double a = fit.intercept, b = fit.slope;
      const double da = -1.0 / b, db = a / (b * b);
      const double variance = da * da * vaa + 2 * da * db * vab + db * db * vbb;
      const double half = kZ95 * std::sqrt(std::max(variance, 0.0));
      line.p50Low = s.p50 - half;
      line.p50High = s.p50 + half;
    } else {
      line.p50Low = line.p50High = kNaN;
    }
  }
  for (size_t i : rank) ranking.lines.push_back(std::move(lines[i]));
  return ranking;
}

}  // namespace

std::string RankedLine::Name() const {
  std::string name;
  for (const CountId& id : ids) name += (name.empty() ? "" : " = ") + id.Name();
  return name;
}

std::string RankedLine::SameAs() const {
  std::string text;
  for (size_t i = 1; i < ids.size(); ++i) {
    if (i > 1) text += ' ';
    text += ids[i].Name();
  }
  return text;
}

std::string PopulationText(const std::string& population) {
  return population == "U" ? "hands passing the pattern limit (U)" : "all hands";
}

RankingReport RankOnSameHands(HandPanel panel, const CountSelection& selection, const RankingOptions& options) {
  RankingReport report;
  report.distinct = options.distinct;
  report.deals = static_cast<int64_t>(panel.dealKeys.size());
  WorkerPool pool(options.threads);
  const Prepared prepared = Prepare(panel, options.distinct, pool);
  report.copies = prepared.classes.copies;
  // The deals' keys and each hand's deal are read: the ranking goes on without them.
  std::vector<CanonicalKey>().swap(panel.dealKeys);
  std::vector<uint32_t>().swap(panel.deals);

  std::vector<CountId> plain, limited, named;
  for (const CountId& id : selection.Counts()) {
    if (id.named) named.push_back(id);
    else (id.combination & kUnion ? limited : plain).push_back(id);
  }
  struct Population {
    std::string name;
    std::vector<CountId> ids;
    bool passedOnly;
  };
  std::vector<Population> populations;
  if (!plain.empty() || limited.empty()) {
    std::vector<CountId> ids = plain;
    ids.insert(ids.end(), named.begin(), named.end());
    populations.push_back({"all", ids, false});
  }
  if (!limited.empty()) {
    std::vector<CountId> ids = limited;
    ids.insert(ids.end(), named.begin(), named.end());
    populations.push_back({"U", ids, true});
  }
  const SlotRanges ranges = RangesOf(panel, pool);
  std::vector<Scored> gathered;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (const Population& population : populations) {
      gathered.emplace_back();
      gathered.back().kind = kind;
      gathered.back().passedOnly = population.passedOnly;
    }
  GatherPopulations(panel, prepared, ranges, pool, gathered);
  size_t next = 0;
  for (int kind : {kNotrumpContract, kSuitContract})
    for (const Population& population : populations) {
      Scored scored = std::move(gathered[next++]);
      CountId reference = options.against;
      // In U's population the reference option line is its U twin.
      if (population.passedOnly && !reference.named) reference.combination |= kUnion;
      if (!population.passedOnly && !reference.named) reference.combination &= ~kUnion;
      // A named reference needs its values kept (HCP always is).
      if (reference.named && !reference.user && reference.evaluation != NamedCount::kHcp &&
          panel.NamedSlot(reference.evaluation) < 0)
        reference = CountId::Named(NamedCount::kHcp);
      report.rankings.push_back(RankPopulation(panel, prepared, ranges, population.ids, reference, scored,
                                               population.name, kind, pool));
    }
  return report;
}

}  // namespace kestro
