// Damaged and forged input inside records: each case fails with a clear error instead of a
// partial record, a crash, an endless loop or a huge allocation.
#include <gtest/gtest.h>

#include "bytes.h"
#include "support/log_capture.h"
#include "test_records.h"

namespace varnok::serialization::testing {
namespace {

// The fields a malformed value can hide in: "i" int32, "s" string, "l" list of int32, "r" a
// record, "e" an enumeration; any other name is skipped.
struct Probe : Record {
  int32_t i = 0;
  std::string s;
  std::vector<int32_t> l;
  SingleInt r;
  BoostKind e{};
  // The names listed here are matched against the input, so OneField can pick a field by its
  // letter.
  VK_RECORD(Probe, i, s, l, r, e)
};

// The bytes of a root record with one field: one-letter name, then the value bytes.
std::vector<uint8_t> OneField(char name, std::string_view value) {
  // Token 2D, a count of 1 and a name length of 1 come before the letter, so the value token is at
  // byte 4 and its payload starts at byte 5. Byte positions in the messages below rest on this.
  return Concat({0x2D, 0x01, 0x01, static_cast<uint8_t>(name)}, Bytes(value));
}

TEST(MalformedInput, FailsWithAClearMessage) {
  struct Case {
    std::string label;
    std::vector<uint8_t> bytes;
    // Part of the expected text; the check looks for it anywhere in the error.
    std::string message;
  };
  // Lengths are little-endian: 1B FF FF FF 7F claims 2147483647 bytes. A negative 32-bit length or
  // count, such as FF FF FF FF for -1, is reported as a token without a deserializer. In a
  // declared list, 23 00 00 00 40 claims 1073741824 elements, and the error names that count at
  // byte 9, just after it. End of input where a declared field's token is due reads as token -1.
  // The z rows show that a skipped field is still parsed: 25 02 12 01 promises two elements and
  // holds one, so it fails.
  const std::vector<Case> cases = {
      {"field count missing", Bytes("2D"), "Input ends early: 1 bytes needed at byte 1, 0 left"},
      {"forged field count", Bytes("2C FF FF 01 61"),
       "Count 65535 at byte 3 exceeds the 2 bytes left"},
      {"name cut short", Bytes("2D 01 05 61 62"),
       "Input ends early: 5 bytes needed at byte 3, 2 left"},
      {"value token missing", OneField('i', ""), "No GenericDeserializer for token -1 available."},
      {"value cut short", OneField('i', "10 01 02"), "Input ends early: 4 bytes needed at byte 5"},
      {"token 0 in a known field", OneField('i', "00"),
       "No GenericDeserializer for token Unknown available."},
      {"token 200 in a known field", OneField('i', "C8"),
       "No GenericDeserializer for token 200 available."},
      {"string where an int is declared", OneField('i', "1D 00"),
       "No PrimitiveDeserializer for token String_8 available."},
      {"negative string length", OneField('s', "1B FF FF FF FF"),
       "No PrimitiveDeserializer for token String available."},
      {"forged string length", OneField('s', "1B FF FF FF 7F 61"),
       "Input ends early: 2147483647 bytes"},
      {"negative list count", OneField('l', "23 FF FF FF FF"),
       "No ListDeserializer for token List_32 available."},
      {"forged list count", OneField('l', "23 00 00 00 40 12 01"), "Count 1073741824 at byte 9"},
      {"record where a list is declared", OneField('l', "2D 00"),
       "No ListDeserializer for token CustomClass_8 available."},
      {"list where a record is declared", OneField('r', "25 00"),
       "No CustomDeserializer for token List_8 available."},
      {"negative nested field count", OneField('r', "2B 00 00 00 80"),
       "No CustomDeserializer for token CustomClass_32 available."},
      {"int where an enumeration is declared", OneField('e', "12 01"),
       "No EnumDeserializer for token Int32_8 available."},
      {"unknown field cut short", OneField('z', "25 02 12 01"), "Input ends early"},
      {"unknown field without a value", OneField('z', ""), "Input ends early"},
      {"unknown field with a negative count", OneField('z', "27 FF FF FF FF"),
       "No DictionaryDeserializer for token Dictionary_32 available."},
      {"unknown field with a negative string length", OneField('z', "1B FE FF FF FF"),
       "No PrimitiveDeserializer for token String available."},
      {"unknown field with a forged string length", OneField('z', "1B FF FF FF 7F"),
       "Input ends early"},
      {"unknown record field with a name cut short", OneField('z', "2D 01 09 61"),
       "Input ends early"},
      {"unknown field with a forged list count", OneField('z', "23 FF FF FF 7F 00 00"),
       "Input ends early"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf([&] { Serializer::Deserialize<Probe>(c.bytes); });
    // The input bytes are printed beside the label, so a failing row can be replayed by hand.
    EXPECT_NE(error.find(c.message), std::string::npos)
        << c.label << " [" << Hex(c.bytes) << "]: " << error;
  }
}

// Cuts one valid encoding at each length below the full one and reads the piece in three ways: as
// its own type, as another type, and as a dump.
TEST(MalformedInput, EveryTruncationOfAValidRecordFails) {
  const varnok::testing::LogCapture quiet;  // each failed dump logs what it gathered
  const auto bytes = Serializer::Serialize(MakeTowers(2, 3, 5));
  VKSerializedData tree;
  // Starts at 0, the empty input, and stops one short of the full size, where the encoding becomes
  // valid.
  for (size_t length = 0; length < bytes.size(); ++length) {
    const std::span<const uint8_t> prefix(bytes.data(), length);
    EXPECT_THROW(Serializer::Deserialize<Towers>(prefix), SerializationException) << length;
    // The type differs from the one written, so names that SingleInt does not declare are skipped,
    // and skipping must notice the cut too.
    EXPECT_THROW(Serializer::Deserialize<SingleInt>(prefix), SerializationException) << length;
    // One tree can serve all lengths, because a failed dump leaves it as it was.
    EXPECT_THROW(Serializer::Debug(prefix, tree), SerializationException) << length;
  }
  // Shows that the failures above come from the cuts and not from the record itself.
  EXPECT_NO_THROW(Serializer::Deserialize<Towers>(bytes));
}

}  // namespace
}  // namespace varnok::serialization::testing
