// The message catalog: type names and wire field order of every class, decoding through the
// registered module, the golden bytes of an upload, and the error constructors with their codes.
#include "backend/message_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "backend/admin_messages.h"
#include "backend/auth_messages.h"
#include "backend/config_messages.h"
#include "backend/error_message.h"
#include "backend/game_db_messages.h"
#include "backend/models.h"
#include "backend/orbisk_api_exception.h"
#include "backend/ping_messages.h"
#include "backend/telemetry_messages.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/chunked_message.h"
#include "serialization/serializer.h"
#include "support/hex_bytes.h"

namespace VarnokGames::Orbisk::Messages {
namespace {

using BinaryMessaging::BaseMessage;
using BinaryMessaging::BinaryMessageSerializer;
using BinaryMessaging::MessageClass;
using varnok::testing::Bytes;
using varnok::testing::Hex;
using varnok::testing::WireText;
namespace Admin = SharedAdmin::Messages;

// Takes the names in the order the record type lists its members, so comparing the result with a
// literal list checks order as well as content.
std::vector<std::string> WireNames(const varnok::serialization::RecordType& type) {
  std::vector<std::string> names;
  for (const auto& member : type.GetSerializableMembers()) names.emplace_back(member.name);
  return names;
}

// The base fields follow the class's own ones, so an own list of {"text"} becomes {"text", "type",
// "subType", "msgId"}. The tables below therefore spell out only what each class adds.
std::vector<std::string> WithBase(std::vector<std::string> own) {
  for (const char* base : {"type", "subType", "msgId"}) own.emplace_back(base);
  return own;
}

// One row of the catalog tables. The class pointer is not owned; it refers to the object
// MessageClass::Of returns. The admin rows leave fields empty, so only a test that ignores the
// field order may use them.
struct CatalogEntry {
  const MessageClass* type;
  std::optional<std::string> typeName;
  std::optional<std::string> subType;
  std::vector<std::string> fields;  // own fields, then those of the classes above
};

// Only subType and fields are expectations written by hand. The type name is read from the class's
// own attribute, so a wrong one would go unnoticed here; the first test compares it with a literal
// for that reason.
template <class T>
CatalogEntry Entry(std::optional<std::string> subType, std::vector<std::string> fields) {
  return {&MessageClass::Of<T>(), T::DeclaredMessageAttribute().type, std::move(subType),
          WithBase(std::move(fields))};
}

// The order of these rows matters: the first test pairs them by index with its own table of type
// and class names. A new message needs a row at the same position in both.
std::vector<CatalogEntry> ClientFacingMessages() {
  return {
      Entry<AuthRegisterMessage>("register", {"environment", "thirdPartyId", "vkid", "platform",
                                              "abGroup", "installVersion"}),
      Entry<AuthRegisterResponse>("registerResponse",
                                  {"environment", "userId", "password", "handle"}),
      Entry<AuthLoginMessage>("login", {"userId", "password"}),
      Entry<AuthLoginResponse>("loginResponse",
                               {"environment", "userId", "token", "tokenLifetime"}),
      Entry<GameDBApplyTransactionsMessage>("ApplyTransactions",
                                            {"serializedTransactions", "authToken"}),
      Entry<GameDBApplyTransactionsResponse>("ApplyTransactionsResponse",
                                             {"lastApplied", "shouldSyncDB"}),
      Entry<GameDBGetMessage>("Get", {"userId", "partitions", "authToken"}),
      Entry<GameDBGetResponse>("GetResponse", {"partitions"}),
      Entry<ConfigGetABGroupMessage>("GetABGroup", {}),
      Entry<ConfigGetABGroupResponse>("GetABGroupResponse", {"abGroup", "availableGroups"}),
      Entry<TelemetryTrackEventsMessage>("trackEvents", {"time", "vkid", "authToken", "events"}),
      Entry<TelemetryTrackEventsResponse>("trackEventsResponse", {}),
      Entry<ErrorMessage>(std::nullopt, {"errorCode", "message", "resendable", "retryDelay"}),
      Entry<BinaryMessaging::ChunkedMessage>("chunk", {"guid", "chunkId", "chunkCount", "data"}),
      Entry<PingMessage>("ping", {}),
      Entry<PongMessage>("pong", {"ts"}),
      Entry<LongPingMessage>("longPing", {}),
      Entry<LongPingResponse>("longPingResponse", {"text"}),
  };
}

// Walks two parallel tables, one with the expected type and class names, the other with sub types
// and fields, and checks both against what each class declares about itself.
TEST(MessageCatalog, TypeNamesAndWireFieldOrder) {
  const std::pair<std::string, std::string> typeNames[] = {
      {"auth", "AuthRegisterMessage"},
      {"auth", "AuthRegisterResponse"},
      {"auth", "AuthLoginMessage"},
      {"auth", "AuthLoginResponse"},
      {"GameDB", "GameDBApplyTransactionsMessage"},
      {"GameDB", "GameDBApplyTransactionsResponse"},
      {"GameDB", "GameDBGetMessage"},
      {"GameDB", "GameDBGetResponse"},
      {"Config", "ConfigGetABGroupMessage"},
      {"Config", "ConfigGetABGroupResponse"},
      {"telemetry", "TelemetryTrackEventsMessage"},
      {"telemetry", "TelemetryTrackEventsResponse"},
      {"error", "ErrorMessage"},
      {"binaryMessage", "ChunkedMessage"},
      {"ping", "PingMessage"},
      {"ping", "PongMessage"},
      {"ping", "LongPingMessage"},
      {"ping", "LongPingResponse"},
  };
  const std::vector<CatalogEntry> entries = ClientFacingMessages();
  // Stops the test on a length mismatch, since the loop below uses one index for both tables and
  // would otherwise read past the end of the shorter typeNames.
  ASSERT_EQ(entries.size(), std::size(typeNames));
  for (size_t i = 0; i < entries.size(); ++i) {
    const CatalogEntry& entry = entries[i];
    SCOPED_TRACE(entry.type->FullName());
    // The leading "::" makes the whole class name count: without it, LongPingMessage would also
    // pass where PingMessage is expected, because one name ends with the other.
    EXPECT_TRUE(entry.type->FullName().ends_with("::" + typeNames[i].second));
    EXPECT_EQ(entry.typeName, typeNames[i].first);
    // Has to be an ASSERT, as the next two checks dereference this pointer.
    ASSERT_NE(entry.type->DeclaredAttribute(), nullptr);
    // Both sides are optional, so ErrorMessage passes only if it declares no sub type at all; an
    // empty text would not equal nullopt.
    EXPECT_EQ(entry.type->DeclaredAttribute()->subType, entry.subType);
    EXPECT_EQ(entry.type->DeclaredAttribute()->context, std::nullopt);
    EXPECT_EQ(WireNames(entry.type->Record()), entry.fields);
  }
}

// Bytes of a bare message header as any peer writes them.
std::vector<uint8_t> Header(const std::optional<std::string>& type,
                            const std::optional<std::string>& subType, uint64_t id) {
  // A plain base message given its names at run time. It carries none of the fields a concrete
  // class adds, so decoding it must work with those fields absent.
  BaseMessage header(type, subType);
  header.SetMessageId(id);
  return varnok::serialization::Serializer::Serialize(header);
}

// Sends a bare header for each catalog row through a serializer that knows the module, and expects
// the class registered under that pair of type and sub type. Client-facing and admin messages go
// through the same loop.
TEST(MessageCatalog, EveryMessageOfTheModuleDecodesToItsClass) {
  BinaryMessageSerializer serializer;
  serializer.RegisterMessages(CatalogModule());

  std::vector<CatalogEntry> entries = ClientFacingMessages();
  const std::pair<const MessageClass*, std::pair<std::string, std::string>> admin[] = {
      {&MessageClass::Of<Admin::UserGetMessage>(), {"user", "get"}},
      {&MessageClass::Of<Admin::UserGetResponse>(), {"user", "getResponse"}},
      {&MessageClass::Of<Admin::UserImpersonateMessage>(), {"user", "impersonate"}},
      {&MessageClass::Of<Admin::UserImpersonateResponse>(), {"user", "impersonateResponse"}},
      {&MessageClass::Of<Admin::GameDBGetLogsMessage>(), {"GameDB", "GetLogs"}},
      {&MessageClass::Of<Admin::GameDBGetLogsResponse>(), {"GameDB", "GetLogsResponse"}},
      {&MessageClass::Of<Admin::DevEnvironmentListMessage>(), {"devEnvironment", "list"}},
      {&MessageClass::Of<Admin::DevEnvironmentListResponse>(), {"devEnvironment", "listResponse"}},
      {&MessageClass::Of<Admin::DebugCrashServerMessage>(), {"debug", "crashServer"}},
      {&MessageClass::Of<Admin::DebugCrashServerResponse>(), {"debug", "crashServerResponse"}},
      {&MessageClass::Of<Admin::TempFilesCreateUploadTokenMessage>(),
       {"TempFiles", "CreateUploadToken"}},
      {&MessageClass::Of<Admin::TempFilesCreateUploadTokenResponse>(),
       {"TempFiles", "CreateUploadTokenResponse"}},
  };
  // The fields stay empty because this test looks only at names, class and id.
  for (const auto& [type, name] : admin) entries.push_back({type, name.first, name.second, {}});

  // Each message gets its own id, starting at 1, so an id left at a default of 0 or carried over
  // from the message before would show up as a mismatch.
  uint64_t id = 1;
  for (const CatalogEntry& entry : entries) {
    SCOPED_TRACE(entry.type->FullName());
    const auto read =
        serializer.Deserialize(Header(entry.typeName, entry.subType, id), std::nullopt);
    // Compares addresses, not names: the decoded object must report the very class object that
    // MessageClass::Of gave the table.
    EXPECT_EQ(&read->GetMessageClass(), entry.type);
    EXPECT_EQ(read->MessageId(), id);
    ++id;
  }
  // A name outside the catalog stays a plain message.
  EXPECT_EQ(typeid(*serializer.Deserialize(Header("auth", "logout", 9), std::nullopt)),
            typeid(BaseMessage));
}

TEST(MessageCatalog, AnUploadIsItsTransactionsInOrderThenTokenThenBaseFields) {
  BinaryMessageSerializer serializer;
  GameDBApplyTransactionsMessage upload;
  // Different contents and lengths make order and counts visible in the bytes: the one-byte
  // transaction appears as 21 01 03 AA, the two-byte one after it as 21 02 03 BB 03 CC.
  upload.serializedTransactions = {ByteArray{0xAA}, ByteArray{0xBB, 0xCC}};
  upload.authToken = "t";
  upload.SetMessageId(5);
  const std::vector<uint8_t> bytes = serializer.Serialize(upload);

  // Byte arrays are arrays of byte values: a Byte token before every byte.
  const std::string expected =
      "2D 05" + WireText("serializedTransactions") + "25 02 21 01 03 AA 21 02 03 BB 03 CC" +
      WireText("authToken") + "1D 01 74" + WireText("type") + "1D" + WireText("GameDB") +
      WireText("subType") + "1D" + WireText("ApplyTransactions") + WireText("msgId") + "0C 05";
  // Passing the expected text through Bytes and back through Hex gives both sides the same
  // spacing, and a mismatch is then reported as readable hex.
  EXPECT_EQ(Hex(bytes), Hex(Bytes(expected)));

  // No module was registered with this serializer. Having serialized the upload, it must still
  // read the bytes back as the upload's class and not as a plain message.
  const auto read = serializer.Deserialize(bytes, std::nullopt);
  const auto* typed = dynamic_cast<const GameDBApplyTransactionsMessage*>(read.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->serializedTransactions, upload.serializedTransactions);
  EXPECT_EQ(typed->authToken, "t");
}

TEST(MessageCatalog, RepliesKeepEveryField) {
  BinaryMessageSerializer serializer;
  serializer.RegisterMessages(CatalogModule());

  AuthLoginResponse login;
  login.environment = "live";
  login.userId = "0123456789abcdef";
  login.token = "opaque";
  // One day, or 864,000,000,000 ticks. The product is exact in a double, so the comparison below
  // can demand equal ticks.
  login.tokenLifetime = varnok::TimeSpan::FromSeconds(86'400);
  login.SetMessageId(3);
  const auto readLogin = serializer.Deserialize(serializer.Serialize(login), std::nullopt);
  // A cast to a reference throws std::bad_cast if the decoded class is wrong, which fails the test
  // without a null check. The reference points into readLogin, which must outlive it.
  const auto& loginCopy = dynamic_cast<const AuthLoginResponse&>(*readLogin);
  EXPECT_EQ(loginCopy.environment, "live");
  EXPECT_EQ(loginCopy.userId, login.userId);
  EXPECT_EQ(loginCopy.token, "opaque");
  EXPECT_EQ(loginCopy.tokenLifetime, login.tokenLifetime);
  EXPECT_EQ(loginCopy.MessageId(), 3u);

  GameDBGetResponse get;
  get.partitions.insert({"Towers", ByteArray{1, 2}});
  get.partitions.insert({"Inventory", ByteArray{}});
  const auto readGet = serializer.Deserialize(serializer.Serialize(get), std::nullopt);
  const auto& getCopy = dynamic_cast<const GameDBGetResponse&>(*readGet);
  ASSERT_EQ(getCopy.partitions.size(), 2u);
  // "Towers" was inserted first but sorts after "Inventory", so this holds only if the partitions
  // keep their insertion order across the wire. A container sorted by key would fail here.
  EXPECT_EQ(getCopy.partitions.begin()->first, "Towers");
  EXPECT_EQ(getCopy.partitions.at("Towers"), (ByteArray{1, 2}));

  // The groups stay null until set, and a set list keeps its order.
  for (const bool withGroups : {false, true}) {
    ConfigGetABGroupResponse groups;
    groups.abGroup = "B";
    if (withGroups) groups.availableGroups = varnok::serialization::Array<std::string>{"A", "B"};
    const auto read = serializer.Deserialize(serializer.Serialize(groups), std::nullopt);
    const auto& copy = dynamic_cast<const ConfigGetABGroupResponse&>(*read);
    EXPECT_EQ(copy.abGroup, "B");
    // Comparing with the sent message serves both passes: null has to come back as null, not as an
    // empty list, and {"A", "B"} has to come back in that order.
    EXPECT_EQ(copy.availableGroups, groups.availableGroups);
  }

  TelemetryTrackEventsMessage events;
  // A new message starts at tick 0, the minimum date, and does not take the current time by
  // itself; whoever sends events has to set it.
  EXPECT_EQ(events.time, varnok::DateTime{});
  events.vkid = "VK_1";
  events.events = {ByteArray{7}};
  const auto readEvents = serializer.Deserialize(serializer.Serialize(events), std::nullopt);
  const auto& eventsCopy = dynamic_cast<const TelemetryTrackEventsMessage&>(*readEvents);
  EXPECT_EQ(eventsCopy.vkid, "VK_1");
  // The token was never set, so it must arrive as null and not as an empty text.
  EXPECT_EQ(eventsCopy.authToken, std::nullopt);
  EXPECT_EQ(eventsCopy.events, events.events);
}

TEST(ErrorMessage, NamedConstructorsSetCodeReasonAndIdButNeverResendable) {
  using Builder = std::function<ErrorMessage(uint64_t, std::string)>;
  // The shared function type lets one loop call all these constructors with the same two
  // arguments, an id and a reason.
  const std::pair<Builder, int32_t> cases[] = {
      {ErrorMessage::BadRequest, 400}, {ErrorMessage::Unauthorized, 401},
      {ErrorMessage::Forbidden, 403},  {ErrorMessage::NotFound, 404},
      {ErrorMessage::Conflict, 409},   {ErrorMessage::InternalServerError, 500},
      {ErrorMessage::Retryable, 504},
  };
  for (const auto& [build, code] : cases) {
    // The reason contains the code, for example "reason 404", so every case has its own text and a
    // constructor that returned a fixed message would fail.
    const ErrorMessage error = build(42, "reason " + std::to_string(code));
    EXPECT_EQ(error.errorCode, code);
    EXPECT_EQ(error.message, "reason " + std::to_string(code));
    EXPECT_EQ(error.MessageId(), 42u);
    EXPECT_FALSE(error.resendable);
    EXPECT_EQ(error.retryDelay, 0);
  }

  // The constructor only picks code 504; the loop above showed that it leaves resendable false.
  // The flag and the delay are set together by SetRetryable, so a caller who wants a resend must
  // call it as well.
  ErrorMessage retry = ErrorMessage::Retryable(1, "busy");
  retry.SetRetryable(250);
  EXPECT_TRUE(retry.resendable);
  EXPECT_EQ(retry.retryDelay, 250);
}

// Builds the error from the request itself: its type and sub type go into the text, with NULL for
// a missing part, and its id is copied so that the reply can be matched to the request. The code
// is 400, the same as BadRequest gives.
TEST(ErrorMessage, UnknownMessageNamesTheRequestWithNullParts) {
  struct Case {
    std::optional<std::string> type, subType;
    std::string text;
  };
  const Case cases[] = {
      {"auth", "logout", "Unknown Message auth::logout"},
      {"shop", std::nullopt, "Unknown Message shop::NULL"},
      {std::nullopt, std::nullopt, "Unknown Message NULL::NULL"},
  };
  for (const Case& c : cases) {
    BaseMessage request(c.type, c.subType);
    request.SetMessageId(77);
    const ErrorMessage error = ErrorMessage::UnknownMessage(request);
    EXPECT_EQ(error.errorCode, 400);
    EXPECT_EQ(error.message, c.text);
    EXPECT_EQ(error.MessageId(), 77u);
  }
}

// An error has a type but no sub type, so the serializer must find its class from "error" and a
// null sub type. The id must survive too, since it ties the error to its request.
TEST(ErrorMessage, TravelsWithoutSubTypeAndKeepsItsRequestId) {
  BinaryMessageSerializer serializer;
  serializer.RegisterMessages(CatalogModule());
  ErrorMessage error = ErrorMessage::Conflict(12, "pinned above the server's version");
  // Marking an error as retryable is independent of its code: this one stays 409 after the trip,
  // with the flag and the delay added.
  error.SetRetryable(5);
  const auto read = serializer.Deserialize(serializer.Serialize(error), std::nullopt);
  const auto& copy = dynamic_cast<const ErrorMessage&>(*read);
  EXPECT_EQ(copy.Type(), "error");
  EXPECT_EQ(copy.SubType(), std::nullopt);
  EXPECT_EQ(copy.MessageId(), 12u);
  EXPECT_EQ(copy.errorCode, 409);
  EXPECT_EQ(copy.message, "pinned above the server's version");
  EXPECT_TRUE(copy.resendable);
  EXPECT_EQ(copy.retryDelay, 5);
}

// These records are compared without WithBase, because they are plain data and their lists have no
// type, subType or msgId at the end.
TEST(MessageCatalog, ModelsKeepTheirFieldOrder) {
  EXPECT_EQ(WireNames(Models::DevEnvironmentModel::StaticRecordType()),
            (std::vector<std::string>{"name", "description", "owner", "ownerSid", "created",
                                      "gameBinaryHash", "gameBinaryHistory", "dbVersion"}));
  EXPECT_EQ(WireNames(Models::ShortGameBinary::StaticRecordType()),
            (std::vector<std::string>{"hash", "name", "owner", "created"}));
  EXPECT_EQ(WireNames(Models::OrbiskUserToken::StaticRecordType()),
            (std::vector<std::string>{"userId", "vkid", "environment", "tokenType"}));
  // The token type is filled in by default construction, so code that creates a token need not set
  // it.
  EXPECT_EQ(Models::OrbiskUserToken().tokenType, "ob-user");
}

// The exception puts the code in front and leaves the message as given, even when that begins with
// parentheses of its own. A code of 0 is printed like any other, not left out.
TEST(OrbiskAPIException, TextIsTheCodeInParenthesesThenTheMessage) {
  const OrbiskAPIException refused(401, "(Auth:Login) wrong password");
  EXPECT_EQ(refused.StatusCode(), 401);
  EXPECT_STREQ(refused.what(), "(401) (Auth:Login) wrong password");
  EXPECT_STREQ(OrbiskAPIException(0, "(Config:GetABGroup) Unknown Error.").what(),
               "(0) (Config:GetABGroup) Unknown Error.");
}

}  // namespace
}  // namespace VarnokGames::Orbisk::Messages
