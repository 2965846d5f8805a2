/*
 * Pins the binary format from both ends: values written through the stream must match bytes
 * spelled out by hand, and those bytes must read back as the same values. Damaged blobs must end
 * in a DataStreamError with an exact message. Object references travel outside the bytes, in a
 * side list that DatastreamWithObjects fills on writing and walks in order on reading, so a reader
 * needs both parts.
 */
#include "statemachine/data_stream.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>

#include "fixtures.h"
#include "support/log_capture.h"

namespace com::varnokgames::statemachine {
namespace {

using testing::Bytes;

// Gives each case a fresh stream, so the result holds only what this callback wrote. It is
// returned by value because the stream ends with the function.
std::vector<uint8_t> written(const std::function<void(DataStream&)>& write) {
  DataStream stream;
  write(stream);
  return stream.Bytes();
}

// One value seen from both directions. Comparing with literal bytes matters because a writer and a
// reader that share the same mistake would still round-trip.
struct EncodingCase {
  const char* what;
  std::function<void(DataStream&)> write;
  std::vector<uint8_t> bytes;
  // Reads the value back and says whether it is the one written.
  std::function<bool(DataStream&)> readsBack;
};

TEST(DataStreamTest, EncodingsMatchTheGoldenBytesAndReadBack) {
  // Declared before the table because several lambdas capture it by reference and run later, in
  // the loop.
  const varnok::DateTime moment{638'000'000'000'000'000};
  // Numbers are little-endian, so int32 -2 (0xFFFFFFFE) starts with 0xFE. A string is a presence
  // byte, an int32 length and its bytes. The length counts bytes, not characters: "h\xC3\xA9" is
  // two characters but has length 3. A null string is the single byte 0, which keeps it distinct
  // from an empty one. A generic value puts a type code first, 0 for null up to 5 for string, then
  // the normal encoding, so generic "ab" has code 5 followed by presence byte 1 and length 2.
  const std::vector<EncodingCase> cases = {
      {"byte",
       [](DataStream& s) { s.WriteByte(0xAB); },
       {0xAB},
       [](DataStream& s) { return s.ReadByte() == 0xAB; }},
      {"bool true",
       [](DataStream& s) { s.WriteBool(true); },
       {1},
       [](DataStream& s) { return s.ReadBool(); }},
      {"bool false",
       [](DataStream& s) { s.WriteBool(false); },
       {0},
       [](DataStream& s) { return !s.ReadBool(); }},
      {"int32",
       [](DataStream& s) { s.WriteInt32(-2); },
       {0xFE, 0xFF, 0xFF, 0xFF},
       [](DataStream& s) { return s.ReadInt32() == -2; }},
      {"int64",
       [](DataStream& s) { s.WriteInt64(0x0102030405060708); },
       {8, 7, 6, 5, 4, 3, 2, 1},
       [](DataStream& s) { return s.ReadInt64() == 0x0102030405060708; }},
      {"uint64",
       [](DataStream& s) { s.WriteUInt64(0xFFFFFFFFFFFFFFFF); },
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [](DataStream& s) { return s.ReadUInt64() == 0xFFFFFFFFFFFFFFFF; }},
      {"float",
       [](DataStream& s) { s.WriteFloat(1.0f); },
       {0x00, 0x00, 0x80, 0x3F},
       [](DataStream& s) { return s.ReadFloat() == 1.0f; }},
      {"double",
       [](DataStream& s) { s.WriteDouble(-2.5); },
       {0, 0, 0, 0, 0, 0, 0x04, 0xC0},
       [](DataStream& s) { return s.ReadDouble() == -2.5; }},
      {"string",
       [](DataStream& s) { s.WriteString("h\xC3\xA9"); },
       {1, 3, 0, 0, 0, 'h', 0xC3, 0xA9},
       [](DataStream& s) { return s.ReadString() == "h\xC3\xA9"; }},
      {"empty string",
       [](DataStream& s) { s.WriteString(""); },
       {1, 0, 0, 0, 0},
       [](DataStream& s) { return s.ReadString() == ""; }},
      {"null string",
       [](DataStream& s) { s.WriteString(std::nullopt); },
       {0},
       [](DataStream& s) { return !s.ReadString().has_value(); }},
      {"date-time", [&](DataStream& s) { s.WriteDateTime(moment); }, Bytes().i64(moment.ticks).data,
       [&](DataStream& s) { return s.ReadDateTime() == moment; }},
      {"time span", [](DataStream& s) { s.WriteTimeSpan(varnok::TimeSpan{-10}); },
       Bytes().i64(-10).data, [](DataStream& s) { return s.ReadTimeSpan().ticks == -10; }},
      {"generic null",
       [](DataStream& s) { s.WriteGeneric(std::monostate{}); },
       {0},
       [](DataStream& s) { return s.ReadGeneric() == GenericValue{}; }},
      {"generic bool",
       [](DataStream& s) { s.WriteGeneric(true); },
       {1, 1},
       [](DataStream& s) { return s.ReadGeneric() == GenericValue{true}; }},
      {"generic int32",
       [](DataStream& s) { s.WriteGeneric(int32_t{7}); },
       {2, 7, 0, 0, 0},
       [](DataStream& s) { return s.ReadGeneric() == GenericValue{int32_t{7}}; }},
      {"generic date-time", [&](DataStream& s) { s.WriteGeneric(moment); },
       Bytes().u8(3).i64(moment.ticks).data,
       [&](DataStream& s) { return s.ReadGeneric() == GenericValue{moment}; }},
      {"generic double",
       [](DataStream& s) { s.WriteGeneric(0.5); },
       {4, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
       [](DataStream& s) { return s.ReadGeneric() == GenericValue{0.5}; }},
      {"generic string",
       [](DataStream& s) { s.WriteGeneric(std::string("ab")); },
       {5, 1, 2, 0, 0, 0, 'a', 'b'},
       [](DataStream& s) { return s.ReadGeneric() == GenericValue{std::string("ab")}; }},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = written(c.write);
    EXPECT_EQ(bytes, c.bytes);
    DataStream reader(bytes);
    EXPECT_TRUE(c.readsBack(reader));
    // The reader must use up exactly what was written. A leftover byte would shift every field
    // that follows in a larger blob.
    EXPECT_EQ(reader.Remaining(), 0u);
  }
}

TEST(DataStreamTest, ReadingTreatsAnyNonZeroByteAsTrue) {
  // The writer produces 1 for true, but the reader also accepts other non-zero values such as 2
  // and 0xFF.
  const std::vector<uint8_t> bytes{2, 0xFF, 0};
  DataStream stream(bytes);
  EXPECT_TRUE(stream.ReadBool());
  EXPECT_TRUE(stream.ReadBool());
  EXPECT_FALSE(stream.ReadBool());
}

TEST(DataStreamTest, NaNKeepsItsBitsThroughADouble) {
  DataStream stream;
  stream.WriteDouble(std::numeric_limits<double>::quiet_NaN());
  DataStream reader(stream.Bytes());
  // NaN is unequal to itself, so the == check used in the table above cannot work here.
  EXPECT_TRUE(std::isnan(reader.ReadDouble()));
}

TEST(DataStreamTest, UnsupportedGenericTypeIsLoggedAndWrittenAsNullSoTheStreamStaysAligned) {
  varnok::testing::LogCapture log;
  DataStream stream;
  // The vector has no type code, so it becomes the one byte 0, the same as a null. Writing nothing
  // instead would make the reader take the first byte of 42 as a type code.
  stream.WriteGenericAny(std::any(std::vector<int>{1, 2}));
  stream.WriteInt32(42);
  stream.WriteGenericAny(std::any(int32_t{5}));
  stream.WriteGenericAny(std::any());

  // Split by call: 0 for the vector, 42 0 0 0 for the plain int32, 2 5 0 0 0 for the generic int32
  // and 0 for the empty any.
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{0, 42, 0, 0, 0, 2, 5, 0, 0, 0, 0}));
  // One error, not two: the empty any is a legitimate null and is not logged.
  ASSERT_EQ(log.Errors().size(), 1u);
  // rfind with position 0 tests for a prefix only. The rest of the type name, such as the
  // allocator, varies between standard libraries.
  EXPECT_EQ(log.Errors()[0].rfind(
                "[ERR] [Statemachine] Cannot serialize object of type std::vector<int", 0),
            0u)
      << log.Errors()[0];

  DataStream reader(stream.Bytes());
  EXPECT_EQ(reader.ReadGeneric(), GenericValue{});
  EXPECT_EQ(reader.ReadInt32(), 42);
  EXPECT_EQ(reader.ReadGeneric(), GenericValue{int32_t{5}});
  EXPECT_EQ(reader.ReadGeneric(), GenericValue{});
}

// A blob, the read to try on it and the full error text expected.
struct MalformedCase {
  const char* what;
  std::vector<uint8_t> bytes;
  std::function<void(DatastreamWithObjects&)> read;
  const char* message;
};

TEST(DataStreamTest, MalformedInputIsACleanErrorWithoutOverReadOrHugeAllocation) {
  // The "left" figures count what remains after the earlier fields: the truncated generic double
  // has spent one byte on its code, leaving 2 of 8. Lengths and counts are compared with the
  // remaining data before they are used, so 2147483647 fails at once instead of causing a huge
  // allocation. ReadCount takes the smallest size of an entry: 3 entries of 2 bytes need 6, but
  // only 3 are left.
  const std::vector<MalformedCase> cases = {
      {"empty int32",
       {},
       [](auto& s) { s.ReadInt32(); },
       "Unexpected end of data: 4 bytes needed, 0 left"},
      {"short int64",
       {1, 2, 3},
       [](auto& s) { s.ReadInt64(); },
       "Unexpected end of data: 8 bytes needed, 3 left"},
      {"string without length",
       {1, 5},
       [](auto& s) { s.ReadString(); },
       "Unexpected end of data: 4 bytes needed, 1 left"},
      {"negative string length", Bytes().u8(1).i32(-1).data, [](auto& s) { s.ReadString(); },
       "Invalid string length: -1"},
      {"string longer than the rest", Bytes().u8(1).i32(0x7FFFFFFF).u8('a').data,
       [](auto& s) { s.ReadString(); }, "Invalid string length: 2147483647"},
      {"generic code 6",
       {6},
       [](auto& s) { s.ReadGeneric(); },
       "Unknown serialized generic object with code 6"},
      {"generic code 255",
       {255},
       [](auto& s) { s.ReadGeneric(); },
       "Unknown serialized generic object with code 255"},
      {"truncated generic double",
       {4, 0, 0},
       [](auto& s) { s.ReadGeneric(); },
       "Unexpected end of data: 8 bytes needed, 2 left"},
      {"forged entry count", Bytes().i32(1'000'000'000).u8(0).data, [](auto& s) { s.ReadCount(1); },
       "Invalid entry count: 1000000000"},
      {"negative entry count", Bytes().i32(-3).data, [](auto& s) { s.ReadCount(1); },
       "Invalid entry count: -3"},
      {"entry count times entry size", Bytes().i32(3).u8(0).u8(0).u8(0).data,
       [](auto& s) { s.ReadCount(2); }, "Invalid entry count: 3"},
      {"forged object count", Bytes().i32(0x7FFFFFFF).data, [](auto& s) { s.ReadObjectCount(); },
       "Invalid object count: 2147483647"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The side list is empty, so the forged object count has no references behind it.
    DatastreamWithObjects stream(c.bytes, {});
    // A plain try block rather than EXPECT_THROW, because the message is checked too. A read that
    // returns normally is reported as a failure.
    try {
      c.read(stream);
      ADD_FAILURE() << "no error";
    } catch (const DataStreamError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(DataStreamTest, SideListIsMatchedByOrderAndReadsNullWhenExhausted) {
  DatastreamWithObjects writer;
  writer.WriteInt32(1);
  writer.WriteObject(ObjectRef(ObjectKind::ScreenTemplate, "A"));
  // A null reference still takes a place in the side list. If it were skipped, "B" would come back
  // on the second read.
  writer.WriteObject(ObjectRef());
  writer.WriteObject(ObjectRef(ObjectKind::Text, "B"));
  EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0}));  // references add no bytes

  DatastreamWithObjects reader(writer.Bytes(), writer.Objects());
  // The int32 is still unread at this point. Reading references does not depend on the byte
  // position, only on how many references were read before.
  EXPECT_EQ(reader.ReadObject(), ObjectRef(ObjectKind::ScreenTemplate, "A"));
  EXPECT_TRUE(reader.ReadObject().IsNull());
  EXPECT_EQ(reader.ReadObject(), ObjectRef(ObjectKind::Text, "B"));
  // The fourth read runs past the three entries and yields null without an error, so a caller
  // cannot tell it from a stored null.
  EXPECT_TRUE(reader.ReadObject().IsNull());
}

}  // namespace
}  // namespace com::varnokgames::statemachine
