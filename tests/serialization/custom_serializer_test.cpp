// Records: golden bytes, member order across a class hierarchy, reading by name with unknown
// fields skipped and missing ones at their defaults, polymorphic fields and roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "bytes.h"
#include "test_records.h"

namespace varnok::serialization::testing {
namespace {

// Gives the names as they are written, so a member renamed in its record appears under the new
// name, in the order its field takes in the output.
std::vector<std::string> WireNames(const RecordType& type) {
  std::vector<std::string> names;
  for (const auto& member : type.GetSerializableMembers()) names.emplace_back(member.name);
  return names;
}

TEST(CustomSerializer, WritesTheSixByteRecord) {
  SingleInt record;
  record.a = 5;
  // CustomClass_8, one field, name length 1, "a", Int32_8, 5.
  EXPECT_EQ(Hex(Serializer::Serialize(record)), "2D 01 01 61 12 05");
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(Bytes("2D 01 01 61 12 05")).a, 5);
}

TEST(CustomSerializer, WritesAMessageOfAFieldlessDerivedClassThroughItsBase) {
  PingMessage ping;
  ping.type = "ping";
  ping.subType = "ping";
  // 1 fits one byte and is written 0C 01; the 300 in the next test needs two and becomes 0B 2C 01.
  ping.msgId = 1;
  const BaseMessage& asBase = ping;
  // Three fields: "type" and "subType" as 8-bit-length strings, "msgId" as UInt64_8.
  EXPECT_EQ(Hex(Serializer::Serialize(asBase)),
            "2D 03 04 74 79 70 65 1D 04 70 69 6E 67 07 73 75 62 54 79 70 65 1D 04 70 69 6E 67 "
            "05 6D 73 67 49 64 0C 01");
}

// A record's own fields come first and those of its furthest base last, which is why "type",
// "subType" and "msgId" end both message lists.
TEST(CustomSerializer, OrdersDerivedFieldsBeforeBaseFieldsInDeclarationOrder) {
  EXPECT_EQ(
      WireNames(UpgradeMessage::StaticRecordType()),
      (std::vector<std::string>{"level", "isClaimed", "authToken", "type", "subType", "msgId"}));
  EXPECT_EQ(WireNames(Towers::StaticRecordType()), (std::vector<std::string>{"towerLookup", "v"}));
  EXPECT_EQ(WireNames(PingMessage::StaticRecordType()),
            (std::vector<std::string>{"type", "subType", "msgId"}));

  // The strings left unset are still written, each as its name and the null token 1E, so the field
  // count is 6. The bool takes no payload: 01 after "isClaimed" is both token and value.
  UpgradeMessage message;
  message.level = 3;
  message.claimed = true;
  message.msgId = 300;
  EXPECT_EQ(
      Hex(Serializer::Serialize(message)),
      "2D 06 05 6C 65 76 65 6C 12 03 09 69 73 43 6C 61 69 6D 65 64 01 09 61 75 74 68 54 6F 6B "
      "65 6E 1E 04 74 79 70 65 1E 07 73 75 62 54 79 70 65 1E 05 6D 73 67 49 64 0B 2C 01");
}

TEST(CustomSerializer, DescribesTheHierarchyAtRunTime) {
  const RecordType& upgrade = UpgradeMessage::StaticRecordType();
  EXPECT_EQ(upgrade.FullName(), "varnok::serialization::testing::UpgradeMessage");
  // Compares addresses: a class has one descriptor object, so identity stands for equality here
  // and in the later checks on GetRecordType.
  EXPECT_EQ(upgrade.Base(), &AuthenticatedMessage::StaticRecordType());
  EXPECT_EQ(BaseMessage::StaticRecordType().Base(), nullptr);
  EXPECT_TRUE(upgrade.DerivesFrom(BaseMessage::StaticRecordType()));
  // A type counts as deriving from itself, so code that asks for "this class or a subclass" needs
  // no separate test for equality.
  EXPECT_TRUE(upgrade.DerivesFrom(upgrade));
  EXPECT_FALSE(BaseMessage::StaticRecordType().DerivesFrom(upgrade));
  EXPECT_FALSE(upgrade.DerivesFrom(TransactionBase::StaticRecordType()));
  EXPECT_TRUE(TransactionBase::StaticRecordType().IsAbstract());
  EXPECT_FALSE(UpgradeTransaction::StaticRecordType().IsAbstract());
  // The result points into the member list itself; "isClaimed" is at index 1, behind "level".
  EXPECT_EQ(upgrade.FindMember("isClaimed"), &upgrade.GetSerializableMembers()[1]);
  EXPECT_EQ(upgrade.FindMember("claimed"), nullptr);
  EXPECT_EQ(upgrade.FindMember("Level"), nullptr);
}

TEST(CustomSerializer, LeavesMissingFieldsAtTheirDefaultsAndReadsAlternateNames) {
  // Only "isClaimed" and "msgId" are present; "level" keeps its default of 7.
  const auto read = Serializer::Deserialize<UpgradeMessage>(
      Bytes("2D 02 09 69 73 43 6C 61 69 6D 65 64 01 05 6D 73 67 49 64 0C 09"));
  EXPECT_EQ(read.level, 7);
  EXPECT_TRUE(read.claimed);
  EXPECT_EQ(read.msgId, 9u);
  EXPECT_EQ(read.type, std::nullopt);
  // The C++ name is not a wire name, and lookup is case-sensitive.
  const auto other = Serializer::Deserialize<UpgradeMessage>(
      Bytes("2D 02 07 63 6C 61 69 6D 65 64 01 05 4C 65 76 65 6C 12 01"));
  // Both fields of the input go unmatched, so their values (01 and 12 01) are skipped and the
  // members keep what the constructor gave them.
  EXPECT_FALSE(other.claimed);
  EXPECT_EQ(other.level, 7);
}

TEST(CustomSerializer, TheLaterOfTwoFieldsWithOneNameWins) {
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(Bytes("2D 02 01 61 12 01 01 61 12 02")).a, 2);
  // A repeated container field is replaced, not appended to.
  const auto floor = Serializer::Deserialize<Floor>(
      Bytes("2D 02 0B 62 6F 75 67 68 74 53 68 69 70 73 25 02 12 01 12 02 "
            "0B 62 6F 75 67 68 74 53 68 69 70 73 25 01 12 03"));
  // The first list was {1, 2}; appending would have given {1, 2, 3}.
  EXPECT_EQ(floor.boughtShips, (std::vector<int32_t>{3}));
}

