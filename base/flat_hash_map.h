// Hash tables of open addressing: the keys in one array of a power-of-two size, at most
// half full, a key's slot the top bits of its hash and the next slots after it (linear
// probing); the values, if any, in an array beside. For the passes' tables of small keys
// (cache words, deals), which are built in one go and read many times: no removal, no
// allocation per key.
//
//   FlatHashMap<uint64_t, int64_t, FibonacciHash> counts(1 << 16);
//   ++counts[key];
//   FlatHashSet<DealKey, DealKeyHash> seen;
//   if (!seen.Insert(key)) ...  // seen before
//
// A key equal to the empty key (the constructor's, Key{} unless given) is never put in.
// ForEach visits the keys in slot order, which follows from the keys, the hash and the
// order of insertion alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/hash.h"

namespace kestro {

// Fibonacci hashing: the key times the golden gamma, whose top bits are the slot.
struct FibonacciHash {
  uint64_t operator()(uint64_t key) const { return key * kGoldenGamma; }
};
// SplitMix64 of the key, for keys whose top bits alone do not tell them apart.
struct SplitMixHash {
  uint64_t operator()(uint64_t key) const { return SplitMix(key); }
};

template <typename Key, typename Value, typename Hash>
class FlatHashMap {
  struct NoValues {};
  static constexpr bool kHasValues = !std::is_void_v<Value>;
  using Values = std::conditional_t<kHasValues, std::vector<std::conditional_t<kHasValues, Value, char>>, NoValues>;

 public:
  // Room for capacity keys at first (rounded up to a power of two, at least 16); the
  // table doubles whenever it is more than half full.
  explicit FlatHashMap(size_t capacity = 16, const Key& empty = Key{}) : empty_(empty) { Allocate(capacity); }

  size_t size() const { return size_; }
  size_t capacity() const { return keys_.size(); }

  bool Contains(const Key& key) const { return keys_[SlotOf(key)] != empty_; }

  // Puts the key in; true when it was not there.
  bool Insert(const Key& key) {
    size_t slot = SlotOf(key);
    if (keys_[slot] != empty_) return false;
    Place(slot, key);
    return true;
  }

  // The key's value, made Value{} when the key is new.
  template <typename V = Value, typename = std::enable_if_t<!std::is_void_v<V>>>
  V& operator[](const Key& key) {
    size_t slot = SlotOf(key);
    if (keys_[slot] == empty_) slot = Place(slot, key);
    return values_[slot];
  }

  // The key's value, or nullptr when the key is not there.
  template <typename V = Value, typename = std::enable_if_t<!std::is_void_v<V>>>
  const V* Find(const Key& key) const {
    const size_t slot = SlotOf(key);
    return keys_[slot] == empty_ ? nullptr : &values_[slot];
  }

  // fn(key) or, with values, fn(key, value) for every key, in slot order.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (size_t slot = 0; slot < keys_.size(); ++slot) {
      if (keys_[slot] == empty_) continue;
      if constexpr (kHasValues) fn(keys_[slot], values_[slot]);
      else fn(keys_[slot]);
    }
  }

  // Empty again, with its memory let go.
  void Clear() {
    std::vector<Key>().swap(keys_);
    if constexpr (kHasValues) Values().swap(values_);
    Allocate(16);
  }

 private:
  void Allocate(size_t capacity) {
    const size_t size = std::bit_ceil(capacity < 16 ? size_t{16} : capacity);
    keys_.assign(size, empty_);
    if constexpr (kHasValues) values_.assign(size, Value{});
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    size_ = 0;
  }

  // Where the key is, or the empty slot where it would go.
  size_t SlotOf(const Key& key) const {
    size_t slot = static_cast<size_t>(hash_(key) >> shift_);
    while (keys_[slot] != key && keys_[slot] != empty_) slot = (slot + 1) & mask_;
    return slot;
  }

  // Puts a new key in the empty slot found for it, growing the table when that makes it
  // more than half full; returns the key's slot.
  size_t Place(size_t slot, const Key& key) {
    keys_[slot] = key;
    if (++size_ * 2 <= keys_.size()) return slot;
    Grow();
    return SlotOf(key);
  }

  // Twice the size, the old slots' keys put in again in slot order.
  void Grow() {
    std::vector<Key> keys(keys_.size() * 2, empty_);
    keys.swap(keys_);
    Values values;
    if constexpr (kHasValues) {
      values.assign(keys_.size(), Value{});
      values.swap(values_);
    }
    mask_ = keys_.size() - 1;
    --shift_;
    for (size_t old = 0; old < keys.size(); ++old) {
      if (keys[old] == empty_) continue;
      size_t slot = static_cast<size_t>(hash_(keys[old]) >> shift_);
      while (keys_[slot] != empty_) slot = (slot + 1) & mask_;
      keys_[slot] = keys[old];
      if constexpr (kHasValues) values_[slot] = values[old];
    }
  }

  Key empty_;
  std::vector<Key> keys_;
  Values values_;
  size_t mask_ = 0, size_ = 0;
  int shift_ = 0;
  [[no_unique_address]] Hash hash_;
};

template <typename Key, typename Hash>
using FlatHashSet = FlatHashMap<Key, void, Hash>;

}  // namespace kestro
