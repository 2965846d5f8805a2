// The dictionary type of every record: a hash map that iterates in insertion order. A
// dictionary's order is part of its bytes, so what was read is written back in the same order.
#pragma once

#include <functional>
#include <initializer_list>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace varnok::serialization {

// Named like the standard containers so that it reads and combines like them. New keys go to the
// end; assigning to an existing key keeps its place; erasing keeps the order of the rest.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class OrderedMap {
  using Entries = std::list<std::pair<const K, V>>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using size_type = size_t;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& entry : init) insert(entry);
  }
  OrderedMap(const OrderedMap& other) : entries(other.entries) { reindex(); }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) *this = OrderedMap(other);
    return *this;
  }
  // Moving a std::list keeps its iterators valid, so the index moves along unchanged.
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }

  size_type size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }

  iterator find(const K& key) {
    const auto found = index.find(key);
    return found == index.end() ? entries.end() : found->second;
  }
  const_iterator find(const K& key) const {
    const auto found = index.find(key);
    return found == index.end() ? entries.end() : const_iterator(found->second);
  }
  bool contains(const K& key) const { return index.contains(key); }

  V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }
  const V& at(const K& key) const {
    const auto found = index.find(key);
    if (found == index.end()) throw std::out_of_range("OrderedMap::at: no such key");
    return found->second->second;
  }

  V& operator[](const K& key) { return try_emplace(key).first->second; }

  // Adds the entry at the end unless the key is present; the bool says whether it was added.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    if (const auto found = index.find(key); found != index.end()) return {found->second, false};
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::forward<Args>(args)...));
    const auto added = std::prev(entries.end());
    index.emplace(key, added);
    return {added, true};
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
    const auto found = index.find(key);
    if (found == index.end()) return 0;
    entries.erase(found->second);
    index.erase(found);
    return 1;
  }
  iterator erase(const_iterator position) {
    index.erase(position->first);
    return entries.erase(position);
  }
  void clear() {
    index.clear();
    entries.clear();
  }

  // Equal when the same entries stand in the same order: the order is part of the bytes.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    return a.entries == b.entries;
  }

 private:
  void reindex() {
    index.clear();
    for (auto it = entries.begin(); it != entries.end(); ++it) index.emplace(it->first, it);
  }

  Entries entries;
  std::unordered_map<K, iterator, Hash, KeyEqual> index;
};

}  // namespace varnok::serialization
