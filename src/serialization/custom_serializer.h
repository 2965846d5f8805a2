// Records: a field count, then each field as its name (one length byte and UTF-8 bytes) and a
// complete value. Written with the members of the record's actual class; read by field name into
// the declared class, skipping names it lacks and leaving its missing fields at their defaults.
#pragma once

#include <memory>
#include <type_traits>

#include "serialization/generic_serializer.h"

namespace varnok::serialization {

namespace detail {

// Field count and fields of `record`, by the member list of its actual class.
void WriteRecord(ByteWriter& out, const Record& record);
// Reads the fields of the record that starts with `token` into `record`, a fresh instance of
// `type`. The null token and other families' tokens are refused.
void ReadRecordFields(ByteReader& in, int token, const RecordType& type, Record& record);

}  // namespace detail

template <class R>
struct CustomSerializer {
  static void Serialize(ByteWriter& out, const R& record) { detail::WriteRecord(out, record); }

  static void SerializePointer(ByteWriter& out, const R* record) {
    if (record) {
      detail::WriteRecord(out, *record);
    } else {
      out.WriteToken(SerializationTokens::CustomClass_null);
    }
  }

  // A record held by value that a peer wrote as null reads as a fresh default record.
  static R Deserialize(ByteReader& in, int token) {
    R record;
    DeserializeInto(in, token, record);
    return record;
  }

  // Reads the record's fields into `record`, a fresh instance (a field the bytes lack keeps its
  // value, and null leaves all of them so).
  static void DeserializeInto(ByteReader& in, int token, R& record) {
    if (token == TokenValue(SerializationTokens::CustomClass_null)) return;
    detail::ReadRecordFields(in, token, R::StaticRecordType(), record);
  }

  // Null for the null token; otherwise an instance of R itself, whatever class wrote the bytes.
  static std::unique_ptr<R> DeserializePointer(ByteReader& in, int token) {
    if (token == TokenValue(SerializationTokens::CustomClass_null)) return nullptr;
    if constexpr (std::is_abstract_v<R>) {
      detail::ThrowAbstract(R::StaticRecordType().FullName());
    } else {
      auto record = std::make_unique<R>();
      detail::ReadRecordFields(in, token, R::StaticRecordType(), *record);
      return record;
    }
  }
};

}  // namespace varnok::serialization
