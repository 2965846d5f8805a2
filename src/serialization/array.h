// The array type of records: a std::vector that is written with the array tokens, where a plain
// std::vector is a list. Both hold the same elements; only the tokens on the wire differ.
#pragma once

#include <utility>
#include <vector>

namespace varnok::serialization {

template <class T>
class Array : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  Array() = default;
  Array(std::vector<T> elements) : std::vector<T>(std::move(elements)) {}
};

}  // namespace varnok::serialization
