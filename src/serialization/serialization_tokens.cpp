/*
 * Turns a token number into text for messages by indexing a table of names.
 */
#include "serialization/serialization_tokens.h"

#include <array>
#include <string_view>

namespace varnok::serialization {
namespace {

// The position is the token's value, so the order must match SerializationTokens, from 0 for
// Unknown to 54 for Timespan. With the size fixed at 55, a forgotten name would still compile and
// leave an empty entry at the end.
constexpr std::array<std::string_view, 55> tokenNames{
    "Unknown",
    "Bool_true",
    "Bool_false",
    "Byte",
    "UInt16",
    "UInt16_8",
    "UInt32",
    "UInt32_16",
    "UInt32_8",
    "UInt64",
    "UInt64_32",
    "UInt64_16",
    "UInt64_8",
    "SByte",
    "Int16",
    "Int16_8",
    "Int32",
    "Int32_16",
    "Int32_8",
    "Int64",
    "Int64_32",
    "Int64_16",
    "Int64_8",
    "Single",
    "Double",
    "Double_4",
    "DateTime",
    "String",
    "String_16",
    "String_8",
    "String_null",
    "Array_32",
    "Array_16",
    "Array_8",
    "Array_null",
    "List_32",
    "List_16",
    "List_8",
    "List_null",
    "Dictionary_32",
    "Dictionary_16",
    "Dictionary_8",
    "Dictionary_null",
    "CustomClass_32",
    "CustomClass_16",
    "CustomClass_8",
    "CustomClass_null",
    "Enum_32",
    "Enum_16",
    "Enum_8",
    "HashSet_32",
    "HashSet_16",
    "HashSet_8",
    "HashSet_null",
    "Timespan",
};

}  // namespace

std::string TokenName(int token) {
  // Checked as int before the cast, since -1 as size_t would be a huge index.
  if (token >= 0 && token < static_cast<int>(tokenNames.size())) {
    return std::string(tokenNames[static_cast<size_t>(token)]);
  }
  return std::to_string(token);
}

}  // namespace varnok::serialization
