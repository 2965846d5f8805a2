// Test helpers: one value written or read alone, and the hexadecimal byte spelling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serialization/serializer.h"
#include "support/hex_bytes.h"

namespace varnok::serialization::testing {

using varnok::testing::Bytes;
using varnok::testing::Hex;

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One complete value (token and payload) as written for the declared type T.
template <class T>
std::vector<uint8_t> EncodeValue(const T& value) {
  ByteWriter out;
  GenericSerializer::Serialize(out, value);
  return out.TakeBytes();
}

// Reads one complete value of declared type T from the start of `bytes`.
template <class T>
T DecodeValue(const std::vector<uint8_t>& bytes) {
  ByteReader in(bytes);
  return GenericSerializer::Deserialize<T>(in, in.ReadToken());
}

// The message of the SerializationException that `action` throws, or "" when it throws none.
template <class Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const SerializationException& e) {
    return e.what();
  }
  return "";
}

}  // namespace varnok::serialization::testing
