// The framing of one transaction log entry, shared by the reader and the writer:
//
//   offset 0      4 bytes   payload length n, signed 32-bit little-endian
//   offset 4      n bytes   the transaction serialized as a root record
//   offset 4 + n  4 bytes   n again
//   offset 8 + n  16 bytes  MD5 digest of the first 8 + n bytes of the entry
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnok::gamedb {

// The largest payload a reader accepts, and so the largest one a writer may produce.
inline constexpr int32_t MaxLogPayloadLength = 1'048'576;

inline constexpr size_t LogLengthFieldSize = 4;
inline constexpr size_t LogDigestSize = 16;
// An entry takes n + LogEntryOverhead bytes.
inline constexpr size_t LogEntryOverhead = 2 * LogLengthFieldSize + LogDigestSize;

// Whether a whole entry, both lengths and the digest checked, starts at `offset` of `bytes`.
bool IsCompleteEntryAt(std::span<const uint8_t> bytes, size_t offset);
// Whether a whole entry starts anywhere in `bytes`. An append cut short leaves only the start of
// one entry behind, so bytes that hold a complete entry are not a torn tail but damage.
bool HoldsCompleteEntry(std::span<const uint8_t> bytes);

}  // namespace varnok::gamedb
