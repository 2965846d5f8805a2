#include "serialization/custom_serializer.h"

#include <string>

#include "serialization/size_prefix.h"

namespace varnok::serialization::detail {

using Token = SerializationTokens;

// One length byte in front of every field name.
constexpr size_t maxFieldNameLength = 255;

void WriteRecord(ByteWriter& out, const Record& record) {
  const auto nest = out.Nest();
  const auto members = record.GetRecordType().GetSerializableMembers();
  WriteSize(out, Token::CustomClass_32, members.size());
  for (const auto& member : members) {
    if (member.name.size() > maxFieldNameLength) {
      throw SerializationException("Cannot serialize custom fields with name-length > 255: " +
                                   std::string(member.name));
    }
    out.WriteByte(static_cast<uint8_t>(member.name.size()));
    out.WriteText(member.name);
    member.write(out, record);
  }
}

void ReadRecordFields(ByteReader& in, int token, const RecordType& type, Record& record) {
  if (!IsSizedForm(token, Token::CustomClass_32)) ThrowNoDeserializer("CustomDeserializer", token);
  const auto nest = in.Nest();
  const size_t count = ReadSize(in, token, Token::CustomClass_32, "CustomDeserializer");
  // Every field is at least its name's length byte and its value's token.
  in.CheckCount(count, 2);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view name = in.ReadTextView(in.ReadByte());
    const int valueToken = in.ReadToken();
    if (const SerializeableTypeInfo* member = type.FindMember(name, i)) {
      member->read(in, valueToken, record);
    } else {
      GenericSerializer::Skip(in, valueToken);
    }
  }
}

}  // namespace varnok::serialization::detail
