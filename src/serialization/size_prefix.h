// The count in front of strings, arrays, lists, dictionaries, hash sets and records. A family is
// named by its 32-bit token; its 16-bit and 8-bit forms follow it, then its null token.
#pragma once

#include <cstddef>
#include <string_view>

#include "serialization/byte_io.h"
#include "serialization/serialization_tokens.h"

namespace varnok::serialization::detail {

// Below 256 the 8-bit form, below 65,536 the 16-bit form, else the 32-bit form.
void WriteSize(ByteWriter& out, SerializationTokens family, size_t count);

bool IsSizedForm(int token, SerializationTokens family);
constexpr int NullFormOf(SerializationTokens family) { return TokenValue(family) + 3; }

// Reads the count of a sized form: unsigned in the 8-bit and 16-bit forms, signed in the 32-bit
// form, where a negative count is refused as "No " + deserializer + " for token ... available.".
size_t ReadSize(ByteReader& in, int token, SerializationTokens family,
                std::string_view deserializer);

// Reads the start token of a root record, which must be a record's sized form.
int ReadRootToken(ByteReader& in);

}  // namespace varnok::serialization::detail
