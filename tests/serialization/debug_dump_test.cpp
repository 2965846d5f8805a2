// The diagnostic dump: its lines and indentation, the tree it builds, and what it does on failure.
#include <gtest/gtest.h>

#include "bytes.h"
#include "support/log_capture.h"
#include "test_records.h"

namespace varnok::serialization::testing {
namespace {

// Dumps encoded records with Serializer::Debug and checks the returned text, the tree filled
// through the second argument, and what is left behind when the dump throws. One default-built
// record with 17 fields feeds the first two tests: Serialize turns it into bytes and Debug reads
// those bytes, so the expected text and nodes show the encoded values and not the members
// themselves. The last two tests use hand-written bytes to bring in token 0, a value cut short and
// a null root. Changing a default or adding a field here means changing the expected results of
// both earlier tests.
struct Everything : Record {
  bool flag = true;
  uint8_t byte = 200;
  int16_t shortValue = -300;
  // 2^32 is one more than 32 bits can hold, so the value needs the full UInt64 token.
  uint64_t big = 4294967296;
  float single = 0.5f;
  // 0.1 lies in single range and is written as a four-byte Double_4, so both tests expect
  // 0.10000000149011612, the nearest single, and not 0.1.
  double ratio = 0.1;
  std::optional<std::string> name = "Tower_01";
  std::optional<std::string> nothing;
  DateTime when{638'000'000'000'000'000};
  // 3723 seconds are 1 h 2 min 3 s; with one day and five ticks of 100 ns the text becomes
  // 1.01:02:03.0000005.
  TimeSpan span{TicksPerDay + TicksPerSecond * 3723 + 5};
  BoostKind kind = BoostKind::Offline;
  Array<uint8_t> bytes{7};
  std::vector<int32_t> list{1, -1};
  OrderedSet<std::string> seen{"a"};
  OrderedMap<std::string, SingleInt> lookup{{"k", SingleInt{}}};
  // A null pointer is still written as a field: it dumps as CustomClass_null and its node holds
  // nullptr.
  std::unique_ptr<SingleInt> missing;
  std::optional<std::vector<int32_t>> nullList;
  // The dump follows the order of this list, and its length is the FieldCount of 17.
  VK_RECORD(Everything, flag, byte, shortValue, big, single, ratio, name, nothing, when, span, kind,
            bytes, list, seen, lookup, missing, nullList)
};

TEST(DebugDump, WritesOneIndentedLinePerValue) {
  VKSerializedData tree;
  const std::string log = Serializer::Debug(Serializer::Serialize(Everything{}), tree);
  // The whole text is compared letter by letter, labels such as "Arary Index" included. Depth adds
  // two spaces: a field name stands at two, its value at four, and the fields of the record inside
  // the dictionary at eight.
  EXPECT_EQ(log,
            "CustomClass_8\n"
            "  FieldCount: 17\n"
            "  Name is: flag\n"
            "    Bool_true: true\n"
            "  Name is: byte\n"
            "    Byte: 200\n"
            "  Name is: shortValue\n"
            "    Int16: -300\n"
            "  Name is: big\n"
            "    UInt64: 4294967296\n"
            "  Name is: single\n"
            "    Single: 0.5\n"
            "  Name is: ratio\n"
            "    Double_4: 0.10000000149011612\n"
            "  Name is: name\n"
            "    String_8: Tower_01\n"
            "  Name is: nothing\n"
            "    String_null: (NULL)\n"
            "  Name is: when\n"
            "    DateTime: 2022-09-28 22:13:20.0000000\n"
            "  Name is: span\n"
            "    Timespan: 1.01:02:03.0000005\n"
            "  Name is: kind\n"
            "    Enum Value: 2\n"
            "  Name is: bytes\n"
            "    Array_8 Length: 1\n"
            "    Arary Index: 0\n"
            "      Byte: 7\n"
            "  Name is: list\n"
            "    List_8 Length: 2\n"
            "    List Index: 0\n"
            "      Int32_8: 1\n"
            "    List Index: 1\n"
            "      Int32_8: -1\n"
            "  Name is: seen\n"
            "    HashSet_8 Length: 1\n"
            "    List Index: 0\n"
            "      String_8: a\n"
            "  Name is: lookup\n"
            "    Dictionary_8 Length: 1\n"
            "    Key:\n"
            "      String_8: k\n"
            "    Value:\n"
            "      CustomClass_8\n"
            "        FieldCount: 1\n"
            "        Name is: a\n"
            "          Int32_8: 0\n"
            "  Name is: missing\n"
            "    CustomClass_null\n"
            "  Name is: nullList\n"
            "    List_null\n");
}

TEST(DebugDump, BuildsATreeOfTheSameValues) {
  VKSerializedData tree;
  Serializer::Debug(Serializer::Serialize(Everything{}), tree);
  EXPECT_EQ(tree.dataType, MetaDataType::GenericObject);
  ASSERT_EQ(tree.fields.size(), 17u);
  // The tree keeps the order of the record; a map sorted by name would start with big.
  EXPECT_EQ(tree.fields.begin()->first, "flag");

  struct Scalar {
    std::string field;
    MetaDataType type;
    VKSerializedData::Value value;
  };
  // Integers are widened to 64 bits in the node, unsigned ones as uint64_t and signed ones as
  // int64_t, while dataType keeps the narrower kind: byte 200 is Byte with uint64_t{200}. A null
  // string, record or list keeps its own dataType and holds nullptr.
  for (const auto& [field, type, value] : std::vector<Scalar>{
           {"flag", MetaDataType::Bool, true},
           {"byte", MetaDataType::Byte, uint64_t{200}},
           {"shortValue", MetaDataType::Short, int64_t{-300}},
           {"big", MetaDataType::UnsignedLong, uint64_t{4294967296}},
           {"single", MetaDataType::Float, 0.5f},
           {"ratio", MetaDataType::Double, 0.10000000149011612},
           {"name", MetaDataType::String, std::string("Tower_01")},
           {"nothing", MetaDataType::String, nullptr},
           {"when", MetaDataType::DateTime, DateTime{638'000'000'000'000'000}},
           {"span", MetaDataType::Timespan, TimeSpan{TicksPerDay + TicksPerSecond * 3723 + 5}},
           {"kind", MetaDataType::Enum, int64_t{2}},
           {"missing", MetaDataType::GenericObject, nullptr},
           {"nullList", MetaDataType::List, nullptr}}) {
    const VKSerializedData& node = tree.fields.at(field);
    EXPECT_EQ(node.dataType, type) << field;
    EXPECT_EQ(node.value, value) << field;
  }

  const auto& list = tree.fields.at("list");
  EXPECT_EQ(list.dataType, MetaDataType::List);
  // Ends the test before elements[1] is read if the list came out shorter.
  ASSERT_EQ(list.elements.size(), 2u);
  EXPECT_EQ(list.elements[1].dataType, MetaDataType::Integer);
  EXPECT_EQ(list.elements[1].value, VKSerializedData::Value(int64_t{-1}));
  EXPECT_EQ(tree.fields.at("bytes").dataType, MetaDataType::Array);
  EXPECT_EQ(tree.fields.at("seen").dataType, MetaDataType::Hashset);

  const auto& lookup = tree.fields.at("lookup");
  EXPECT_EQ(lookup.dataType, MetaDataType::Dictionary);
  ASSERT_EQ(lookup.entries.size(), 1u);
  // Keys and values are nodes of their own, so the nested record is reached through value.fields.
  EXPECT_EQ(lookup.entries[0].key.value, VKSerializedData::Value(std::string("k")));
  EXPECT_EQ(lookup.entries[0].value.dataType, MetaDataType::GenericObject);
  EXPECT_EQ(lookup.entries[0].value.fields.at("a").value, VKSerializedData::Value(int64_t{0}));
}

// Token 0 takes up one byte and no payload, so reading goes on at 01 61, the name a. The message
// that Deserialize throws for such a token in a declared field becomes a line of the dump.
TEST(DebugDump, NotesTokensOfNoKindAndCarriesOn) {
  VKSerializedData tree;
  // Field "z" holds token 0, then field "a" follows.
  const std::string log = Serializer::Debug(Bytes("2D 02 01 7A 00 01 61 12 05"), tree);
  EXPECT_EQ(log,
            "CustomClass_8\n"
            "  FieldCount: 2\n"
            "  Name is: z\n"
            "    No GenericDeserializer for token Unknown available.\n"
            "  Name is: a\n"
            "    Int32_8: 5\n");
  EXPECT_EQ(tree.fields.at("z").dataType, MetaDataType::Unknown);
}

TEST(DebugDump, LogsWhatItGatheredAndPassesTheErrorOn) {
  varnok::testing::LogCapture capture;
  VKSerializedData tree;
  // A marker: a successful dump of a record sets GenericObject, so finding Enum afterwards shows
  // that the tree was not touched.
  tree.dataType = MetaDataType::Enum;
  // Field a is complete. Field b has token 10 at byte 8, which needs four bytes from byte 9, but
  // just 01 is there.
  EXPECT_EQ(ErrorOf([&] { Serializer::Debug(Bytes("2D 02 01 61 12 05 01 62 10 01"), tree); }),
            "Input ends early: 4 bytes needed at byte 9, 1 left");
  // The logged text stops after the name of b, since its value could not be read.
  EXPECT_TRUE(
      capture.Contains("[Serializer] CustomClass_8\n  FieldCount: 2\n  Name is: a\n"
                       "    Int32_8: 5\n  Name is: b\n"));
  EXPECT_EQ(tree.dataType, MetaDataType::Enum) << "a failed dump leaves the tree alone";
  // A null record is accepted as a field value but not as the root.
  EXPECT_EQ(ErrorOf([&] { Serializer::Debug(Bytes("2E"), tree); }),
            "Start Token is not Custom but: CustomClass_null");
}

}  // namespace
}  // namespace varnok::serialization::testing