// Wire names whose heads (length byte and name) are 2, 4, 8, 16, 17, 32 and 41 bytes long: each
// way of comparing a field's name with the expected one is taken.
struct NamesOfManyLengths : Record {
  // The default of 0 matters: the tests write 1 to 7, so a 0 read back means that the field was
  // skipped.
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  VK_RECORD(NamesOfManyLengths, VK_AS(a, "x"), VK_AS(b, "abc"), VK_AS(c, "abcdefg"),
            VK_AS(d, "abcdefghijklmno"), VK_AS(e, "abcdefghijklmnop"),
            VK_AS(f, "abcdefghijklmnopqrstuvwxyz01234"),
            VK_AS(g, "abcdefghijklmnopqrstuvwxyz0123456789ABCD"))
};

// A root record of int32 fields, each written as token Int32_8.
std::vector<uint8_t> IntFields(const std::vector<std::pair<std::string, int8_t>>& fields) {
  // The field count and each name length go into one byte, so the helper holds only for up to 255
  // fields and names of up to 255 bytes.
  std::vector<uint8_t> bytes{0x2D, static_cast<uint8_t>(fields.size())};
  for (const auto& [name, value] : fields) {
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0x12);
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

// Lists the members in declaration order, the same order as GetSerializableMembers, so index i
// here belongs to field i of the input.
std::vector<int32_t> ValuesOf(const NamesOfManyLengths& r) {
  return {r.a, r.b, r.c, r.d, r.e, r.f, r.g};
}

TEST(CustomSerializer, FindsFieldsByTheirWholeNameInAnyOrder) {
  std::vector<std::pair<std::string, int8_t>> fields;
  for (const auto& member : NamesOfManyLengths::StaticRecordType().GetSerializableMembers()) {
    // The size is taken before the element is added, so the values run from 1 for the first field
    // to 7 for the last.
    fields.emplace_back(member.name, static_cast<int8_t>(fields.size() + 1));
  }
  const std::vector<int32_t> all = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(ValuesOf(Serializer::Deserialize<NamesOfManyLengths>(IntFields(fields))), all);
  // Each value moves with its name, so the result must not change although no field but the middle
  // one is at its declared position.
  auto reversed = fields;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(ValuesOf(Serializer::Deserialize<NamesOfManyLengths>(IntFields(reversed))), all);

  // A name that differs from the expected one in any single byte, or by one more byte, is
  // another field, which is skipped.
  for (size_t field = 0; field < fields.size(); ++field) {
    const std::string name = fields[field].first;
    // One byte longer than the expected name but equal to it up to there, so a match on the prefix
    // alone would be caught.
    std::vector<std::string> others = {name + "!"};
    for (size_t at = 0; at < name.size(); ++at) {
      others.push_back(name);
      // Changes one bit of one byte, turning "abc" into "Abc", "aBc" and "abC" in turn. The length
      // stays the same, and as the seven names all differ in length, no variant can equal another
      // field's name.
      others.back()[at] ^= 0x20;
    }
    for (const auto& other : others) {
      auto changed = fields;
      changed[field].first = other;
      auto expected = all;
      // The other six values must still arrive, which shows that skipping the renamed field left
      // the reader at the start of the next one.
      expected[field] = 0;
      EXPECT_EQ(ValuesOf(Serializer::Deserialize<NamesOfManyLengths>(IntFields(changed))), expected)
          << "field name " << other;
    }
  }
  // Input that ends inside the expected name is refused like any other short input.
  auto cut = IntFields(fields);
  // Adds up to 18 bytes: token and count (2), field "x" (1 + 1 + 2), field "abc" (1 + 3 + 2), then
  // the length byte of "abcdefg" and 5 of its 7 letters. The name starts at byte 13, hence 7
  // needed and 5 left.
  cut.resize(2 + 1 + 1 + 2 + 1 + 3 + 2 + 1 + 5);
  EXPECT_EQ(ErrorOf([&] { Serializer::Deserialize<NamesOfManyLengths>(cut); }),
            "Input ends early: 7 bytes needed at byte 13, 5 left");
}

// A later version of UpgradeMessage with fields of every kind that the current one lacks.
struct UpgradeMessageV2 : Record {
  OrderedMap<std::string, Floor> newMap;
  int32_t level = 0;
  std::vector<SingleInt> newList;
  OrderedSet<std::string> newSet;
  Tower newRecord;
  std::unique_ptr<SingleInt> newNull;
  Array<uint8_t> newArray;
  BoostKind newEnum = BoostKind::Offline;
  DateTime newDate{5};
  TimeSpan newSpan{-5};
  double newDouble = 1e300;
  std::optional<std::string> authToken;
  std::optional<std::string> newString;
  std::optional<std::vector<int32_t>> newNullList;
  // UpgradeMessage shares just "level" and "authToken" with this record. Both stand behind new
  // fields, so a skip that ended at the wrong byte would spoil them.
  VK_RECORD(UpgradeMessageV2, newMap, level, newList, newSet, newRecord, newNull, newArray, newEnum,
            newDate, newSpan, newDouble, authToken, newString, newNullList)
};

TEST(CustomSerializer, SkipsFieldsTheTypeLacksAndWritesBackOnlyItsOwn) {
  UpgradeMessageV2 newer;
  // The index operators create the floor and the inner dictionary on the way, which puts several
  // levels of nesting into a field that will be skipped.
  newer.newMap["x"].assignedCrewLookup[1][2] = "crew";
  newer.level = 42;
  newer.newList.resize(3);
  newer.newSet = {"a", "b"};
  // The tower is copied out before the temporary that owns it is destroyed at the end of the
  // statement.
  newer.newRecord = MakeTowers(1, 3, 1).towerLookup.begin()->second;
  newer.newArray = {1, 2, 3};
  newer.authToken = "secret";
  // 300 characters are more than a one-byte length can express, so the skipped string has a wider
  // length prefix than the others.
  newer.newString = std::string(300, 's');
  const auto bytes = Serializer::Serialize(newer);

  const auto read = Serializer::Deserialize<UpgradeMessage>(bytes);
  EXPECT_EQ(read.level, 42);
  EXPECT_EQ(read.authToken, "secret");
  EXPECT_FALSE(read.claimed);

  UpgradeMessage expected;
  expected.level = 42;
  expected.authToken = "secret";
  // Comparing whole outputs also covers the members not checked above and shows that nothing of
  // the skipped fields is kept.
  EXPECT_EQ(Serializer::Serialize(read), Serializer::Serialize(expected));
}

TEST(CustomSerializer, PassesOverAnUnknownTokenInASkippedField) {
  // Field "z" holds token 0, which carries nothing; the next field follows directly.
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(Bytes("2D 02 01 7A 00 01 61 12 05")).a, 5);
  // FF is passed over in the same way: one byte is consumed, and 01 61 12 05 is then read as field
  // "a".
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(Bytes("2D 02 01 7A FF 01 61 12 05")).a, 5);
}

