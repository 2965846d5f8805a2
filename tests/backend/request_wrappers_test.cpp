// The request wrappers against the independent ws peer: what each sends, which reply it accepts,
// and how errors, unexpected replies, replies without credentials and time-outs reach the caller.
#include "backend/request_wrappers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backend/error_message.h"
#include "backend/message_catalog.h"
#include "backend/orbisk_api_exception.h"
#include "engine/async/task.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/message_task.h"
#include "serialization/serializer.h"
#include "telemetry/tracker/tracker_helper.h"
#include "support/virtual_loop.h"
#include "support/ws_peer.h"
#include "util/base64.h"

namespace VarnokGames::Orbisk {
namespace {

namespace engine = varnok::engine;
namespace M = Messages;
using BinaryMessaging::BaseMessage;
using varnok::testing::VirtualLoop;
using varnok::testing::WsPeer;

// The test plays the server by hand: starting a wrapper call puts a request on the wire, Request
// decodes it, Answer sends a reply under the same message id, and Finish runs the loop until the
// future is done.
class RequestWrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the body is not run, but TearDown still is; its resets of
    // the empty pointers do nothing.
    if (const auto why = WsPeer::Unavailable()) GTEST_SKIP() << *why;
    peer = std::make_unique<WsPeer>();
    connection = std::make_unique<ServerConnection>(
        "ws://127.0.0.1:" + std::to_string(peer->Port()) + "/live", std::nullopt, false);
    connection->RegisterMessages(M::CatalogModule());
    serverSide.RegisterMessages(M::CatalogModule());
  }
  void TearDown() override {
    // The connection goes before the peer it is connected to, and both go while loop still exists.
    connection.reset();
    peer.reset();
  }

  // The next request as the server decodes it.
  std::unique_ptr<BaseMessage> Request() {
    std::optional<std::string> line;
    // Each poll overwrites line, so the wait ends with the first message taken. A failed wait
    // yields null below, as the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(loop.WaitFor([&] { return (line = peer->Take("RECV 1 ")).has_value(); }));
    if (!line) return nullptr;
    return serverSide.Deserialize(*varnok::DecodeBase64(*line), std::nullopt);
  }

  // The id ties the reply to the waiting request, so it is written into the caller's object before
  // encoding. The peer takes its commands as text, hence the Base64.
  void Answer(BaseMessage& reply, uint64_t id) {
    reply.SetMessageId(id);
    peer->Command("SEND 1 " + varnok::EncodeBase64(serverSide.Serialize(reply)));
  }

  template <class T>
  engine::Future<T> Finish(engine::Future<T> pending) {
    EXPECT_TRUE(loop.WaitFor([&] { return pending.IsDone(); }));
    return pending;
  }

  // Get rethrows what the task failed with. Another exception type passes through and fails the
  // test, and a success returns a text that matches no expected message and leaves code untouched.
  template <class T>
  std::string Failure(const engine::Future<T>& done, int32_t* code = nullptr) {
    try {
      done.Get();
    } catch (const OrbiskAPIException& error) {
      if (code) *code = error.StatusCode();
      return error.what();
    }
    return "no OrbiskAPIException";
  }

  VirtualLoop loop;
  BinaryMessaging::BinaryMessageSerializer serverSide;
  std::unique_ptr<WsPeer> peer;
  std::unique_ptr<ServerConnection> connection;
};

