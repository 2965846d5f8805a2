// Little-endian byte buffers for the token format: a presized writer and a bounds-checked reader.
// Both are made per call, so overlapping calls from several threads share no scratch state.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "serialization/serialization_tokens.h"

namespace varnok::serialization {

// Deepest nesting of records and containers that reading and writing accept. Real records nest a
// handful of levels; the limit keeps forged input (and cyclic records) from exhausting the stack.
inline constexpr int MaxNestingDepth = 256;

// Counts one level of nesting for as long as it lives; throws beyond MaxNestingDepth.
class [[nodiscard]] NestingGuard {
 public:
  NestingGuard(int& depth, size_t position) : depth(depth) {
    if (depth >= MaxNestingDepth) throwTooDeep(position);
    ++depth;
  }
  ~NestingGuard() { --depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  [[noreturn]] static void throwTooDeep(size_t position);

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

// `value` stored as its little-endian bytes at `out`, which has room for them.
template <detail::FixedWidth T>
void StoreLittleEndian(uint8_t* out, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof(T));
  } else {
    const auto bits = std::bit_cast<detail::UnsignedOfSize<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
}

namespace detail {

// Field names and most strings are a few bytes long: for those, two overlapping loads or stores
// of a machine word beat a call to memcmp or memcpy.
template <class Word>
Word loadWord(const void* at) {
  Word word;
  std::memcpy(&word, at, sizeof(Word));
  return word;
}

// Whether the `length` bytes at `a` and `b` are the same.
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t length) {
  if (length >= 8) {
    if (length > 32) return std::memcmp(a, b, length) == 0;
    if (length > 16) return SameBytes(a, b, 16) && SameBytes(a + length - 16, b + length - 16, 16);
    return loadWord<uint64_t>(a) == loadWord<uint64_t>(b) &&
           loadWord<uint64_t>(a + length - 8) == loadWord<uint64_t>(b + length - 8);
  }
  if (length >= 4) {
    return loadWord<uint32_t>(a) == loadWord<uint32_t>(b) &&
           loadWord<uint32_t>(a + length - 4) == loadWord<uint32_t>(b + length - 4);
  }
  // One to three bytes: the first, the middle and the last cover them all.
  return length == 0 || (a[0] == b[0] && a[length / 2] == b[length / 2] &&
                         a[length - 1] == b[length - 1]);
}

// Copies `length` bytes from `from` to `to`; the two do not overlap.
inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t length) {
  if (length >= 8 && length <= 16) {
    const auto head = loadWord<uint64_t>(from);
    const auto tail = loadWord<uint64_t>(from + length - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + length - 8, &tail, 8);
  } else if (length >= 4 && length < 8) {
    const auto head = loadWord<uint32_t>(from);
    const auto tail = loadWord<uint32_t>(from + length - 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + length - 4, &tail, 4);
  } else if (length != 0) {
    std::memcpy(to, from, length);
  }
}

}  // namespace detail

// `value` appended as its little-endian bytes.
template <detail::FixedWidth T>
void AppendLittleEndian(std::vector<uint8_t>& out, T value) {
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  StoreLittleEndian(out.data() + at, value);
}

// The value whose little-endian bytes start at `bytes`; the caller has checked they are there.
template <detail::FixedWidth T>
T LittleEndianAt(const uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  } else {
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t{bytes[i]} << (8 * i);
    return std::bit_cast<T>(static_cast<detail::UnsignedOfSize<T>>(bits));
  }
}

// Writes through a cursor into a buffer made large enough up front: the caller passes the size it
// expects (the size of the last write of the same kind, say), and the buffer only grows, by
// doubling, when a write turns out larger.
class ByteWriter {
 public:
  // Room for a typical small record when nothing better is known.
  static constexpr size_t FirstEstimate = 512;

  explicit ByteWriter(size_t expectedSize = FirstEstimate);
  // Writes into `reuse` from its start, keeping the room it already has.
  ByteWriter(std::vector<uint8_t> reuse, size_t expectedSize);
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void WriteToken(SerializationTokens token) { WriteByte(static_cast<uint8_t>(token)); }
  void WriteByte(uint8_t value) {
    makeRoom(1);
    *cursor++ = value;
  }

  template <detail::FixedWidth T>
  void WriteLittleEndian(T value) {
    makeRoom(sizeof(T));
    StoreLittleEndian(cursor, value);
    cursor += sizeof(T);
  }

  // A token and its fixed-width payload.
  template <detail::FixedWidth T>
  void WriteTagged(SerializationTokens token, T value) {
    makeRoom(1 + sizeof(T));
    *cursor = static_cast<uint8_t>(token);
    StoreLittleEndian(cursor + 1, value);
    cursor += 1 + sizeof(T);
  }

  void WriteText(std::string_view text) {
    makeRoom(text.size());
    detail::CopyBytes(cursor, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    cursor += text.size();
  }

  // One level of records or containers.
  NestingGuard Nest() { return NestingGuard(depth, Size()); }

  size_t Size() const { return static_cast<size_t>(cursor - buffer.data()); }
  // The bytes written; the writer is empty afterwards.
  std::vector<uint8_t> TakeBytes();

 private:
  void makeRoom(size_t length) {
    if (static_cast<size_t>(limit - cursor) < length) grow(length);
  }
  void grow(size_t length);

  std::vector<uint8_t> buffer;
  uint8_t* cursor = nullptr;
  uint8_t* limit = nullptr;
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

  // Consumes `expected` when the input continues with exactly these bytes; else consumes nothing.
  bool SkipIfNext(std::string_view expected) {
    if (expected.size() > Remaining() ||
        !detail::SameBytes(bytes.data() + position,
                           reinterpret_cast<const uint8_t*>(expected.data()), expected.size())) {
      return false;
    }
    position += expected.size();
    return true;
  }

  // Refuses a count before anything is allocated for it: every counted item occupies at least
  // `minBytesEach` bytes of the input, so a larger count can only be forged. Counts are at most
  // 2^31 and items a few bytes, so the product does not overflow.
  void CheckCount(size_t count, size_t minBytesEach) const {
    if (count * minBytesEach > Remaining()) throwCountExceeds(count);
  }

  NestingGuard Nest() { return NestingGuard(depth, position); }

  size_t Position() const { return position; }
  size_t Remaining() const { return bytes.size() - position; }

  // The error for input that ends `length` bytes too early.
  [[noreturn]] void ThrowEndOfInput(size_t length) const;

 private:
  [[noreturn]] void throwCountExceeds(size_t count) const;
  void require(size_t length) const {
    if (length > Remaining()) ThrowEndOfInput(length);
  }

  std::span<const uint8_t> bytes;
  size_t position = 0;
  int depth = 0;
};

}  // namespace varnok::serialization
