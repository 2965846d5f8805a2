// Little-endian byte buffers for the token format: a growable writer and a bounds-checked reader.
// Both are made per call, so overlapping calls from several threads share no scratch state.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "serialization/serialization_tokens.h"

namespace varnok::serialization {

// Deepest nesting of values that reading and writing accept. Real records nest a handful of
// levels; the limit keeps forged input (and cyclic records) from exhausting the stack.
inline constexpr int MaxNestingDepth = 256;

// Counts one level of nesting for as long as it lives; throws beyond MaxNestingDepth.
class [[nodiscard]] NestingGuard {
 public:
  NestingGuard(int& depth, size_t position);
  ~NestingGuard() { --depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth;
};

namespace detail {

template <class T>
using UnsignedOfSize =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <class T>
concept FixedWidth = (std::is_integral_v<T> ||
                      std::is_floating_point_v<T>)&&(sizeof(T) == 1 || sizeof(T) == 2 ||
                                                     sizeof(T) == 4 || sizeof(T) == 8);

}  // namespace detail

// `value` appended as its little-endian bytes.
template <detail::FixedWidth T>
void AppendLittleEndian(std::vector<uint8_t>& out, T value) {
  const auto bits = std::bit_cast<detail::UnsignedOfSize<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// The value whose little-endian bytes start at `bytes`; the caller has checked they are there.
template <detail::FixedWidth T>
T LittleEndianAt(const uint8_t* bytes) {
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t{bytes[i]} << (8 * i);
  return std::bit_cast<T>(static_cast<detail::UnsignedOfSize<T>>(bits));
}

class ByteWriter {
 public:
  void WriteToken(SerializationTokens token) { buffer.push_back(static_cast<uint8_t>(token)); }
  void WriteByte(uint8_t value) { buffer.push_back(value); }

  template <detail::FixedWidth T>
  void WriteLittleEndian(T value) {
    AppendLittleEndian(buffer, value);
  }

  void WriteText(std::string_view text) { buffer.insert(buffer.end(), text.begin(), text.end()); }

  NestingGuard Nest() { return NestingGuard(depth, buffer.size()); }

  const std::vector<uint8_t>& Bytes() const { return buffer; }
  std::vector<uint8_t> TakeBytes() { return std::move(buffer); }

 private:
  std::vector<uint8_t> buffer;
  int depth = 0;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

  // The next byte as a token, or EndOfInput (consuming nothing) when the input is used up.
  int ReadToken() { return position < bytes.size() ? bytes[position++] : EndOfInput; }

  uint8_t ReadByte() {
    require(1);
    return bytes[position++];
  }

  template <detail::FixedWidth T>
  T ReadLittleEndian() {
    require(sizeof(T));
    const T value = LittleEndianAt<T>(bytes.data() + position);
    position += sizeof(T);
    return value;
  }

  std::string ReadText(size_t length) {
    require(length);
    std::string text(reinterpret_cast<const char*>(bytes.data() + position), length);
    position += length;
    return text;
  }

  // The next `length` bytes as text that lives as long as the input does.
  std::string_view ReadTextView(size_t length) {
    require(length);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + position), length);
    position += length;
    return text;
  }

  void SkipBytes(size_t length) {
    require(length);
    position += length;
  }

  // Refuses a count before anything is allocated for it: every counted item occupies at least
  // `minBytesEach` bytes of the input, so a larger count can only be forged.
  void CheckCount(size_t count, size_t minBytesEach) const;

  NestingGuard Nest() { return NestingGuard(depth, position); }

  size_t Position() const { return position; }
  size_t Remaining() const { return bytes.size() - position; }

  // The error for input that ends `length` bytes too early.
  [[noreturn]] void ThrowEndOfInput(size_t length) const;

 private:
  void require(size_t length) const {
    if (length > Remaining()) ThrowEndOfInput(length);
  }

  std::span<const uint8_t> bytes;
  size_t position = 0;
  int depth = 0;
};

}  // namespace varnok::serialization
