// The hash-set type of every record: a set that iterates in insertion order, because a set's
// order is part of its bytes and what was read must be written back in the same order.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "serialization/ordered_index.h"

namespace varnok::serialization {

// Named like the standard containers. New elements go to the end; erasing keeps the order of the
// rest. Elements are immutable in place, as in std::unordered_set. They stand in one vector, with
// a hash index of positions past a handful of them (see OrderedMap): adding or erasing may move
// the others.
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class OrderedSet {
  using Elements = std::vector<T>;

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = typename Elements::const_iterator;
  using const_iterator = typename Elements::const_iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<T> init) {
    for (const auto& element : init) insert(element);
  }

  const_iterator begin() const { return elements.begin(); }
  const_iterator end() const { return elements.end(); }

  size_type size() const { return elements.size(); }
  bool empty() const { return elements.empty(); }
  void reserve(size_type count) {
    elements.reserve(count);
    index.Reserve(elements, count, keyOf);
  }

  const_iterator find(const T& value) const { return elements.begin() + position(value); }
  bool contains(const T& value) const { return position(value) != elements.size(); }

  // Adds the element at the end unless present; the bool says whether it was added.
  std::pair<const_iterator, bool> insert(T value) {
    if (const size_t found = position(value); found != elements.size()) {
      return {elements.begin() + found, false};
    }
    elements.push_back(std::move(value));
    index.Added(elements, elements.size() - 1, keyOf);
    return {std::prev(elements.end()), true};
  }

  size_type erase(const T& value) {
    const size_t found = position(value);
    if (found == elements.size()) return 0;
    erase(elements.begin() + found);
    return 1;
  }
  const_iterator erase(const_iterator at) {
    const auto next = elements.erase(at);
    index.Rebuild(elements, keyOf);
    return next;
  }
  void clear() {
    elements.clear();
    index.Rebuild(elements, keyOf);
  }

  // Equal when the same elements stand in the same order: the order is part of the bytes.
  friend bool operator==(const OrderedSet& a, const OrderedSet& b) {
    return a.elements == b.elements;
  }

 private:
  static const T& keyOf(const T& element) { return element; }

  size_t position(const T& value) const { return index.Find(elements, value, keyOf); }

  Elements elements;
  detail::OrderedIndex<T, Hash, KeyEqual> index;
};

}  // namespace varnok::serialization
