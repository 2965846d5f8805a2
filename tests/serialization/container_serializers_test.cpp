// Arrays, lists, dictionaries and hash sets: golden bytes, null versus empty, size prefixes,
// element conversion and the insertion order that makes a read-back write the same bytes.
#include <gtest/gtest.h>

#include <functional>

#include "bytes.h"

namespace varnok::serialization::testing {
namespace {

// The values need different widths on the wire: -1 fits one byte (31 FF), while 300 = 0x012C takes
// two, low byte first (30 2C 01).
enum class BoostType : int32_t { Income = 0, Speed = -1, Offline = 300 };

// In each row the first byte is the token, which also fixes the width of the count behind it. Null
// is a token alone, so it stays distinct from an empty container, which has a token and a count of
// 00.
TEST(ContainerSerializers, GoldenBytes) {
  struct Case {
    std::string label;
    std::vector<uint8_t> written;
    std::string expected;
  };
  // The list {1, 2} shows the layout: 25 is the token, 02 the count, then 12 01 and 12 02, each
  // element with its own token. Dictionaries write key and value in turn, and their count is of
  // pairs, not of values.
  const std::vector<Case> cases = {
      {"byte array {1, 2}: two bytes per element", EncodeValue(Array<uint8_t>{1, 2}),
       "21 02 03 01 03 02"},
      {"empty array", EncodeValue(Array<int32_t>{}), "21 00"},
      {"null array", EncodeValue(std::optional<Array<int32_t>>()), "22"},
      {"list {1, 2}", EncodeValue(std::vector<int32_t>{1, 2}), "25 02 12 01 12 02"},
      {"empty list", EncodeValue(std::vector<int32_t>{}), "25 00"},
      {"null list", EncodeValue(std::optional<std::vector<int32_t>>()), "26"},
      {"list of null, empty and short strings",
       EncodeValue(std::vector<std::optional<std::string>>{std::nullopt, "", "a"}),
       "25 03 1E 1D 00 1D 01 61"},
      {"list of lists", EncodeValue(std::vector<std::vector<bool>>{{true}, {}}),
       "25 02 25 01 01 25 00"},
      {"dictionary in insertion order, not sorted",
       EncodeValue(OrderedMap<std::string, int32_t>{{"b", 2}, {"a", 1}}),
       "29 02 1D 01 62 12 02 1D 01 61 12 01"},
      {"empty dictionary", EncodeValue(OrderedMap<std::string, int32_t>{}), "29 00"},
      {"null dictionary", EncodeValue(std::optional<OrderedMap<std::string, int32_t>>()), "2A"},
      {"dictionary keyed by an enumeration",
       EncodeValue(OrderedMap<BoostType, int32_t>{{BoostType::Speed, 5}, {BoostType::Offline, 1}}),
       "29 02 31 FF 12 05 30 2C 01 12 01"},
      {"nested dictionary of crew slots",
       EncodeValue(OrderedMap<int32_t, OrderedMap<int32_t, std::string>>{{0, {{1, "c"}}}}),
       "29 01 12 00 29 01 12 01 1D 01 63"},
      {"hash set", EncodeValue(OrderedSet<std::string>{"y", "x"}), "34 02 1D 01 79 1D 01 78"},
      {"empty hash set", EncodeValue(OrderedSet<int32_t>{}), "34 00"},
      {"null hash set", EncodeValue(std::optional<OrderedSet<int32_t>>()), "35"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.written), c.expected) << c.label;
}

// The count takes the narrowest of three widths, and the token changes with it: 25 for one byte,
// 24 for two and 23 for four.
TEST(ContainerSerializers, CountsFollowTheSizeRule) {
  struct Case {
    size_t count;
    std::string prefix;
  };
  // 255 is the largest count one byte holds and 65536 the smallest that two bytes cannot. 300 =
  // 0x012C shows the byte order, low byte first.
  for (const auto& [count, prefix] : std::vector<Case>{
           {255, "25 FF"}, {256, "24 00 01"}, {300, "24 2C 01"}, {65536, "23 00 00 01 00"}}) {
    // A bool is a single byte, the token itself being the value, so the expected size is prefix
    // plus count: 3 + 300 = 303 bytes for 300 elements.
    const std::vector<bool> list(count, true);
    const auto bytes = EncodeValue(list);
    const auto prefixBytes = Bytes(prefix);
    // Must stop the test on failure, since the next check takes an iterator range that would run
    // past a shorter vector.
    ASSERT_EQ(bytes.size(), prefixBytes.size() + count) << count;
    EXPECT_EQ(Hex({bytes.begin(), bytes.begin() + prefixBytes.size()}), prefix) << count;
    EXPECT_EQ(DecodeValue<std::vector<bool>>(bytes), list) << count;
  }
}

TEST(ContainerSerializers, HashSetAndListWithTheSameElementsDifferOnlyInTheToken) {
  const auto set = EncodeValue(OrderedSet<int64_t>{3, 1000, -2});
  const auto list = EncodeValue(std::vector<int64_t>{3, 1000, -2});
  EXPECT_EQ(set[0], 0x34);
  EXPECT_EQ(list[0], 0x25);
  // Comparing from byte 1 leaves out the token but covers the count and the elements with their
  // order.
  EXPECT_EQ(std::vector<uint8_t>(set.begin() + 1, set.end()),
            std::vector<uint8_t>(list.begin() + 1, list.end()));
}

TEST(ContainerSerializers, ReadsBackWhatItWroteInTheSameOrder) {
  OrderedMap<std::string, OrderedSet<int32_t>> map;
  // Neither the keys nor these elements are in ascending order, so a container that sorted them
  // would fail the comparisons of keys and bytes below.
  map["zeta"] = {9, 1, 5};
  map["alpha"] = {};
  map["mid"] = {-1};
  const auto bytes = EncodeValue(map);
  const auto read = DecodeValue<OrderedMap<std::string, OrderedSet<int32_t>>>(bytes);
  EXPECT_EQ(read, map);
  std::vector<std::string> keys;
  for (const auto& [key, value] : read) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  // Equal maps alone would not show that the order of the nested sets survived; equal bytes do.
  EXPECT_EQ(EncodeValue(read), bytes);

  // 1e39 is above the largest float, about 3.4e38, so it would be lost if a double were narrowed
  // on the way.
  const Array<double> doubles{0.5, 1e39, -3.25};
  EXPECT_EQ(DecodeValue<Array<double>>(EncodeValue(doubles)), doubles);
  const std::optional<std::vector<int32_t>> null;
  EXPECT_EQ(DecodeValue<std::optional<std::vector<int32_t>>>(EncodeValue(null)), null);
  // Holds a vector with no elements, unlike `null`, which holds no vector; each must come back as
  // itself and not as the other.
  const std::optional<std::vector<int32_t>> empty(std::in_place);
  EXPECT_EQ(DecodeValue<std::optional<std::vector<int32_t>>>(EncodeValue(empty)), empty);
}

// In the first input, 00 00 00 80 is 0x80000000 with the low byte first, or -2147483648 as a
// signed 32-bit number. Widening must keep the sign and not give 2147483648.
TEST(ContainerSerializers, ConvertsElementsToTheDeclaredType) {
  // Signed 32-bit elements into a list of signed 64-bit numbers, and keys likewise.
  EXPECT_EQ(DecodeValue<std::vector<int64_t>>(Bytes("25 02 12 01 10 00 00 00 80")),
            (std::vector<int64_t>{1, -2147483648LL}));
  // Key and value convert independently: 12 07 becomes the 64-bit key 7, and the integer 12 02
  // becomes the double 2.0.
  EXPECT_EQ((DecodeValue<OrderedMap<int64_t, double>>(Bytes("29 01 12 07 12 02"))),
            (OrderedMap<int64_t, double>{{7, 2.0}}));
}

// The count of 3 is the number of elements on the wire, not of distinct ones. The second 1 is read
// and dropped, whereas a repeated dictionary key is an error.
TEST(ContainerSerializers, AddsARepeatedSetElementOnce) {
  EXPECT_EQ(DecodeValue<OrderedSet<int32_t>>(Bytes("34 03 12 01 12 02 12 01")),
            (OrderedSet<int32_t>{1, 2}));
}

// A peer may write null where this side holds the value directly; the value reads as its empty
// default, and writing it back gives the empty form, never null.
TEST(ContainerSerializers, NullIntoAValueHeldDirectlyReadsAsEmpty) {
  struct Case {
    std::string label;
    std::function<std::string()> readAndWriteBack;
    std::string written;
  };
  // T appears in no parameter and so cannot be deduced, which is why the rows name it through
  // `operator()<...>`.
  const auto roundTrip = []<class T>(const std::string& hex) {
    return Hex(EncodeValue(DecodeValue<T>(Bytes(hex))));
  };
  using Map = OrderedMap<std::string, int32_t>;
  // In the nested rows the null inside changes and its neighbours do not: of 25 02 26 25 00, the
  // 26 becomes 25 00 while the count stays 2. The output is therefore longer than the input.
  const std::vector<Case> cases = {
      {"array", [&] { return roundTrip.operator()<Array<int32_t>>("22"); }, "21 00"},
      {"list", [&] { return roundTrip.operator()<std::vector<int32_t>>("26"); }, "25 00"},
      {"dictionary", [&] { return roundTrip.operator()<Map>("2A"); }, "29 00"},
      {"hash set", [&] { return roundTrip.operator()<OrderedSet<int32_t>>("35"); }, "34 00"},
      {"string", [&] { return roundTrip.operator()<std::string>("1E"); }, "1D 00"},
      {"string element of a set",
       [&] { return roundTrip.operator()<OrderedSet<std::string>>("34 02 1E 1D 01 61"); },
       "34 02 1D 00 1D 01 61"},
      {"list inside a list",
       [&] { return roundTrip.operator()<std::vector<std::vector<int32_t>>>("25 02 26 25 00"); },
       "25 02 25 00 25 00"},
      {"dictionary value", [&] {
         return roundTrip.operator()<OrderedMap<int32_t, std::vector<int32_t>>>("29 01 12 07 26");
       },
       "29 01 12 07 25 00"},
  };
  for (const auto& c : cases) {
    // Declared outside the macro because a variable declared inside its statement would be out of
    // scope for the comparison.
    std::string written;
    ASSERT_NO_THROW(written = c.readAndWriteBack()) << c.label;
    EXPECT_EQ(written, c.written) << c.label;
  }
}

TEST(ContainerSerializers, RefusesMalformedContainers) {
  struct Case {
    std::string label;
    std::function<void()> read;
    std::string message;
  };
  using Map = OrderedMap<std::string, int32_t>;
  // A four-byte count is signed, so FF FF FF FF is -1 and is refused with the same message as a
  // wrong token. Forged counts are checked against the bytes left before elements are read: 23 and
  // its count fill bytes 0 to 4, leaving 2. Three dictionary entries need at least 6 bytes, a
  // token for each key and value, so 4 are too few. The duplicate key is reported at byte 12,
  // after the second entry's value.
  const std::vector<Case> cases = {
      {"negative array count", [] { DecodeValue<Array<int32_t>>(Bytes("1F FF FF FF FF")); },
       "No ArrayDeserializer for token Array_32 available."},
      {"negative list count", [] { DecodeValue<std::vector<int32_t>>(Bytes("23 FF FF FF FF")); },
       "No ListDeserializer for token List_32 available."},
      {"negative dictionary count", [] { DecodeValue<Map>(Bytes("27 00 00 00 80")); },
       "No DictionaryDeserializer for token Dictionary_32 available."},
      {"negative hash set count", [] { DecodeValue<OrderedSet<int32_t>>(Bytes("32 FF FF FF FF")); },
       "No HashSetDeserializer for token HashSet_32 available."},
      {"list token where an array is declared", [] { DecodeValue<Array<int32_t>>(Bytes("25 00")); },
       "No ArrayDeserializer for token List_8 available."},
      {"array token where a list is declared",
       [] { DecodeValue<std::vector<int32_t>>(Bytes("21 00")); },
       "No ListDeserializer for token Array_8 available."},
      {"set token where a dictionary is declared", [] { DecodeValue<Map>(Bytes("34 00")); },
       "No DictionaryDeserializer for token HashSet_8 available."},
      {"record token where a set is declared",
       [] { DecodeValue<OrderedSet<int32_t>>(Bytes("2D 00")); },
       "No HashSetDeserializer for token CustomClass_8 available."},
      {"duplicate dictionary key",
       [] { DecodeValue<Map>(Bytes("29 02 1D 01 61 12 01 1D 01 61 12 02")); },
       "Duplicate dictionary key before byte 12"},
      {"forged list count",
       [] { DecodeValue<std::vector<int32_t>>(Bytes("23 FF FF FF 7F 12 01")); },
       "Count 2147483647 at byte 5 exceeds the 2 bytes left"},
      {"forged dictionary count", [] { DecodeValue<Map>(Bytes("28 03 00 1D 00 12 00")); },
       "Count 3 at byte 3 exceeds the 4 bytes left"},
      {"elements missing", [] { DecodeValue<std::vector<int32_t>>(Bytes("25 03 12 01 12")); },
       "Input ends early"},
      {"element of the wrong kind", [] { DecodeValue<std::vector<int32_t>>(Bytes("25 01 1D 00")); },
       "No PrimitiveDeserializer for token String_8 available."},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.read);
    // Searches for a part of the message because some rows leave out the position. A read that
    // throws nothing yields "", which fails too, since no expected message is empty.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
  }
}

}  // namespace
}  // namespace varnok::serialization::testing