TEST(CustomSerializer, WritesBackTheSameBytesAfterARead) {
  const auto bytes = Serializer::Serialize(MakeTowers(3, 12, 7));
  const auto read = Serializer::Deserialize<Towers>(bytes);
  EXPECT_EQ(read.towerLookup.size(), 3u);
  EXPECT_EQ(read.towerLookup.at("Tower_2").floorLookup.at(5).assignedCrewLookup.at(0).at(0),
            "crew-12");
  // Floor 5 exists too, as the lookup above shows, yet 12 comes first. The order is that of the
  // input and not sorted, and the byte comparison below depends on it.
  EXPECT_EQ(read.towerLookup.begin()->second.floorLookup.begin()->first, 12);
  EXPECT_EQ(read.v.token, "token-7");
  EXPECT_EQ(Serializer::Serialize(read), bytes);
}

// Writing into a buffer that held a larger, a smaller or no earlier write gives exactly the bytes
// of a fresh write: nothing of the old content survives past the new end.
TEST(CustomSerializer, WritingIntoAUsedBufferGivesTheBytesOfAFreshWrite) {
  const Towers small = MakeTowers(1, 2, 3);
  const Towers large = MakeTowers(3, 20, 4);
  std::vector<uint8_t> buffer;
  // Starts with an empty buffer, then grows, shrinks, grows again and finally repeats the same
  // size.
  for (const Towers* towers : {&small, &large, &small, &large, &large}) {
    Serializer::SerializeInto(*towers, buffer);
    EXPECT_EQ(buffer, Serializer::Serialize(*towers));
  }
  // The fill is not zero, so a byte that the write counts as its own but never sets would show up
  // in the comparison.
  std::vector<uint8_t> garbage(100'000, 0xAB);
  Serializer::SerializeInto(small, garbage);
  EXPECT_EQ(garbage, Serializer::Serialize(small));
}

struct Nested : Record {
  SingleInt inner;
  std::optional<SingleInt> maybe;
  VK_RECORD(Nested, inner, maybe)
};

TEST(CustomSerializer, RecordsByValueAreNeverWrittenNullAndOptionalOnesMayBe) {
  Nested nested;
  nested.inner.a = 1;
  // The unset `maybe` is present as its name and the null token 2E, while `inner` is written in
  // full with its own token and count.
  EXPECT_EQ(Hex(Serializer::Serialize(nested)),
            "2D 02 05 69 6E 6E 65 72 2D 01 01 61 12 01 05 6D 61 79 62 65 2E");
  nested.maybe.emplace().a = 2;
  const auto read = Serializer::Deserialize<Nested>(Serializer::Serialize(nested));
  ASSERT_TRUE(read.maybe.has_value());
  EXPECT_EQ(read.maybe->a, 2);
  // A peer's null for the record held by value reads as a default record.
  nested.inner.a = 0;
  // Brings `nested` back to its default state, since the input below has no "maybe" field and
  // gives null for "inner".
  nested.maybe.reset();
  const auto fromNull = Serializer::Deserialize<Nested>(Bytes("2D 01 05 69 6E 6E 65 72 2E"));
  EXPECT_EQ(Serializer::Serialize(fromNull), Serializer::Serialize(nested));
}

struct MessageHolder : Record {
  std::unique_ptr<BaseMessage> single;
  std::vector<std::shared_ptr<BaseMessage>> many;
  VK_RECORD(MessageHolder, single, many)
};

TEST(CustomSerializer, WritesTheActualClassAndReadsTheDeclaredOne) {
  MessageHolder holder;
  auto upgrade = std::make_unique<UpgradeMessage>();
  upgrade->level = 3;
  upgrade->type = "t";
  holder.single = std::move(upgrade);
  // The null in the middle must keep its place, or the checks by index after the read would look
  // at the wrong elements.
  holder.many = {std::make_shared<BaseMessage>(), nullptr, std::make_shared<PingMessage>()};
  holder.many[0]->msgId = 77;
  const auto bytes = Serializer::Serialize(holder);

  // The derived class's six fields are on the wire...
  VKSerializedData tree;
  Serializer::Debug(bytes, tree);
  EXPECT_EQ(tree.fields.at("single").fields.size(), 6u);
  // The tree holds the 32-bit level as int64_t; std::get would throw if the variant held another
  // type.
  EXPECT_EQ(std::get<int64_t>(tree.fields.at("single").fields.at("level").value), 3);

  // ...but reading builds the declared base class and skips what it lacks.
  const auto read = Serializer::Deserialize<MessageHolder>(bytes);
  ASSERT_NE(read.single, nullptr);
  // typeid gives the class of the actual object only for an expression of polymorphic class type,
  // so the test needs a reference; the pointer would give just its own type.
  const BaseMessage& single = *read.single;
  EXPECT_EQ(typeid(single), typeid(BaseMessage));
  EXPECT_EQ(read.single->type, "t");
  ASSERT_EQ(read.many.size(), 3u);
  EXPECT_EQ(read.many[0]->msgId, 77u);
  EXPECT_EQ(read.many[1], nullptr);
  const BaseMessage& third = *read.many[2];
  // The element was written from a PingMessage, but the bytes carry field names and no class name,
  // so the reader has only the declared class to go by.
  EXPECT_EQ(typeid(third), typeid(BaseMessage));
}

TEST(CustomSerializer, ReadsARootOfATypeChosenAtRunTime) {
  // The two-step decode of messages: the base fields first, then the class they name.
  UpgradeMessage message;
  message.type = "floor";
  message.level = 12;
  const auto bytes = Serializer::Serialize(message);
  // The derived fields come first in the bytes, so this read has to skip "level", "isClaimed" and
  // "authToken" before it reaches "type".
  const auto header = Serializer::Deserialize<BaseMessage>(bytes);
  EXPECT_EQ(header.type, "floor");

  const std::map<std::string, const RecordType*> registry = {
      {"floor", &UpgradeMessage::StaticRecordType()}, {"ping", &PingMessage::StaticRecordType()}};
  // The argument picks the class to build and the template parameter the type of the returned
  // pointer. `at` throws std::out_of_range for a name that is not registered.
  const auto decoded = Serializer::Deserialize<BaseMessage>(*registry.at(*header.type), bytes);
  const BaseMessage& decodedMessage = *decoded;
  // Has to stop the test on a mismatch, because the static_cast below is valid only if the object
  // really is an UpgradeMessage.
  ASSERT_EQ(typeid(decodedMessage), typeid(UpgradeMessage));
  EXPECT_EQ(static_cast<const UpgradeMessage&>(decodedMessage).level, 12);

  const auto untyped = Serializer::Deserialize(UpgradeMessage::StaticRecordType(), bytes);
  EXPECT_EQ(&untyped->GetRecordType(), &UpgradeMessage::StaticRecordType());

  // The bytes do hold an UpgradeMessage, but the check compares the two types: PingMessage and
  // UpgradeMessage are separate branches below BaseMessage, so the result could not be returned as
  // the requested type.
  EXPECT_EQ(ErrorOf([&] {
              Serializer::Deserialize<UpgradeMessage>(PingMessage::StaticRecordType(), bytes);
            }),
            "Type varnok::serialization::testing::PingMessage does not derive from "
            "varnok::serialization::testing::UpgradeMessage");
}

struct TransactionHolder : Record {
  std::unique_ptr<TransactionBase> transaction;
  VK_RECORD(TransactionHolder, transaction)
};

TEST(CustomSerializer, ReadsTransactionsThroughTheirAbstractBase) {
  UpgradeTransaction transaction;
  transaction.transactionName = "UpgradeFloor";
  transaction.newLevel = 4;
  // The pointer has the abstract type, yet the fields written are those of the UpgradeTransaction
  // it points to, as the reads below confirm.
  const auto bytes = Serializer::Serialize(static_cast<const TransactionBase*>(&transaction));
  const auto read =
      Serializer::Deserialize<TransactionBase>(UpgradeTransaction::StaticRecordType(), bytes);
  // The call goes through the abstract base and returns the `newLevel` that was read, so a
  // complete derived object stands behind the pointer.
  EXPECT_EQ(read->Apply(), 4);
  EXPECT_EQ(read->transactionName, "UpgradeFloor");

  const std::string abstract =
      "Type varnok::serialization::testing::TransactionBase is abstract and cannot be constructed.";
  EXPECT_EQ(ErrorOf([&] { Serializer::Deserialize(TransactionBase::StaticRecordType(), bytes); }),
            abstract);
  TransactionHolder holder;
  holder.transaction = std::make_unique<UpgradeTransaction>();
  // Writing the holder succeeds because the object has a concrete class. Reading fails because a
  // field is built as its declared type, here the abstract TransactionBase.
  EXPECT_EQ(
      ErrorOf([&] { Serializer::Deserialize<TransactionHolder>(Serializer::Serialize(holder)); }),
      abstract);
  // With a null field there is nothing to construct, so the same holder can be read although its
  // declared type is abstract.
  holder.transaction.reset();
  EXPECT_EQ(Serializer::Deserialize<TransactionHolder>(Serializer::Serialize(holder)).transaction,
            nullptr);
}

// The two lengths lie on either side of what the one-byte name length can hold: 255 is FF, and 256
// would wrap to 00.
const std::string name255(255, 'n');
const std::string name256(256, 'n');

struct LongName255 : Record {
  int32_t a = 1;
  VK_RECORD(LongName255, VK_AS(a, name255))
};

struct LongName256 : Record {
  int32_t a = 1;
  VK_RECORD(LongName256, VK_AS(a, name256))
};

TEST(CustomSerializer, AcceptsFieldNamesUpTo255Bytes) {
  const auto bytes = Serializer::Serialize(LongName255{});
  // The expected record is 260 bytes: 2D 01 FF, then 255 times "n", then the value 12 01.
  EXPECT_EQ(Hex(bytes),
            Hex(Concat(Concat(Bytes("2D 01 FF"), std::vector<uint8_t>(255, 'n')), Bytes("12 01"))));
  EXPECT_EQ(Serializer::Deserialize<LongName255>(bytes).a, 1);
  // Refused while writing, so a name too long for its length byte never reaches a reader.
  EXPECT_EQ(ErrorOf([] { Serializer::Serialize(LongName256{}); }),
            "Cannot serialize custom fields with name-length > 255: " + name256);
}

class PrivateFields : public Record {
 public:
  // The default argument also makes this the default constructor, so an object can be created
  // before its fields are read.
  explicit PrivateFields(int32_t hidden = 3) : hidden(hidden) {}
  int32_t Hidden() const { return hidden; }

 private:
  int32_t hidden;
  // Being inside the class, the macro can name a private member.
  VK_RECORD(PrivateFields, hidden)
};

TEST(CustomSerializer, WritesFieldsOfAnyAccess) {
  // The 9 written here and the 4 read below both differ from the default of 3, so neither can come
  // from the constructor by accident.
  EXPECT_EQ(Hex(Serializer::Serialize(PrivateFields(9))), "2D 01 06 68 69 64 64 65 6E 12 09");
  EXPECT_EQ(
      Serializer::Deserialize<PrivateFields>(Bytes("2D 01 06 68 69 64 64 65 6E 12 04")).Hidden(),
      4);
}

TEST(CustomSerializer, RefusesBadRoots) {
  // The cast gives the null pointer a record type, which a bare nullptr would lack.
  EXPECT_EQ(ErrorOf([] { Serializer::Serialize(static_cast<const Record*>(nullptr)); }),
            "Cannot serialize null as base object");
  struct Case {
    std::string hex;
    std::string message;
  };
  // The start token must be a record token other than null. Empty input reports -1 as there is no
  // token byte, and FF, which has no name, appears as 255. The last row passes that first check,
  // since 2B is a record token, and fails on its four-byte count, which reads as -1.
  for (const Case& c : std::vector<Case>{
           {"", "Start Token is not Custom but: -1"},
           {"2E", "Start Token is not Custom but: CustomClass_null"},
           {"00", "Start Token is not Custom but: Unknown"},
           {"FF", "Start Token is not Custom but: 255"},
           {"25 00", "Start Token is not Custom but: List_8"},
           {"2B FF FF FF FF", "No CustomDeserializer for token CustomClass_32 available."}}) {
    EXPECT_EQ(ErrorOf([&] { Serializer::Deserialize<SingleInt>(Bytes(c.hex)); }), c.message)
        << c.hex;
  }
}

TEST(CustomSerializer, ReadsASliceAndIgnoresTrailingBytes) {
  // The record fills bytes 2 to 7, between two foreign bytes in front and one behind. A length of
  // 6 fits it exactly, 7 takes in the CC, and 5 cuts off the value 05.
  const auto bytes = Bytes("AA BB 2D 01 01 61 12 05 CC");
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(bytes, 2, 6).a, 5);
  EXPECT_EQ(Serializer::Deserialize<SingleInt>(bytes, 2, 7).a, 5);
  EXPECT_EQ(Serializer::Deserialize(SingleInt::StaticRecordType(), bytes, 2, 7)
                ->GetRecordType()
                .FullName(),
            "varnok::serialization::testing::SingleInt");
  EXPECT_NE(
      ErrorOf([&] { Serializer::Deserialize<SingleInt>(bytes, 2, 5); }).find("Input ends early"),
      std::string::npos);
  // Offset 8 lies inside the 9 bytes, but 8 + 2 = 10 does not, so the end of the slice is checked
  // as well as its start.
  EXPECT_EQ(ErrorOf([&] { Serializer::Deserialize<SingleInt>(bytes, 8, 2); }),
            "Slice of 2 bytes at offset 8 is outside the buffer of 9 bytes");
}

