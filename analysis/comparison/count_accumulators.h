// What a comparison pass adds its hands to: the hands of a stretch of deals or cache
// records (HandBuffer), the weighted tally of each option combination, the histogram of
// the cache words, the hands of each named count and count of the user's by fold, kind,
// tricks and value; and the results of every count made from them at the end. Internal
// to the comparison.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/comparison/comparison.h"
#include "analysis/counts/named_counts.h"
#include "analysis/ranking/deal_canonical.h"
#include "base/flat_hash_map.h"
#include "scan/cache.h"

namespace kestro::comparison {

// Words split by contract kind, all of them and those that passed the
// pattern test: [kind + 1][0 all, 1 passed]. A combination reads the list of its kind
// and of its option 7, so no hand is looked at only to be left out.
struct SplitWords {
  std::vector<uint32_t> list[2][2];

  void Split(const std::vector<uint32_t>& words) {
    for (auto& kind : list)
      for (auto& some : kind) some.clear();
    for (uint32_t word : words) {
      const int kind = (word & 0x80) ? 0 : 1;
      list[kind][0].push_back(word);
      if (word & 0x40) list[kind][1].push_back(word);
    }
  }
};

// The hands of one stretch of deals or cache records, in order: the cache word, the
// fold, and the pair's value of every selected named count; and the words split, once
// for all the combinations that read them.
struct HandBuffer {
  std::vector<uint32_t> words;
  std::vector<uint8_t> folds;
  std::vector<int16_t> named;  // [hand][named count index among the selected]
  std::vector<uint32_t> deals;  // [hand]: the deal's index in the pass (library passes)
  std::vector<CanonicalKey> keys;    // [deal of the stretch]: canonical keys (library passes)
  SplitWords split;
  void Clear() {
    words.clear();
    folds.clear();
    named.clear();
    deals.clear();
    keys.clear();
  }
};

// The weighted tally of one option combination, [kind + 1][tricks][points].
struct CombinationAccumulator {
  int combination = 0;
  ReplayTables replay{};
  // Notrump hands never carry dummy points, so a combination with option 1 has the
  // notrump tally of its twin without it; when the twin is tallied too, it is copied.
  bool ownsNotrump = true;
  float weighted[2][kTrickRows][kPointColumns]{};
};

// How many hands of each fold share each cache word. The words of a library are few
// (some 20,000 for the full library), and a combination's plain counts follow from them
// alone, so they are counted once here instead of once per combination per hand.
class WordHistogram {
 public:
  void Add(uint32_t word, unsigned fold) { ++hands_[((static_cast<uint64_t>(word) << 1) | fold) + 1]; }
  // fn(word, fold, hands) for every word present.
  template <typename Fn>
  void ForEach(Fn fn) const {
    hands_.ForEach([&](uint64_t key, int64_t hands) {
      fn(static_cast<uint32_t>((key - 1) >> 1), static_cast<int>((key - 1) & 1), hands);
    });
  }

 private:
  // Keyed by (word, fold) + 1, never 0, the empty key.
  FlatHashMap<uint64_t, int64_t, FibonacciHash> hands_{size_t{1} << 16};
};

struct NamedAccumulator {
  NamedCount count = NamedCount::kHcp;
  int user = -1;  // a count of the user's: its index in CountSelection::user
  int slot = 0;  // index into HandBuffer::named of a hand
  CountScale scale;
  std::vector<int32_t> hands;  // [fold][kind][tricks][bin]

  void Add(const HandBuffer& buffer, int slots) {
    const size_t n = buffer.words.size();
    const int bins = scale.bins;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t word = buffer.words[i];
      const int kind = (word & 0x80) ? 0 : 1;
      const int tricks = static_cast<int>((word >> 8) & 0xFF);
      int bin = buffer.named[i * slots + slot] - scale.firstValue;
      bin = bin < 0 ? 0 : bin >= bins ? bins - 1 : bin;
      ++hands[((static_cast<size_t>(buffer.folds[i]) * 2 + kind) * kTrickRows + tricks) * bins + bin];
    }
  }
};

// The counts of the selection spread over the workers; each count belongs to one.
struct Tallies {
  std::vector<std::unique_ptr<CombinationAccumulator>> combinations;
  std::vector<NamedAccumulator> named;
  std::vector<std::vector<int>> combinationsOf, namedOf;  // [worker] -> indexes
  WordHistogram histogram;  // kept by worker 0 when there are combinations

  void Add(int worker, const std::vector<const HandBuffer*>& buffers, const HcpWeights& weights);
};

struct WordCount {
  uint32_t word;
  int fold;
  int64_t hands;
};

// The results of every count, each worker finishing its share.
void Finish(const Tallies& tallies, const HcpWeights& weights, const CountSelection& selection, int workers,
            ComparisonResult& result);

}  // namespace kestro::comparison
