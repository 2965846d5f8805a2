// Encoding and decoding messages: the wire form, stamping of the type name, the two-step decode
// with its fallback to a plain BaseMessage, and contexts.
#include <gtest/gtest.h>

#include <typeinfo>

#include "messaging/binary_message_serializer.h"
#include "serialization/serializer.h"
#include "test_messages.h"
#include "test_support.h"
#include "util/base64.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

using varnok::serialization::Serializer;

// Pins down the wire form of a message and the way back from it. Most tests encode with
// BinaryMessageSerializer, which stamps the class's type names and registers the class, then
// decode and compare the dynamic class and fields. RawHeader goes round that serializer to produce
// names no registered class has, which is how the fallback to a plain BaseMessage and the choice
// by context are reached. PingBytes is the reference encoding, used whole by the first test and
// cut short by the last.
constexpr std::string_view PingBytes =
    "2D 03 04 74 79 70 65 1D 04 70 69 6E 67 07 73 75 62 54 79 70 65 1D 04 70 69 6E 67 05 6D 73 67 "
    "49 64 0C 01";

// Bytes as another peer writes them: whatever type name it likes, no registry involved.
std::vector<uint8_t> RawHeader(std::optional<std::string> type, std::optional<std::string> subType,
                               uint64_t id) {
  BaseMessage header(std::move(type), std::move(subType));
  header.SetMessageId(id);
  // The plain Serializer writes the names as given. BinaryMessageSerializer would refuse a
  // BaseMessage, since the class declares no type name of its own.
  return Serializer::Serialize(header);
}

// Returns the field names in the order the record type lists them, so a test can compare the whole
// layout, inherited fields included, with one literal list.
std::vector<std::string> WireNames(const varnok::serialization::RecordType& type) {
  std::vector<std::string> names;
  for (const auto& member : type.GetSerializableMembers()) names.emplace_back(member.name);
  return names;
}

TEST(MessageFormat, PingIsTheThirtyFiveBytesAndTheirBase64) {
  BinaryMessageSerializer serializer;
  PingMessage ping;
  ping.SetMessageId(1);
  // The test sets only the id. The two names in the expected bytes come from the class's
  // declaration, stamped during this call.
  const std::vector<uint8_t> bytes = serializer.Serialize(ping);
  EXPECT_EQ(bytes.size(), 35u);
  EXPECT_EQ(Hex(bytes), PingBytes);
  // 35 bytes make 11 full groups of three and two bytes left over, hence 48 characters with a
  // single padding sign at the end.
  EXPECT_EQ(varnok::EncodeBase64(bytes), "LQMEdHlwZR0EcGluZwdzdWJUeXBlHQRwaW5nBW1zZ0lkDAE=");

  const auto text = varnok::DecodeBase64("LQMEdHlwZR0EcGluZwdzdWJUeXBlHQRwaW5nBW1zZ0lkDAE=");
  ASSERT_TRUE(text);
  // No explicit registration is needed here because serializing the ping above registered its
  // class. A fresh serializer would give back a BaseMessage and fail the next check.
  const auto read = serializer.Deserialize(*text, std::nullopt);
  EXPECT_EQ(typeid(*read), typeid(PingMessage));
  EXPECT_EQ(read->MessageId(), 1u);
}

TEST(MessageFormat, ConcreteThenIntermediateThenBaseFields) {
  // A class's own fields come first, then those of each base in turn: userId and partitions, then
  // authToken from AuthenticatedMessage, then the three of BaseMessage. Moving a field between
  // these classes changes the order on the wire.
  EXPECT_EQ(WireNames(GetPartitionsMessage::StaticRecordType()),
            (std::vector<std::string>{"userId", "partitions", "authToken", "type", "subType",
                                      "msgId"}));

  BinaryMessageSerializer serializer;
  GetPartitionsMessage get;
  get.userId = "u-17";
  get.partitions = {"Towers", "Inventory"};
  get.authToken = "token";
  // 300 does not fit in one byte, so this also covers an id longer than the 1 used for the ping.
  get.SetMessageId(300);
  const auto read = serializer.Deserialize(serializer.Serialize(get), std::nullopt);
  // The cast yields null if decoding fell back to BaseMessage, so the assertion has to come before
  // the fields are read.
  const auto* typed = dynamic_cast<const GetPartitionsMessage*>(read.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->userId, "u-17");
  EXPECT_EQ(typed->partitions, get.partitions);
  EXPECT_EQ(typed->authToken, "token");
  EXPECT_EQ(typed->Type(), "GameDB");
  EXPECT_EQ(typed->SubType(), "Get");
  EXPECT_EQ(typed->MessageId(), 300u);
}

TEST(MessageFormat, EncodingOverwritesAHandSetTypeName) {
  struct Case {
    std::unique_ptr<BaseMessage> message;
    std::optional<std::string> type;
    std::optional<std::string> subType;
  };
  Case cases[3];
  cases[0] = {std::make_unique<PingMessage>(), "ping", "ping"};
  cases[1] = {std::make_unique<AuthLoginMessage>(), "auth", "login"};
  cases[2] = {std::make_unique<ErrorMessage>(), "error", std::nullopt};
  BinaryMessageSerializer serializer;
  // Bound by reference because each case owns its message through a unique_ptr, which cannot be
  // copied.
  for (auto& [message, type, subType] : cases) {
    message->SetType("forged");
    message->SetSubType("by hand");
    const auto bytes = serializer.Serialize(*message);
    // Stamping changes the message object itself as well as the bytes, so both are checked. For
    // the error the forged sub-type must be cleared to null, not left at "by hand".
    EXPECT_EQ(message->Type(), type);
    EXPECT_EQ(message->SubType(), subType);
    // Reading the bytes as a bare BaseMessage shows what was written without involving the
    // registry.
    const auto header = Serializer::Deserialize<BaseMessage>(bytes);
    EXPECT_EQ(header.Type(), type);
    EXPECT_EQ(header.SubType(), subType);
  }
}