// The five cases share one connection and run in turn, each with a fresh request and its own id. A
// reply of another class and one of an unregistered class must end in the same error, so the
// caller has one kind of exception to handle.
TEST_F(RequestWrappers, LoginRepliesMapToTheResponseOrAnAPIError) {
  M::AuthLoginResponse accepted;
  accepted.token = "opaque";
  accepted.userId = "0123456789abcdef";
  M::ErrorMessage refused = M::ErrorMessage::NotFound(0, "no such user");
  M::AuthRegisterResponse wrongClass;
  BaseMessage unregistered("auth", "loginLater");
  M::AuthLoginResponse withoutToken;
  withoutToken.token = "";
  struct Case {
    BaseMessage* reply;
    int32_t code;
    std::string text;  // empty: accepted
  };
  // The message is built from status, call and reason: NotFound gives "(404) (Auth:Login) no such
  // user". A failure that the server did not report as an error carries status 0.
  const Case cases[] = {
      {&accepted, 0, ""},
      {&refused, 404, "(404) (Auth:Login) no such user"},
      {&wrongClass, 0, "(0) (Auth:Login) Unknown Error."},
      {&unregistered, 0, "(0) (Auth:Login) Unknown Error."},
      {&withoutToken, 0, "(0) (Auth:Login) The reply holds no token."},
  };
  UserAPI users(*connection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto done = engine::Start(users.LogIn("0123456789abcdef", "secret"));
    const auto request = Request();
    const auto* login = dynamic_cast<const M::AuthLoginMessage*>(request.get());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->userId, "0123456789abcdef");
    EXPECT_EQ(login->password, "secret");
    // This class was not registered with serverSide, so the reply is encoded by the general
    // Serializer instead.
    if (c.reply == &unregistered) {
      unregistered.SetMessageId(login->MessageId());
      peer->Command("SEND 1 " + varnok::EncodeBase64(
                                    varnok::serialization::Serializer::Serialize(unregistered)));
    } else {
      Answer(*c.reply, login->MessageId());
    }
    Finish(done);
    if (c.text.empty()) {
      EXPECT_EQ(done.Get().token, "opaque");
    } else {
      // Starting at -1 shows that an expected 0 came from the exception and was not left over.
      int32_t code = -1;
      EXPECT_EQ(Failure(done, &code), c.text);
      EXPECT_EQ(code, c.code);
    }
  }
}

