/*
 * Turns a root record into bytes and back, with its RecordType steering both directions. Writing
 * sizes the buffer from the length of that type's last root and stores the new length once the
 * write has succeeded. Reading takes the root token first, then fills a record that the caller has
 * already constructed.
 */
#include "serialization/serializer.h"

#include "serialization/size_prefix.h"

namespace varnok::serialization {

using Token = SerializationTokens;

std::vector<uint8_t> Serializer::Serialize(const Record& root) {
  const RecordType& type = root.GetRecordType();
  // A little more than last time, so that a record that grew a bit still fits without a copy.
  const size_t last = type.LastWrittenSize();
  // After 800 bytes the next buffer starts at 800 + 100 + 64 = 964.
  ByteWriter out(last == 0 ? ByteWriter::FirstEstimate : last + last / 8 + 64);
  detail::WriteRecord(out, root);
  type.NoteWrittenSize(out.Size());
  return out.TakeBytes();
}

void Serializer::SerializeInto(const Record& root, std::vector<uint8_t>& bytes) {
  const RecordType& type = root.GetRecordType();
  const size_t last = type.LastWrittenSize();
  // The writer takes over the caller's buffer, which comes back only through TakeBytes, so a throw
  // in between leaves `bytes` moved from.
  ByteWriter out(std::move(bytes), last == 0 ? ByteWriter::FirstEstimate : last + last / 8 + 64);
  detail::WriteRecord(out, root);
  type.NoteWrittenSize(out.Size());
  bytes = out.TakeBytes();
}

std::vector<uint8_t> Serializer::Serialize(const Record* root) {
  if (!root) throw SerializationException("Cannot serialize null as base object");
  return Serialize(*root);
}

std::span<const uint8_t> Serializer::slice(std::span<const uint8_t> bytes, size_t offset,
                                           size_t count) {
  // Subtracting after the offset check avoids the wraparound that offset + count could have: with
  // 10 bytes, offset 4 and count 7, 7 > 6 is refused.
  if (offset > bytes.size() || count > bytes.size() - offset) {
    throw SerializationException("Slice of " + std::to_string(count) + " bytes at offset " +
                                 std::to_string(offset) + " is outside the buffer of " +
                                 std::to_string(bytes.size()) + " bytes");
  }
  return bytes.subspan(offset, count);
}

void Serializer::readRoot(std::span<const uint8_t> bytes, const RecordType& type, Record& root) {
  ByteReader in(bytes);
  detail::ReadRecordFields(in, detail::ReadRootToken(in), type, root);
}

// Deserialize downcasts with an unchecked static_cast, so this must pass before the record is
// created.
void Serializer::requireDerived(const RecordType& type, const RecordType& declared) {
  if (!type.DerivesFrom(declared)) {
    throw SerializationException("Type " + type.FullName() + " does not derive from " +
                                 declared.FullName());
  }
}

}  // namespace varnok::serialization
