/*
 * Recognises complete log entries in raw bytes by checking two equal length fields around the
 * payload and the digest behind them.
 */
#include "gamedb/log_entry.h"

#include <algorithm>

#include "engine/platform/crypto.h"
#include "serialization/byte_io.h"

namespace varnok::gamedb {

bool IsCompleteEntryAt(std::span<const uint8_t> bytes, size_t offset) {
  // Needs `offset` to be at most the size, or the subtraction wraps.
  if (bytes.size() - offset < LogEntryOverhead) return false;
  const int32_t length = serialization::LittleEndianAt<int32_t>(bytes.data() + offset);
  if (length < 0 || length > MaxLogPayloadLength) return false;
  const auto n = static_cast<size_t>(length);
  if (bytes.size() - offset - LogEntryOverhead < n) return false;
  const uint8_t* second = bytes.data() + offset + LogLengthFieldSize + n;
  if (serialization::LittleEndianAt<int32_t>(second) != length) return false;
  // Unlike a checked file's digest, this one also covers both length fields.
  const engine::Md5Digest digest = engine::Md5(bytes.subspan(offset, n + 2 * LogLengthFieldSize));
  return std::equal(digest.begin(), digest.end(), second + LogLengthFieldSize);
}

bool HoldsCompleteEntry(std::span<const uint8_t> bytes) {
  // Tries every byte position, since an entry may start anywhere; a buffer shorter than the
  // overhead gives false.
  for (size_t offset = 0; offset + LogEntryOverhead <= bytes.size(); ++offset) {
    if (IsCompleteEntryAt(bytes, offset)) return true;
  }
  return false;
}

}  // namespace varnok::gamedb
