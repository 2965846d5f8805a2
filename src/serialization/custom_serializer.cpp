/*
 * Writes a record as its field count followed by name and value pairs, and reads one back by
 * matching names. Both directions work from the member list of a RecordType, whose read and write
 * entries handle the values themselves. Reading tries the name expected at that position first,
 * then a lookup by name, and skips the value when neither finds a member.
 */
#include "serialization/custom_serializer.h"

#include <string>

#include "serialization/size_prefix.h"

namespace varnok::serialization::detail {

using Token = SerializationTokens;

void WriteRecord(ByteWriter& out, const Record& record) {
  const auto nest = out.Nest();
  const RecordType& type = record.GetRecordType();
  const auto members = type.GetSerializableMembers();
  WriteSize(out, Token::CustomClass_32, members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string_view head = type.FieldHead(i);
    // An empty head stands for a name too long for its length byte. Fields before it are already
    // in `out` when this throws.
    if (head.empty()) {
      throw SerializationException("Cannot serialize custom fields with name-length > 255: " +
                                   std::string(members[i].name));
    }
    out.WriteText(head);
    members[i].write(out, record);
  }
}

void ReadRecordFields(ByteReader& in, int token, const RecordType& type, Record& record) {
  if (!IsSizedForm(token, Token::CustomClass_32)) ThrowNoDeserializer("CustomDeserializer", token);
  const auto nest = in.Nest();
  const size_t count = ReadSize(in, token, Token::CustomClass_32, "CustomDeserializer");
  // Every field is at least its name's length byte and its value's token.
  in.CheckCount(count, 2);
  const auto members = type.GetSerializableMembers();
  for (size_t i = 0; i < count; ++i) {
    // Fields mostly arrive in wire order: then the bytes of the expected name are all to compare.
    const SerializeableTypeInfo* member = nullptr;
    const std::string_view expected = type.ExpectedFieldHead(i);
    // A match consumes length byte and name together; otherwise both are still unread for the
    // lookup below.
    if (!expected.empty() && in.SkipIfNext(expected)) {
      member = &members[i];
    } else {
      member = type.FindMember(in.ReadTextView(in.ReadByte()));
    }
    const int valueToken = in.ReadToken();
    if (member) {
      member->read(in, valueToken, record);
    } else {
      GenericSerializer::Skip(in, valueToken);
    }
  }
}

}  // namespace varnok::serialization::detail
