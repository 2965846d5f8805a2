// The dictionary type of every record: a hash map that iterates in insertion order. A
// dictionary's order is part of its bytes, so what was read is written back in the same order.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "serialization/ordered_index.h"

namespace varnok::serialization {

// Named like the standard containers so that it reads and combines like them. New keys go to the
// end; assigning to an existing key keeps its place; erasing keeps the order of the rest.
//
// The entries stand in one vector, in order: most dictionaries of a save hold a few entries, and
// a scan of those is cheaper than any hash. Past a handful of entries a hash index of positions
// is kept as well. As with std::vector, adding or erasing an entry may move the others: hold keys
// across those, not references or iterators. A key is not changed through an iterator.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class OrderedMap {
  using Entries = std::vector<std::pair<K, V>>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using size_type = size_t;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;

  // Not defaulted: clang would then check the members' destructors at once, and a record's map may
  // hold values of a type that is still incomplete there (a node holding a map of nodes, say).
  OrderedMap() {}
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& entry : init) insert(entry);
  }

  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }

  size_type size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  // Room for `count` entries, so that adding them one by one moves nothing.
  void reserve(size_type count) {
    entries.reserve(count);
    index.Reserve(entries, count, keyOf);
  }

  iterator find(const K& key) { return entries.begin() + position(key); }
  const_iterator find(const K& key) const { return entries.begin() + position(key); }
  bool contains(const K& key) const { return position(key) != entries.size(); }

  V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }
  const V& at(const K& key) const {
    const size_t found = position(key);
    if (found == entries.size()) throw std::out_of_range("OrderedMap::at: no such key");
    return entries[found].second;
  }

  V& operator[](const K& key) { return try_emplace(key).first->second; }

  // Adds the entry at the end unless the key is present; the bool says whether it was added.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    return emplace(key, std::forward<Args>(args)...);
  }
  template <class... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
    return emplace(std::move(key), std::forward<Args>(args)...);
  }
  std::pair<iterator, bool> insert(const value_type& entry) {
    return try_emplace(entry.first, entry.second);
  }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    auto result = try_emplace(key, std::forward<M>(value));
    if (!result.second) result.first->second = std::forward<M>(value);
    return result;
  }

  size_type erase(const K& key) {
    const size_t found = position(key);
    if (found == entries.size()) return 0;
    erase(entries.begin() + found);
    return 1;
  }
  iterator erase(const_iterator at) {
    const auto next = entries.erase(at);
    index.Rebuild(entries, keyOf);
    return next;
  }
  void clear() {
    entries.clear();
    index.Rebuild(entries, keyOf);
  }

  // Equal when the same entries stand in the same order: the order is part of the bytes.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    return a.entries == b.entries;
  }

 private:
  static const K& keyOf(const value_type& entry) { return entry.first; }

  template <class Key, class... Args>
  std::pair<iterator, bool> emplace(Key&& key, Args&&... args) {
    if (const size_t found = position(key); found != entries.size()) {
      return {entries.begin() + found, false};
    }
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                         std::forward_as_tuple(std::forward<Args>(args)...));
    index.Added(entries, entries.size() - 1, keyOf);
    return {std::prev(entries.end()), true};
  }

  // The entry's place, or size() when the key is absent.
  size_t position(const K& key) const { return index.Find(entries, key, keyOf); }

  Entries entries;
  detail::OrderedIndex<K, Hash, KeyEqual> index;
};

}  // namespace varnok::serialization