TEST(MessageFormat, UnregisteredPairsDecodeToAPlainBaseMessage) {
  struct Case {
    std::optional<std::string> type;
    std::optional<std::string> subType;
    uint64_t id;
  };
  const Case cases[] = {
      {"ping", "pong", 7},            // known type, unknown sub-type
      {"ping", std::nullopt, 8},      // no entry under the null sub-type key
      {"weather", "report", 9},       // unknown type
      {"error", "fatal", 10},         // the error is registered without a sub-type only
      {std::nullopt, std::nullopt, 0},
  };
  BinaryMessageSerializer serializer;
  // Both registrations give the cases something to miss narrowly. For example, "ping" with "pong"
  // matches a known type but no sub-type, so message 7 comes back as a BaseMessage.
  serializer.RegisterMessage<PingMessage>();
  serializer.RegisterMessage<ErrorMessage>();
  for (const auto& [type, subType, id] : cases) {
    const auto read = serializer.Deserialize(RawHeader(type, subType, id), std::nullopt);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typeid(*read), typeid(BaseMessage)) << type.value_or("null");
    // The fallback keeps the names and the id, so a receiver can still tell what arrived and which
    // message it was.
    EXPECT_EQ(read->Type(), type);
    EXPECT_EQ(read->SubType(), subType);
    EXPECT_EQ(read->MessageId(), id);
  }
}

TEST(MessageFormat, RegisteredPairsDecodeToTheirClassWithEveryField) {
  BinaryMessageSerializer serializer;
  serializer.RegisterMessage<AuthLoginMessage>();
  serializer.RegisterMessage<ErrorMessage>();

  AuthLoginMessage login;
  login.userId = "u-1";
  login.password = "secret";
  login.SetMessageId(41);
  const auto readLogin = serializer.Deserialize(serializer.Serialize(login), std::nullopt);
  const auto* typedLogin = dynamic_cast<const AuthLoginMessage*>(readLogin.get());
  ASSERT_NE(typedLogin, nullptr);
  EXPECT_EQ(typedLogin->userId, "u-1");
  EXPECT_EQ(typedLogin->password, "secret");
  EXPECT_EQ(typedLogin->MessageId(), 41u);

  // Registered under the null sub-type key.
  ErrorMessage error;
  error.errorCode = 404;
  error.message = "no such user";
  error.SetMessageId(41);
  const auto readError = serializer.Deserialize(serializer.Serialize(error), std::nullopt);
  const auto* typedError = dynamic_cast<const ErrorMessage*>(readError.get());
  ASSERT_NE(typedError, nullptr);
  EXPECT_EQ(typedError->errorCode, 404);
  EXPECT_EQ(typedError->message, "no such user");
  // The absent sub-type must come back as null, not as an empty text.
  EXPECT_EQ(typedError->SubType(), std::nullopt);
}

TEST(MessageFormat, ContextsDoNotFallBackToEachOther) {
  struct Case {
    bool registerPlain;
    bool registerAdmin;
    std::optional<std::string> context;
    // A pointer, because type_info objects cannot be copied. They live until the program ends, so
    // the address stays valid.
    const std::type_info* expected;
  };
  const Case cases[] = {
      {true, true, std::nullopt, &typeid(AuthLoginMessage)},
      {true, true, "admin", &typeid(AdminLoginMessage)},
      {true, true, "other", &typeid(BaseMessage)},
      {false, true, std::nullopt, &typeid(BaseMessage)},  // registered with a context only
      {true, false, "admin", &typeid(BaseMessage)},       // registered without one only
  };
  // The same bytes serve every case: the context is not part of them but is handed to Deserialize
  // by the caller.
  const auto bytes = RawHeader("auth", "login", 5);
  for (const auto& [registerPlain, registerAdmin, context, expected] : cases) {
    // A new serializer for each case, since a registration left from an earlier one would change
    // what the context finds.
    BinaryMessageSerializer serializer;
    if (registerPlain) serializer.RegisterMessage<AuthLoginMessage>();
    if (registerAdmin) serializer.RegisterMessage<AdminLoginMessage>();
    const auto read = serializer.Deserialize(bytes, context);
    EXPECT_EQ(typeid(*read), *expected) << context.value_or("null");
    EXPECT_EQ(read->MessageId(), 5u);
  }
}

TEST(MessageFormat, DecodingErrorsOfTheSerializerPassThrough) {
  BinaryMessageSerializer serializer;
  serializer.RegisterMessage<PingMessage>();
  auto bytes = Bytes(PingBytes);
  // Keeps 20 of the 35 bytes, so the message ends early. The error must reach the caller as a
  // SerializationException and not turn into the BaseMessage fallback, which is for unknown names
  // only.
  bytes.resize(20);
  EXPECT_THROW(serializer.Deserialize(bytes, std::nullopt),
               varnok::serialization::SerializationException);
  EXPECT_THROW(serializer.Deserialize(std::vector<uint8_t>{}, std::nullopt),
               varnok::serialization::SerializationException);
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
