// The hash-set type of every record: a set that iterates in insertion order, because a set's
// order is part of its bytes and what was read must be written back in the same order.
#pragma once

#include <functional>
#include <initializer_list>
#include <list>
#include <unordered_map>
#include <utility>

namespace varnok::serialization {

// Named like the standard containers. New elements go to the end; erasing keeps the order of the
// rest. Elements are immutable in place, as in std::unordered_set.
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class OrderedSet {
  using Elements = std::list<T>;

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = typename Elements::const_iterator;
  using const_iterator = typename Elements::const_iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<T> init) {
    for (const auto& element : init) insert(element);
  }
  OrderedSet(const OrderedSet& other) : elements(other.elements) { reindex(); }
  OrderedSet& operator=(const OrderedSet& other) {
    if (this != &other) *this = OrderedSet(other);
    return *this;
  }
  // Moving a std::list keeps its iterators valid, so the index moves along unchanged.
  OrderedSet(OrderedSet&&) noexcept = default;
  OrderedSet& operator=(OrderedSet&&) noexcept = default;

  const_iterator begin() const { return elements.begin(); }
  const_iterator end() const { return elements.end(); }

  size_type size() const { return elements.size(); }
  bool empty() const { return elements.empty(); }

  const_iterator find(const T& value) const {
    const auto found = index.find(value);
    return found == index.end() ? elements.end() : const_iterator(found->second);
  }
  bool contains(const T& value) const { return index.contains(value); }

  // Adds the element at the end unless present; the bool says whether it was added.
  std::pair<const_iterator, bool> insert(T value) {
    if (const auto found = index.find(value); found != index.end()) return {found->second, false};
    elements.push_back(std::move(value));
    const auto added = std::prev(elements.end());
    index.emplace(*added, added);
    return {added, true};
  }

  size_type erase(const T& value) {
    const auto found = index.find(value);
    if (found == index.end()) return 0;
    elements.erase(found->second);
    index.erase(found);
    return 1;
  }
  const_iterator erase(const_iterator position) {
    index.erase(*position);
    return elements.erase(position);
  }
  void clear() {
    index.clear();
    elements.clear();
  }

  // Equal when the same elements stand in the same order: the order is part of the bytes.
  friend bool operator==(const OrderedSet& a, const OrderedSet& b) {
    return a.elements == b.elements;
  }

 private:
  void reindex() {
    index.clear();
    for (auto it = elements.begin(); it != elements.end(); ++it) index.emplace(*it, it);
  }

  Elements elements;
  std::unordered_map<T, typename Elements::iterator, Hash, KeyEqual> index;
};

}  // namespace varnok::serialization
