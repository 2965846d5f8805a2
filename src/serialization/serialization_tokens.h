// The one-byte type tokens that open every value on the wire, and how messages name them.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::serialization {

// Each size-prefixed family (strings, arrays, lists, dictionaries, records, hash sets) is four
// consecutive tokens: the 32-bit, 16-bit and 8-bit size forms, then the null form.
enum class SerializationTokens : uint8_t {
  Unknown = 0,
  Bool_true = 1,
  Bool_false = 2,
  Byte = 3,
  UInt16 = 4,
  UInt16_8 = 5,
  UInt32 = 6,
  UInt32_16 = 7,
  UInt32_8 = 8,
  UInt64 = 9,
  UInt64_32 = 10,
  UInt64_16 = 11,
  UInt64_8 = 12,
  SByte = 13,
  Int16 = 14,
  Int16_8 = 15,
  Int32 = 16,
  Int32_16 = 17,
  Int32_8 = 18,
  Int64 = 19,
  Int64_32 = 20,
  Int64_16 = 21,
  Int64_8 = 22,
  Single = 23,
  Double = 24,
  Double_4 = 25,
  DateTime = 26,
  String = 27,
  String_16 = 28,
  String_8 = 29,
  String_null = 30,
  Array_32 = 31,
  Array_16 = 32,
  Array_8 = 33,
  Array_null = 34,
  List_32 = 35,
  List_16 = 36,
  List_8 = 37,
  List_null = 38,
  Dictionary_32 = 39,
  Dictionary_16 = 40,
  Dictionary_8 = 41,
  Dictionary_null = 42,
  CustomClass_32 = 43,
  CustomClass_16 = 44,
  CustomClass_8 = 45,
  CustomClass_null = 46,
  Enum_32 = 47,
  Enum_16 = 48,
  Enum_8 = 49,
  HashSet_32 = 50,
  HashSet_16 = 51,
  HashSet_8 = 52,
  HashSet_null = 53,
  Timespan = 54,
};

// Readers carry tokens as int so that the end of the input can travel as a token of its own.
inline constexpr int EndOfInput = -1;

constexpr int TokenValue(SerializationTokens token) { return static_cast<int>(token); }

// A token with an entry in the table above (Unknown excluded): something a reader can dispatch on.
constexpr bool IsKnownToken(int token) { return token >= 1 && token <= 54; }

// The enumerator's name; a byte without an entry as its decimal number, the end of input as -1.
std::string TokenName(int token);

}  // namespace varnok::serialization