// Both fields must be present and the user id must not be empty: the second case sends an empty
// id, the third no password at all, and both give the same error.
TEST_F(RequestWrappers, ARegistrationWithoutUserIdOrPasswordFails) {
  UserAPI users(*connection);
  struct Case {
    std::optional<std::string> userId, password;
    bool accepted;
  };
  const Case cases[] = {
      {"0123456789abcdef", "p4ss", true},
      {"", "p4ss", false},
      {"0123456789abcdef", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto done =
        engine::Start(users.Register("live", "VK_1", std::nullopt, "Linux", "A", "0.1.0"));
    const auto request = Request();
    const auto& registration = dynamic_cast<const M::AuthRegisterMessage&>(*request);
    EXPECT_EQ(registration.environment, "live");
    EXPECT_EQ(registration.vkid, "VK_1");
    EXPECT_EQ(registration.thirdPartyId, std::nullopt);
    EXPECT_EQ(registration.platform, "Linux");
    EXPECT_EQ(registration.abGroup, "A");
    EXPECT_EQ(registration.installVersion, "0.1.0");
    M::AuthRegisterResponse reply;
    reply.userId = c.userId;
    reply.password = c.password;
    Answer(reply, registration.MessageId());
    Finish(done);
    if (c.accepted) {
      EXPECT_EQ(done.Get().password, "p4ss");
    } else {
      EXPECT_EQ(Failure(done), "(0) (Auth:Register) The reply holds no user id or no password.");
    }
  }
}

TEST_F(RequestWrappers, UploadsDownloadsAndGroupsCarryTheirFieldsInOrder) {
  GameDBAPI gameDb(*connection);
  auto first = std::make_shared<varnok::gamedb::EmptyTransaction>();
  first->transactionName = "InitGame";
  auto second = std::make_shared<varnok::gamedb::EmptyTransaction>();
  second->transactionName = "VarnokId";
  const auto upload = engine::Start(gameDb.ApplyTransactions({first, second}, "token"));
  const auto uploaded = Request();
  const auto& batch = dynamic_cast<const M::GameDBApplyTransactionsMessage&>(*uploaded);
  ASSERT_EQ(batch.serializedTransactions.size(), 2u);
  // Each transaction is serialised on its own and keeps its place in the list, so the bytes at
  // index 0 and 1 prove both the encoding and the order.
  EXPECT_EQ(batch.serializedTransactions[0],
            M::ByteArray(varnok::serialization::Serializer::Serialize(*first)));
  EXPECT_EQ(batch.serializedTransactions[1],
            M::ByteArray(varnok::serialization::Serializer::Serialize(*second)));
  EXPECT_EQ(batch.authToken, "token");
  M::GameDBApplyTransactionsResponse applied;
  applied.lastApplied = "hash";
  applied.shouldSyncDB = true;
  Answer(applied, batch.MessageId());
  EXPECT_TRUE(Finish(upload).Get().shouldSyncDB);

  const auto download = engine::Start(gameDb.GetDB("u", {"Towers", "Inventory"}, "token"));
  const auto asked = Request();
  const auto& get = dynamic_cast<const M::GameDBGetMessage&>(*asked);
  EXPECT_EQ(get.userId, "u");
  EXPECT_EQ(get.partitions, (std::vector<std::string>{"Towers", "Inventory"}));
  EXPECT_EQ(get.authToken, "token");
  M::ErrorMessage forbidden = M::ErrorMessage::Forbidden(0, "not your save");
  Answer(forbidden, get.MessageId());
  EXPECT_EQ(Failure(Finish(download)), "(403) (GameDB:Get) not your save");

  ConfigAPI config(*connection);
  const auto group = engine::Start(config.GetABGroup());
  const auto groupRequest = Request();
  EXPECT_NE(dynamic_cast<const M::ConfigGetABGroupMessage*>(groupRequest.get()), nullptr);
  M::ConfigGetABGroupResponse groups;
  groups.abGroup = "B";
  Answer(groups, groupRequest->MessageId());
  EXPECT_EQ(Finish(group).Get().abGroup, "B");

  TelemetryAPI telemetry(*connection);
  const auto event = std::make_shared<Tracker::EventV2>("Tutorial/Done", 1);
  const auto tracked = engine::Start(
      telemetry.TrackEvents("VK_1", varnok::DateTime::FromUnixSeconds(1'800'000'000), {event}));
  const auto trackRequest = Request();
  const auto& track = dynamic_cast<const M::TelemetryTrackEventsMessage&>(*trackRequest);
  EXPECT_EQ(track.vkid, "VK_1");
  EXPECT_EQ(track.time, varnok::DateTime::FromUnixSeconds(1'800'000'000));
  ASSERT_EQ(track.events.size(), 1u);
  // Encoded through the registry: the name travels with the event.
  const auto decoded = Tracker::TrackerHelper::Instance().Deserialize(track.events[0]);
  const auto& received = dynamic_cast<const Tracker::EventV2&>(*decoded);
  EXPECT_EQ(received.eventName, "event_v2");
  EXPECT_EQ(received.name, "Tutorial/Done");
  M::TelemetryTrackEventsResponse ok;
  Answer(ok, track.MessageId());
  EXPECT_FALSE(Finish(tracked).IsFaulted());
}

// A record type the registry does not know, as a newer build might add one.
class UnregisteredEvent : public Tracker::TrackerEvent {
 public:
  int32_t level = 0;
  VK_RECORD_DERIVED(UnregisteredEvent, Tracker::TrackerEvent, level)
};

// The first event is fine and the second is not, and still the first is not sent on its own: the
// whole batch is encoded before sending.
TEST_F(RequestWrappers, AnEventThatCannotBeEncodedFailsTheBatchBeforeAnythingIsSent) {
  TelemetryAPI telemetry(*connection);
  const auto tracked = engine::Start(telemetry.TrackEvents(
      "VK_1", varnok::DateTime{},
      {std::make_shared<Tracker::EventV2>("fine", 1), std::make_shared<UnregisteredEvent>()}));
  // The loop has not run since Start, so the failure must have come from Start itself, before any
  // wait.
  ASSERT_TRUE(tracked.IsDone());
  int32_t code = -1;
  const std::string text = Failure(tracked, &code);
  EXPECT_EQ(code, 0);
  // rfind with position 0 can match only at the start, which makes this a prefix check; the rest
  // of the text tells what went wrong with the event.
  EXPECT_EQ(text.rfind("(0) (Telemetry:TrackEvents) Exception while serializing event data: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("Unknown EventType: "), std::string::npos) << text;
  // Work still queued gets its chance to reach the peer first; otherwise the check below would
  // prove little.
  loop.Settle();
  EXPECT_FALSE(peer->Take("RECV 1 ").has_value());
}

// A time-out must keep the messaging layer's own exception type, so that a caller can tell a
// server that did not answer from one that refused.
TEST_F(RequestWrappers, ATimeOutPassesThroughUnchanged) {
  ConfigAPI config(*connection);
  const auto group = engine::Start(config.GetABGroup());
  ASSERT_NE(Request(), nullptr);
  // The request has arrived and is left unanswered. The 32 seconds are virtual, so the call passes
  // its time-out without a real wait.
  loop.Advance(32, 1);
  ASSERT_TRUE(group.IsDone());
  EXPECT_THROW(group.Get(), BinaryMessaging::MessageTimeoutException);
}

}  // namespace
}  // namespace VarnokGames::Orbisk
