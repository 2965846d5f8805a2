#include "serialization/serializer.h"

#include "serialization/size_prefix.h"

namespace varnok::serialization {

using Token = SerializationTokens;

std::vector<uint8_t> Serializer::Serialize(const Record& root) {
  ByteWriter out;
  {
    const auto nest = out.Nest();
    detail::WriteRecord(out, root);
  }
  return out.TakeBytes();
}

std::vector<uint8_t> Serializer::Serialize(const Record* root) {
  if (!root) throw SerializationException("Cannot serialize null as base object");
  return Serialize(*root);
}

std::span<const uint8_t> Serializer::slice(std::span<const uint8_t> bytes, size_t offset,
                                           size_t count) {
  if (offset > bytes.size() || count > bytes.size() - offset) {
    throw SerializationException("Slice of " + std::to_string(count) + " bytes at offset " +
                                 std::to_string(offset) + " is outside the buffer of " +
                                 std::to_string(bytes.size()) + " bytes");
  }
  return bytes.subspan(offset, count);
}

void Serializer::readRoot(std::span<const uint8_t> bytes, const RecordType& type, Record& root) {
  ByteReader in(bytes);
  const int token = detail::ReadRootToken(in);
  const auto nest = in.Nest();
  detail::ReadRecordFields(in, token, type, root);
}

void Serializer::requireDerived(const RecordType& type, const RecordType& declared) {
  if (!type.DerivesFrom(declared)) {
    throw SerializationException("Type " + type.FullName() + " does not derive from " +
                                 declared.FullName());
  }
}

}  // namespace varnok::serialization