struct Node : Record {
  int32_t value = 0;
  std::shared_ptr<Node> next;
  VK_RECORD(Node, value, next)
};

TEST(CustomSerializer, RefusesCyclesAndNestingBeyondTheLimit) {
  auto first = std::make_shared<Node>();
  first->next = std::make_shared<Node>();
  // Closes the loop: the second node points back to the first, so the writer would never reach a
  // null and is stopped by the depth limit.
  first->next->next = first;
  // rfind with position 0 looks only at the start of the message, so a result of 0 means that it
  // begins with this text.
  EXPECT_EQ(ErrorOf([&] { Serializer::Serialize(*first); }).rfind("Values nest deeper than 256", 0),
            0u);
  // Breaks the loop again; two nodes that own each other would never be freed.
  first->next->next.reset();

  // Records nested through their "next" field, n deep, the last one null.
  const auto chain = [](int depth) {
    std::vector<uint8_t> bytes;
    // Each round adds a record with the single field "next" and stops where its value belongs, so
    // the following round, or the closing 2E, supplies that value. "value" is absent and stays 0.
    for (int i = 0; i < depth; ++i) bytes = Concat(bytes, Bytes("2D 01 04 6E 65 78 74"));
    return Concat(bytes, Bytes("2E"));
  };
  const auto read = Serializer::Deserialize<Node>(chain(100));
  // Starts at 1 for the root, so chain(100) has the root and 99 nodes reached through `next`.
  int depth = 1;
  for (const Node* n = &read; n->next; n = n->next.get()) ++depth;
  EXPECT_EQ(depth, 100);
  // Too deep for the typed reader, and for skipping the same bytes as an unknown field.
  EXPECT_EQ(ErrorOf([&] {
              Serializer::Deserialize<Node>(chain(300));
            }).rfind("Values nest deeper than 256 levels at byte", 0),
            0u);
  EXPECT_EQ(ErrorOf([&] {
              // SingleInt has no "next", so this goes through the skipping code, which must keep
              // its own count of levels to refuse the 300 deep input.
              Serializer::Deserialize<SingleInt>(chain(300));
            }).rfind("Values nest deeper than 256 levels at byte", 0),
            0u);
}

}  // namespace
}  // namespace varnok::serialization::testing
