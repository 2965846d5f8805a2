// Every primitive kind against its exact bytes, then what each token family reads back as.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "bytes.h"

namespace varnok::serialization::testing {
namespace {

// Typed-test-free golden rows: a label, the bytes the value must produce, and a check that
// those bytes read back as the value.
struct Golden {
  std::string label;
  std::vector<uint8_t> written;
  std::string expected;
  // Stays false when decoding throws, so a bad row fails under its own label.
  bool readsBack;
};

// Encodes the value, decodes the bytes as the same type T and compares. The expected hex passes
// through Bytes and Hex, so both sides are printed in the same form. NaN cannot be a row, because
// it is unequal to itself; it is tested on its own further down.
template <class T>
Golden Row(std::string label, T value, std::string_view hex) {
  const auto written = EncodeValue(value);
  bool readsBack = false;
  try {
    // If this throws a SerializationException, the rest of the table is still built and checked.
    readsBack = DecodeValue<T>(written) == value;
  } catch (const SerializationException&) {
  }
  return {std::move(label), written, Hex(Bytes(hex)), readsBack};
}

// The declared type picks the token family and the value picks the narrowest member that holds it.
// uint32 255 is 08 FF, 256 needs 07 and two bytes, 65536 needs 06 and four. Signed types change
// over at the signed limits: int32 127 is 12 7F, but 128 and 200 take 11 and two bytes. Payloads
// are little-endian, so 65536 is 00 00 01 00.
TEST(PrimitiveSerializer, WritesEveryKindInItsNarrowestToken) {
  // Doubles up to the largest binary32 magnitude take four bytes; the next double above it and the
  // infinities take token 18 with eight. The four-byte doubles here are exact in binary32,
  // otherwise readsBack would be false. The 5UL row expects the 64-bit token 0C, so it needs an
  // eight-byte unsigned long. C3 A4 is one character but has length 2. A null string is the single
  // token 1E, while an empty one is 1D with length 0.
  const std::vector<Golden> rows = {
      Row("true", true, "01"),
      Row("false", false, "02"),
      Row("uint8 200", uint8_t{200}, "03 C8"),
      Row("int8 -1", int8_t{-1}, "0D FF"),
      Row("uint16 255 in one byte", uint16_t{255}, "05 FF"),
      Row("uint16 256", uint16_t{256}, "04 00 01"),
      Row("int16 127", int16_t{127}, "0F 7F"),
      Row("int16 -128", int16_t{-128}, "0F 80"),
      Row("int16 128", int16_t{128}, "0E 80 00"),
      Row("int16 -129", int16_t{-129}, "0E 7F FF"),
      Row("uint32 0", uint32_t{0}, "08 00"),
      Row("uint32 255", uint32_t{255}, "08 FF"),
      Row("uint32 256", uint32_t{256}, "07 00 01"),
      Row("uint32 65535", uint32_t{65535}, "07 FF FF"),
      Row("uint32 65536", uint32_t{65536}, "06 00 00 01 00"),
      Row("int32 127", int32_t{127}, "12 7F"),
      Row("int32 128", int32_t{128}, "11 80 00"),
      Row("int32 -128", int32_t{-128}, "12 80"),
      Row("int32 -129", int32_t{-129}, "11 7F FF"),
      Row("int32 200", int32_t{200}, "11 C8 00"),
      Row("int32 32767", int32_t{32767}, "11 FF 7F"),
      Row("int32 32768", int32_t{32768}, "10 00 80 00 00"),
      Row("int32 -32769", int32_t{-32769}, "10 FF 7F FF FF"),
      Row("int32 min", std::numeric_limits<int32_t>::min(), "10 00 00 00 80"),
      Row("uint64 255", uint64_t{255}, "0C FF"),
      Row("uint64 65535", uint64_t{65535}, "0B FF FF"),
      Row("uint64 4294967295", uint64_t{4294967295}, "0A FF FF FF FF"),
      Row("uint64 4294967296", uint64_t{4294967296}, "09 00 00 00 00 01 00 00 00"),
      Row("int64 -128", int64_t{-128}, "16 80"),
      Row("int64 -129", int64_t{-129}, "15 7F FF"),
      Row("int64 32768", int64_t{32768}, "14 00 80 00 00"),
      Row("int64 2147483647", int64_t{2147483647}, "14 FF FF FF 7F"),
      Row("int64 -2147483649", int64_t{-2147483649}, "13 FF FF FF 7F FF FF FF FF"),
      Row("long long follows its width", 5LL, "16 05"),
      Row("unsigned long follows its width", 5UL, "0C 05"),
      Row("float 1.5", 1.5f, "17 00 00 C0 3F"),
      Row("double 1.5 as binary32", 1.5, "19 00 00 C0 3F"),
      Row("double max binary32", double{std::numeric_limits<float>::max()}, "19 FF FF 7F 7F"),
      Row("double -max binary32", -double{std::numeric_limits<float>::max()}, "19 FF FF 7F FF"),
      Row("double 1e39", 1e39, "18 1D 4A 9C F4 87 82 07 48"),
      Row("double just above binary32",
          std::nextafter(double{std::numeric_limits<float>::max()}, INFINITY),
          "18 01 00 00 E0 FF FF EF 47"),
      Row("double infinity", std::numeric_limits<double>::infinity(), "18 00 00 00 00 00 00 F0 7F"),
      Row("double -infinity", -std::numeric_limits<double>::infinity(),
          "18 00 00 00 00 00 00 F0 FF"),
      Row("date-time ticks", DateTime{0x0102030405060708}, "1A 08 07 06 05 04 03 02 01"),
      Row("date-time minimum", DateTime{}, "1A 00 00 00 00 00 00 00 00"),
      Row("time span -1 tick", TimeSpan{-1}, "36 FF FF FF FF FF FF FF FF"),
      Row("empty string", std::string(), "1D 00"),
      Row("string a", std::string("a"), "1D 01 61"),
      Row("UTF-8 length counts bytes", std::string("\xC3\xA4"), "1D 02 C3 A4"),
      Row("null string", std::optional<std::string>(), "1E"),
      Row("empty string is not null", std::optional<std::string>(""), "1D 00"),
  };
  for (const auto& row : rows) {
    // The bytes are checked apart from reading back, since a writer and reader that share the same
    // mistake would still agree with each other.
    EXPECT_EQ(Hex(row.written), row.expected) << row.label;
    EXPECT_TRUE(row.readsBack) << row.label;
  }
}

// The length decides the prefix: up to 255 it is 1D and one byte, up to 65535 it is 1C and two,
// above that 1B and four. The one-byte and two-byte lengths are unsigned, so FF means 255 and not
// -1. For 300, hex 012C, the prefix is 1C 2C 01.
TEST(PrimitiveSerializer, StringLengthsFollowTheSizeRule) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  for (const auto& [length, prefix] : std::vector<Case>{{255, "1D FF"},
                                                        {256, "1C 00 01"},
                                                        {300, "1C 2C 01"},
                                                        {65535, "1C FF FF"},
                                                        {65536, "1B 00 00 01 00"}}) {
    const std::string text(length, 'x');
    const auto bytes = EncodeValue(text);
    const auto prefixBytes = Bytes(prefix);
    // Must hold before the next check, which copies prefixBytes.size() bytes from the front.
    ASSERT_EQ(bytes.size(), prefixBytes.size() + length) << length;
    EXPECT_EQ(Hex({bytes.begin(), bytes.begin() + prefixBytes.size()}), prefix) << length;
    // Covers the characters after the prefix, which the check above leaves out.
    EXPECT_EQ(DecodeValue<std::string>(bytes), text) << length;
  }
}

// A double in single range is rounded to the nearest single, so reading back can give another
// number. Near 1234567 singles are 0.125 apart, which turns .89 into .875. 1e39 is above the range
// and comes back exact.
TEST(PrimitiveSerializer, DoublesInSingleRangeKeepOnlySinglePrecision) {
  EXPECT_EQ(DecodeValue<double>(EncodeValue(0.1)), 0.10000000149011612);
  EXPECT_EQ(DecodeValue<double>(EncodeValue(1234567.89)), 1234567.875);
  EXPECT_EQ(DecodeValue<double>(EncodeValue(1e39)), 1e39);
  EXPECT_TRUE(std::isnan(DecodeValue<double>(EncodeValue(std::nan("")))));
  // NaN takes the eight-byte token, as the infinities do.
  EXPECT_EQ(EncodeValue(std::nan(""))[0], 0x18);
  EXPECT_EQ(Hex(EncodeValue(0.1)), "19 CD CC CC 3D");
}

// The token says how the payload is read, and the declared type then takes the value if it fits.
// Widths may therefore differ in both directions, and an integer may be read into a floating type,
// though not the other way round.
TEST(PrimitiveSerializer, ReadsEveryFamilyIntoCompatibleDeclaredTypes) {
  // Token bytes read as another declared type than the one that wrote them.
  EXPECT_EQ(DecodeValue<int64_t>(Bytes("12 FB")), -5);                     // Int32_8 widened
  EXPECT_EQ(DecodeValue<int32_t>(Bytes("16 05")), 5);                      // Int64_8 narrowed
  EXPECT_EQ(DecodeValue<uint8_t>(Bytes("0C FF")), 255);                    // UInt64_8
  // The same byte FF is 255 after token 03 and -1 after 0D: the sign comes from the token, not
  // from int32_t.
  EXPECT_EQ(DecodeValue<int32_t>(Bytes("03 FF")), 255);                    // Byte, unsigned
  EXPECT_EQ(DecodeValue<int32_t>(Bytes("0D FF")), -1);                     // SByte, signed
  EXPECT_EQ(DecodeValue<uint32_t>(Bytes("05 FF")), 255u);                  // UInt16_8
  // 00 80 is hex 8000, the lowest value of a signed 16-bit number.
  EXPECT_EQ(DecodeValue<int16_t>(Bytes("0E 00 80")), -32768);              // Int16
  EXPECT_EQ(DecodeValue<uint64_t>(Bytes("06 FF FF FF FF")), 4294967295u);  // UInt32
  EXPECT_EQ(DecodeValue<double>(Bytes("17 00 00 C0 3F")), 1.5);            // Single
  EXPECT_EQ(DecodeValue<float>(Bytes("19 00 00 C0 3F")), 1.5f);            // Double_4
  EXPECT_EQ(DecodeValue<double>(Bytes("12 05")), 5.0);                     // integer to double
  // Infinity is passed on to float, while the finite 1e39 is refused in the next test.
  EXPECT_EQ(DecodeValue<float>(Bytes("18 00 00 00 00 00 00 F0 7F")), INFINITY);
}

// Refusals come in stages, each with its own message: a byte that is no token at all, a token of
// the wrong family, a payload that is cut short, and a value that was read but does not fit the
// declared type.
TEST(PrimitiveSerializer, RefusesTokensAndValuesTheDeclaredTypeCannotTake) {
  struct Case {
    std::string label;
    // Kept as a callable so that the exception arises inside ErrorOf and not while the table is
    // built.
    std::function<void()> read;
    std::string message;
  };
  // Token 55 is hex 37, one past the time span token 36. 11 2C 01 holds 300, which is over the 255
  // of uint8_t, and the eight-byte payload with 01 in its fifth place is 2^32, one past the 32-bit
  // range. In the cut string, 1C 00 01 announces 256 bytes from byte 3, where a single byte is
  // left. Bool and enum tokens are refused for integers even though their values could be seen as
  // numbers.
  const std::vector<Case> cases = {
      {"string into int", [] { DecodeValue<int32_t>(Bytes("1D 01 61")); },
       "No PrimitiveDeserializer for token String_8 available."},
      {"bool into int", [] { DecodeValue<int32_t>(Bytes("01")); },
       "No PrimitiveDeserializer for token Bool_true available."},
      {"int into bool", [] { DecodeValue<bool>(Bytes("12 01")); },
       "No PrimitiveDeserializer for token Int32_8 available."},
      {"float into int", [] { DecodeValue<int32_t>(Bytes("17 00 00 C0 3F")); },
       "No PrimitiveDeserializer for token Single available."},
      {"list into int", [] { DecodeValue<int32_t>(Bytes("25 00")); },
       "No PrimitiveDeserializer for token List_8 available."},
      {"enum into int", [] { DecodeValue<int32_t>(Bytes("31 01")); },
       "No PrimitiveDeserializer for token Enum_8 available."},
      {"date-time into time span",
       [] { DecodeValue<TimeSpan>(Bytes("1A 00 00 00 00 00 00 00 00")); },
       "No PrimitiveDeserializer for token DateTime available."},
      {"negative string length", [] { DecodeValue<std::string>(Bytes("1B FF FF FF FF")); },
       "No PrimitiveDeserializer for token String available."},
      {"unknown token", [] { DecodeValue<int32_t>(Bytes("00")); },
       "No GenericDeserializer for token Unknown available."},
      {"token 55", [] { DecodeValue<int32_t>(Bytes("37")); },
       "No GenericDeserializer for token 55 available."},
      {"end of input as token", [] { DecodeValue<int32_t>({}); },
       "No GenericDeserializer for token -1 available."},
      {"300 into uint8", [] { DecodeValue<uint8_t>(Bytes("11 2C 01")); },
       "Value 300 of token Int32_16 does not fit type unsigned char"},
      {"-1 into uint32", [] { DecodeValue<uint32_t>(Bytes("12 FF")); },
       "Value -1 of token Int32_8 does not fit type unsigned int"},
      {"2^32 into int32", [] { DecodeValue<int32_t>(Bytes("09 00 00 00 00 01 00 00 00")); },
       "does not fit type int"},
      {"1e39 into float", [] { DecodeValue<float>(Bytes("18 1D 4A 9C F4 87 82 07 48")); },
       "does not fit type float"},
      {"payload cut short", [] { DecodeValue<int32_t>(Bytes("10 01 02")); },
       "Input ends early: 4 bytes needed at byte 1, 2 left"},
      {"string cut short", [] { DecodeValue<std::string>(Bytes("1C 00 01 61")); },
       "Input ends early: 256 bytes needed at byte 3, 1 left"},
      {"forged 2 GB string", [] { DecodeValue<std::string>(Bytes("1B FF FF FF 7F 61")); },
       "Input ends early: 2147483647 bytes needed"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.read);
    // A substring is enough, so rows can leave out the parts of a message that do not matter to
    // them.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
  }
}

// Big needs more than 16 bits, which forces the widest enum token.
enum class Sparse : int32_t { One = 1, Big = 70000 };
// The one-byte underlying type sets the limit on reading: values above 255 are refused.
enum class Small : uint8_t { A = 1 };
// An unscoped enumeration without a fixed underlying type; its negative value checks the sign.
enum Plain { PlainA = -1 };

// The signed limits decide here as well: 127 is 31 7F, while 128 needs 30 80 00. -32768 still fits
// 16 bits. The underlying type plays no part in the token, so Small::A gives 31 01 and not the
// Byte token 03.
TEST(EnumSerializer, WritesTheValueAsSigned32BitInTheNarrowestToken) {
  EXPECT_EQ(Hex(EncodeValue(PlainA)), "31 FF");
  EXPECT_EQ(Hex(EncodeValue(static_cast<Sparse>(127))), "31 7F");
  EXPECT_EQ(Hex(EncodeValue(static_cast<Sparse>(128))), "30 80 00");
  EXPECT_EQ(Hex(EncodeValue(static_cast<Sparse>(-32768))), "30 00 80");
  // 70000 is hex 11170, written from the low byte up as 70 11 01 00.
  EXPECT_EQ(Hex(EncodeValue(Sparse::Big)), "2F 70 11 01 00");
  EXPECT_EQ(Hex(EncodeValue(Small::A)), "31 01");
}

// Reading does not compare the number with the declared enumerators: 12345 has none in Sparse and
// still comes back unchanged.
TEST(EnumSerializer, KeepsNumbersWithoutEnumeratorAndRefusesOtherTokens) {
  EXPECT_EQ(DecodeValue<Sparse>(EncodeValue(static_cast<Sparse>(12345))),
            static_cast<Sparse>(12345));
  // The 16-bit FF FF is extended with its sign to -1, not read as 65535.
  EXPECT_EQ(DecodeValue<Sparse>(Bytes("30 FF FF")), static_cast<Sparse>(-1));
  // Integer and enum tokens do not stand in for each other, even with the same payload 01.
  EXPECT_EQ(ErrorOf([] { DecodeValue<Sparse>(Bytes("12 01")); }),
            "No EnumDeserializer for token Int32_8 available.");
  // 00 01 is 256, one more than the uint8_t behind Small can hold.
  EXPECT_NE(ErrorOf([] { DecodeValue<Small>(Bytes("30 00 01")); }).find("does not fit"),
            std::string::npos);
}

// Kinds without an encoding are refused when a record lists them, at compile time.
static_assert(!GenericSerializer::CanSerialize<char>);
// Floating kinds stop at double; float and double have tokens of their own above.
static_assert(!GenericSerializer::CanSerialize<long double>);
// Being optional is not enough: a null string has token 1E, and optional strings pass, but an
// optional int32_t is refused.
static_assert(!GenericSerializer::CanSerialize<std::optional<int32_t>>);
// A container is accepted or refused by its element type, so the char refused above also rules out
// this vector.
static_assert(!GenericSerializer::CanSerialize<std::vector<char>>);
static_assert(GenericSerializer::CanSerialize<std::vector<std::optional<std::string>>>);
// The check goes down through nested containers: a map may be the value of another map.
static_assert(
    GenericSerializer::CanSerialize<OrderedMap<int32_t, OrderedMap<int32_t, std::string>>>);

}  // namespace
}  // namespace varnok::serialization::testing
