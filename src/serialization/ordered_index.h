// The lookup behind the insertion-ordered map and set: a scan of the entries while they are few,
// a hash index of their positions once there are more.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok::serialization::detail {

// From this many entries on, lookups go through the hash index.
inline constexpr size_t OrderedIndexThreshold = 8;

// Positions in an entries vector that the owning container keeps; `keyOf` gives an entry's key.
// The index is an open-addressing table of positions (the keys stay in the entries), at most
// half full. It exists whenever there are at least OrderedIndexThreshold entries, and from the
// start when that many were reserved.
template <class K, class Hash, class KeyEqual>
class OrderedIndex {
 public:
  // The position of the entry with `key`, or entries.size() when there is none.
  template <class Entries, class KeyOf>
  size_t Find(const Entries& entries, const K& key, KeyOf keyOf) const {
    const KeyEqual equal;
    if (slots.empty()) {
      for (size_t i = 0; i < entries.size(); ++i) {
        if (equal(keyOf(entries[i]), key)) return i;
      }
      return entries.size();
    }
    for (size_t slot = home(key);; slot = (slot + 1) & mask()) {
      const uint32_t entry = slots[slot];
      if (entry == empty) return entries.size();
      if (equal(keyOf(entries[entry - 1]), key)) return entry - 1;
    }
  }

  // Makes the table large enough for `count` entries before they are added one by one.
  template <class Entries, class KeyOf>
  void Reserve(const Entries& entries, size_t count, KeyOf keyOf) {
    if (count >= OrderedIndexThreshold && count * 2 > slots.size()) build(entries, count, keyOf);
  }

  // After an entry was appended at position `at`.
  template <class Entries, class KeyOf>
  void Added(const Entries& entries, size_t at, KeyOf keyOf) {
    if (slots.empty() && entries.size() < OrderedIndexThreshold) return;
    if (entries.size() * 2 > slots.size()) {
      build(entries, entries.size() * 2, keyOf);
    } else {
      place(keyOf(entries[at]), at);
    }
  }

  // After entries were erased or cleared (positions have moved), or many were added.
  template <class Entries, class KeyOf>
  void Rebuild(const Entries& entries, KeyOf keyOf) {
    if (entries.size() < OrderedIndexThreshold) {
      slots.clear();
    } else {
      build(entries, entries.size(), keyOf);
    }
  }

 private:
  static constexpr uint32_t empty = 0;  // a slot holds its entry's position + 1

  size_t mask() const { return slots.size() - 1; }
  // Fibonacci hashing spreads hashes that are the key itself (integers) over the table.
  size_t home(const K& key) const {
    const uint64_t spread = static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(spread >> 32) & mask();
  }
  // A table for `capacity` entries, at most half full, holding the present ones.
  template <class Entries, class KeyOf>
  void build(const Entries& entries, size_t capacity, KeyOf keyOf) {
    slots.assign(std::bit_ceil(capacity * 2), empty);
    for (size_t i = 0; i < entries.size(); ++i) place(keyOf(entries[i]), i);
  }
  void place(const K& key, size_t at) {
    size_t slot = home(key);
    while (slots[slot] != empty) slot = (slot + 1) & mask();
    slots[slot] = static_cast<uint32_t>(at + 1);
  }

  std::vector<uint32_t> slots;
};

}  // namespace varnok::serialization::detail
