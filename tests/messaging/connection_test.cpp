// The server connection against an independent WebSocket peer (the npm package ws on Node.js, on
// 127.0.0.1): requests matched by id, time-outs online and offline, the reconnect back-off and the
// connect bound on the virtual clock, the inactivity close, the 1009 close of an oversized
// message, and wss with a test CA made at run time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <typeinfo>

#include "engine/async/main_executor.h"
#include "engine/core/clock.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/chunked_message.h"
#include "messaging/log_excerpt.h"
#include "messaging/message_task.h"
#include "messaging/server_connection.h"
#include "serialization/serializer.h"
#include "support/scratch_directory.h"
#include "support/virtual_loop.h"
#include "support/ws_peer.h"
#include "test_messages.h"
#include "test_support.h"
#include "util/base64.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

namespace engine = varnok::engine;
using varnok::testing::VirtualLoop;
using varnok::testing::WsPeer;

std::string Url(const WsPeer& peer, const std::string& host = "127.0.0.1",
                const std::string& scheme = "ws") {
  return scheme + "://" + host + ":" + std::to_string(peer.Port()) + "/live";
}

// What the peer relayed from the client, decoded as the server would.
struct Received {
  // The number the peer gives a socket, parsed from its "RECV <number> <payload>" line. The first
  // socket is 1, so the 0 that Receive returns after a failed wait matches no real one.
  int connection;
  // Null when nothing arrived in time, so a test that goes on to use several fields asserts it
  // first.
  std::unique_ptr<BaseMessage> message;
};

// Holds what both ends of a test share: the loop that drives the client, a serializer playing the
// server's part, and the captured logs. Peers and connections are locals of the test bodies, so
// they are destroyed while these members still exist.
class ConnectionTest : public ::testing::Test {
 protected:
  // Skips the test with the reason when the peer cannot run. GTEST_SKIP returns from SetUp, so the
  // registrations below are then not made, and the test body does not run either.
  void SetUp() override {
    if (const auto why = WsPeer::Unavailable()) GTEST_SKIP() << *why;
    serializer.RegisterMessage<AuthLoginMessage>();
    serializer.RegisterMessage<PingMessage>();
    serializer.RegisterMessage<ErrorMessage>();
  }

  // Uses the binary framing, the false in the constructor call; the JSON test builds its own
  // connection with true. The three types are registered on the connection separately from the
  // fixture's serializer, because the two ends decode independently.
  std::unique_ptr<ServerConnection> Connect(const std::string& url,
                                            WebSocketConnectionOptions options = {}) {
    auto connection = std::make_unique<ServerConnection>(url, std::nullopt, false, options);
    connection->RegisterMessages(MessageModule::Of<AuthLoginMessage, PingMessage, ErrorMessage>());
    return connection;
  }

  // Runs the loop until the peer reports a message, then splits "1 <base64>" at the first space
  // into socket number and payload. A reported line is consumed, so successive calls yield
  // successive messages. The predicate stores the line while testing for it, which avoids a second
  // lookup.
  Received Receive(WsPeer& peer) {
    std::optional<std::string> line;
    EXPECT_TRUE(loop.WaitFor([&] { return (line = peer.Take("RECV ")).has_value(); }))
        << "the peer received nothing";
    if (!line) return {0, nullptr};
    const size_t space = line->find(' ');
    const auto bytes = varnok::DecodeBase64(line->substr(space + 1));
    EXPECT_TRUE(bytes);
    return {std::stoi(line->substr(0, space)), serializer.Deserialize(*bytes, std::nullopt)};
  }

  // Sends a message from the peer's side under a chosen id. The id is part of the serialized
  // bytes, so it is set before Serialize and put back afterwards, which lets a test send one
  // object several times, as with error under the ids 0, 99 and 1.
  void Reply(WsPeer& peer, int connection, BaseMessage& reply, uint64_t id) {
    const uint64_t keep = reply.MessageId();
    reply.SetMessageId(id);
    peer.Command("SEND " + std::to_string(connection) + " " +
                 varnok::EncodeBase64(serializer.Serialize(reply)));
    reply.SetMessageId(keep);
  }

  // Waits for a line equal to the whole text, searching the peer's full list of lines. Unlike
  // Receive it consumes nothing, so it also succeeds for an event that happened before the call.
  bool Seen(WsPeer& peer, const std::string& line) {
    return loop.WaitFor([&] {
      for (const std::string& seen : peer.AllLines()) {
        if (seen == line) return true;
      }
      return false;
    });
  }

  VirtualLoop loop;
  BinaryMessageSerializer serializer;
  CategoryLog webSocketLog{"WebSocket"};
  CategoryLog connectionLog{"ServerConnection"};
};

// Counts lines that contain the text, not occurrences: a line holding it twice adds 1, since the
// comparison yields a bool that is added as 0 or 1.
int Count(const std::vector<std::string>& lines, std::string_view text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos;
  return count;
}

TEST_F(ConnectionTest, RepliesCompleteTheRequestWithTheirIdInAnyOrder) {
  WsPeer peer;
  const auto connection = Connect(Url(peer));
  AuthLoginMessage login;
  login.userId = "u";
  login.password = "p";
  PingMessage ping;
  const auto loginReply = connection->SendMessageAsync(login);
  const auto pingReply = connection->SendMessageAsync(ping);
  // Sending writes the id into the caller's own message. Ids start at 1 and follow the order of
  // the calls, which is what the fixed ids in the replies below rely on.
  EXPECT_EQ(login.MessageId(), 1u);
  EXPECT_EQ(ping.MessageId(), 2u);

  const Received first = Receive(peer);
  const Received second = Receive(peer);
  ASSERT_TRUE(first.message && second.message);
  EXPECT_EQ(first.message->MessageId(), 1u);
  EXPECT_EQ(typeid(*first.message), typeid(AuthLoginMessage));
  EXPECT_EQ(second.message->MessageId(), 2u);

  std::vector<uint64_t> handled;
  connection->RegisterMessageHandler<ErrorMessage>(
      [&](const ErrorMessage& error) { handled.push_back(error.MessageId()); });

  // Answered the other way round; an id nobody waits for and the id 0 reach no request, and only
  // a message with an id reaches the handlers.
  ErrorMessage error;
  error.errorCode = 401;
  Reply(peer, 1, error, 0);
  Reply(peer, 1, error, 99);
  PingMessage pong;
  Reply(peer, 1, pong, 2);
  Reply(peer, 1, error, 1);
  // The login's answer is the last of the four sent. Messages on one socket arrive in order, so
  // once it has completed its request the ping's must be complete too, and the next line asserts
  // that without waiting.
  ASSERT_TRUE(loop.WaitFor([&] { return loginReply.IsDone(); }));
  ASSERT_TRUE(pingReply.IsDone());
  EXPECT_EQ(typeid(*pingReply.Get()), typeid(PingMessage));
  EXPECT_EQ(typeid(*loginReply.Get()), typeid(ErrorMessage));
  EXPECT_EQ(dynamic_cast<const ErrorMessage&>(*loginReply.Get()).errorCode, 401);
  // Id 0 is absent. Id 99 matched no request yet reached the handler, and id 1 both completed the
  // login request and reached the handler.
  EXPECT_EQ(handled, (std::vector<uint64_t>{99, 1}));
  EXPECT_EQ(connection->InFlightMessageCount(), 0u);

  // Text that is no Base64 is logged, bounded and escaped, and dropped; the socket stays up.
  const std::string garbage = "not base64 at all: " + std::string(100, '-') + " password=hunter2";
  // The text is 19 + 100 + 17 = 136 bytes. A 64-byte excerpt ends 45 dashes into the run, so the
  // password at the end must not appear in the log while the size, "(136 bytes)", must.
  peer.Command("SEND 1 " + garbage);
  ASSERT_TRUE(loop.WaitFor(
      [&] { return Count(connectionLog.lines, "Catched Exception in ReceivedHandler") > 0; }));
  const std::string& logged = connectionLog.lines.back();
  EXPECT_NE(logged.find("Couldn't deserialize base64 : not base64 at all: ---"), std::string::npos);
  EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
  EXPECT_NE(logged.find("(" + std::to_string(garbage.size()) + " bytes)"), std::string::npos);

  // An unregistered type completes its request as a plain message; the chunks of a whole
  // message complete the request with the id inside, after the last chunk.
  PingMessage third;
  const auto thirdReply = connection->SendMessageAsync(third);
  AuthLoginMessage fourth;
  const auto fourthReply = connection->SendMessageAsync(fourth);
  EXPECT_EQ(Receive(peer).message->MessageId(), 3u);
  EXPECT_EQ(Receive(peer).message->MessageId(), 4u);
  // The type "shop" is registered with neither end, so the static Serializer writes it here and
  // the connection has no class to build from it. Request 3 still completes, because matching
  // needs just the id.
  BaseMessage unknown("shop", "buyResponse");
  unknown.SetMessageId(3);
  peer.Command("SEND 1 " +
               varnok::EncodeBase64(varnok::serialization::Serializer::Serialize(unknown)));
  AuthLoginMessage whole;
  whole.userId = std::string(40, 'x');
  whole.SetMessageId(4);
  // The 40-character userId makes the serialized login long enough for three chunks. Id 4 sits
  // inside those bytes, so it becomes readable once they are joined again.
  std::vector<ChunkedMessage> chunks =
      ChunkedMessage::FromByteArray(serializer.Serialize(whole), 40);
  ASSERT_EQ(chunks.size(), 3u);
  // The chunks go out as last, first, then middle, under the outer ids 102, 100 and 101. None of
  // these belongs to a waiting request, so a completed request 4 proves that the inner id was used
  // and that the pieces were put in order.
  for (size_t i : {2u, 0u}) Reply(peer, 1, chunks[i], 100 + i);
  ASSERT_TRUE(loop.WaitFor([&] { return thirdReply.IsDone(); }));
  EXPECT_EQ(typeid(*thirdReply.Get()), typeid(BaseMessage));
  EXPECT_EQ(thirdReply.Get()->Type(), "shop");
  // Gives the two chunks already sent time to be handled. Without it the check below could pass
  // merely because nothing had been processed yet.
  loop.Settle();
  EXPECT_FALSE(fourthReply.IsDone());
  Reply(peer, 1, chunks[1], 101);
  ASSERT_TRUE(loop.WaitFor([&] { return fourthReply.IsDone(); }));
  EXPECT_EQ(dynamic_cast<const AuthLoginMessage&>(*fourthReply.Get()).userId, whole.userId);
  EXPECT_TRUE(connection->IsConnected());
}

TEST_F(ConnectionTest, TheJsonFramingCarriesRequestsAndReplies) {
  WsPeer peer;
  ServerConnection connection(Url(peer), std::nullopt, true);
  connection.RegisterMessages(MessageModule::Of<AuthLoginMessage, PingMessage>());
  AuthLoginMessage login;
  login.userId = "u";
  const auto reply = connection.SendMessageAsync(login);
  std::optional<std::string> line;
  ASSERT_TRUE(loop.WaitFor([&] { return (line = peer.Take("RECV 1 ")).has_value(); }));
  // Take has removed the "RECV 1 " prefix, so the line begins with the wrapper itself and can be
  // passed to DeserializeFromJSON unchanged.
  EXPECT_TRUE(line->starts_with(R"({"t":"auth","p":")")) << *line;
  const auto request = serializer.DeserializeFromJSON(*line, std::nullopt);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->MessageId(), 1u);

  // A text without a wrapper comes before the real answer on the same socket. The request
  // completing afterwards shows that the failure is logged and later messages are still read.
  peer.Command("SEND 1 no wrapper here");
  PingMessage pong;
  pong.SetMessageId(1);
  peer.Command("SEND 1 " + serializer.SerializeToJSON(pong));
  ASSERT_TRUE(loop.WaitFor([&] { return reply.IsDone(); }));
  EXPECT_EQ(typeid(*reply.Get()), typeid(PingMessage));
  EXPECT_EQ(Count(connectionLog.lines,
                  "Catched Exception in ReceivedHandler: Couldn't find a JSON message in: no "
                  "wrapper here"),
            1);
}

TEST_F(ConnectionTest, RequestsTimeOutOnlineAndOfflineAndATimedOutTextIsNotSentLate) {
  WsPeer peer;
  const auto connection = Connect(Url(peer));
  PingMessage unanswered;
  const auto online = connection->SendMessageAsync(unanswered);
  // Confirms that the request really went out, so the time-out below is that of a sent request and
  // not of a queued one.
  EXPECT_EQ(Receive(peer).message->MessageId(), 1u);
  // The second argument is the step, so timers run along the way. The request is still open at
  // 29.5 s and has failed at 31 s, which brackets the 30-second default without depending on the
  // exact instant.
  loop.Advance(29.5, 0.5);
  EXPECT_FALSE(online.IsDone());
  loop.Advance(1.5, 0.5);
  ASSERT_TRUE(online.IsDone());
  EXPECT_THROW(online.Get(), MessageTimeoutException);
  // The late answer finds no request.
  std::vector<uint64_t> late;
  connection->RegisterMessageHandler<PingMessage>(
      [&](const PingMessage& ping) { late.push_back(ping.MessageId()); });
  PingMessage pong;
  Reply(peer, 1, pong, 1);
  ASSERT_TRUE(loop.WaitFor([&] { return !late.empty(); }));

  // The peer turns every new socket away: a request times out while nothing can connect.
  peer.Command("REJECT on");
  // Rejection is switched on before the close. In the other order the client could reconnect in
  // between and the next request would go out online.
  peer.Command("CLOSE 1 1001");
  ASSERT_TRUE(Seen(peer, "CLOSED 1 1001"));
  loop.Settle();
  AuthLoginMessage offline;
  offline.userId = "queued";
  const double sent = loop.Seconds();
  const auto offlineReply = connection->SendMessageAsync(offline);
  loop.Advance(29.5, 0.5);
  EXPECT_FALSE(offlineReply.IsDone());
  loop.Advance(1.5, 0.5);
  ASSERT_TRUE(offlineReply.IsDone()) << "still waiting " << loop.Seconds() - sent << " s later";
  EXPECT_THROW(offlineReply.Get(), MessageTimeoutException);
  EXPECT_FALSE(connection->IsConnected());

  // The next socket carries the requests still waiting, not the one that gave up: its caller
  // has moved on and may have sent it again, and a late copy would arrive twice.
  peer.Command("REJECT off");
  AuthLoginMessage waiting;
  waiting.userId = "waiting";
  const auto waitingReply = connection->SendMessageAsync(waiting);
  // Twenty seconds give the connection time to retry yet stay below the 30 at which this request
  // would itself give up.
  loop.Advance(20, 1);
  const Received next = Receive(peer);
  ASSERT_TRUE(next.message);
  // Sockets that were turned away take no number, so the first one accepted after socket 1 is 2.
  EXPECT_EQ(next.connection, 2);
  EXPECT_EQ(dynamic_cast<const AuthLoginMessage&>(*next.message).userId, "waiting");
  loop.Settle();
  EXPECT_FALSE(peer.Take("RECV ").has_value()) << "the timed-out request went out late";
}

TEST_F(ConnectionTest, FailedAttemptsBackOffOnTheVirtualClock) {
  WsPeer peer;
  peer.Command("REJECT on");
  loop.Settle();
  const auto connection = Connect(Url(peer));
  PingMessage ping;
  // The waits below add up to 841 s, and about 300 more pass before the peer accepts. The default
  // time-out would end the request long before that, so it gets an hour.
  const auto reply = connection->SendMessageAsync(ping, varnok::TimeSpan::FromSeconds(3600));
  const auto failures = [&] { return Count(webSocketLog.lines, "Exception while connecting: "); };
  ASSERT_TRUE(loop.WaitFor([&] { return failures() == 1; }));
  // The delay after each successive failure, in seconds. The repeated 300 shows that the delay
  // stops growing there.
  for (const double wait : {1, 5, 10, 15, 30, 60, 120, 300, 300}) {
    const int before = failures();
    // Checks both sides of a retry: for a wait of 5, nothing new has failed at 4.75 s and one more
    // attempt has failed after 5.25 s. The refusal comes from a real peer, so it is awaited after
    // the clock has moved.
    loop.Advance(wait - 0.25, wait - 0.25);
    EXPECT_EQ(failures(), before) << "retried before " << wait << " s";
    loop.Advance(0.5, 0.5);
    EXPECT_TRUE(loop.WaitFor([&] { return failures() == before + 1; }))
        << "no retry " << wait << " s after failure " << before;
  }
  // Ten attempts have failed by now, but the address is logged once, so a long outage does not
  // fill the log with it.
  EXPECT_EQ(Count(webSocketLog.lines, "Connecting to " + Url(peer)), 1);
  EXPECT_FALSE(reply.IsDone());

  peer.Command("REJECT off");
  loop.Advance(301, 301);
  EXPECT_EQ(Receive(peer).message->MessageId(), 1u);
  EXPECT_TRUE(connection->IsConnected());
}

TEST_F(ConnectionTest, AConnectionThatHangsFailsAfterThirtySecondsAndCounts) {
  WsPeer peer;
  peer.Command("STALL on");
  loop.Settle();
  // Uses the transport directly, without requests or ids, because the number of failed attempts is
  // read from it.
  WebSocketConnection transport(Url(peer));
  transport.Send("hello");
  loop.Settle();
  loop.Advance(29.5, 0.5);
  EXPECT_EQ(transport.FailedAttempts(), 0);
  EXPECT_EQ(Count(webSocketLog.lines, "Exception while connecting: "), 0);
  // Takes the clock from 29.5 s to 30.5 s, just past the connect bound. The hang then counts as an
  // ordinary failure and starts the back-off.
  loop.Advance(1, 0.5);
  ASSERT_TRUE(loop.WaitFor([&] { return transport.FailedAttempts() == 1; }));
  EXPECT_EQ(Count(webSocketLog.lines, "Exception while connecting: No connection within 30 s."), 1);

  peer.Command("STALL off");
  loop.Settle();
  // One failure means a wait of 1 s before the next attempt. The text queued before the hang must
  // still be sent, and on socket 1, since the stalled attempt took no number.
  loop.Advance(1, 0.5);
  ASSERT_TRUE(Seen(peer, "RECV 1 hello"));
  EXPECT_TRUE(transport.IsConnected());
}

TEST_F(ConnectionTest, InactivityClosesTheSocketOnceAndTheNextRequestReconnects) {
  WsPeer peer;
  const auto connection = Connect(Url(peer));
  int closed = 0;
  int opened = 0;
  connection->OnConnectionClosed().Connect([&] { ++closed; });
  connection->OnNewConnection().Connect([&] { ++opened; });
  PingMessage ping;
  (void)connection->SendMessageAsync(ping);
  EXPECT_EQ(Receive(peer).connection, 1);
  EXPECT_EQ(opened, 1);

  loop.Advance(295, 5);
  EXPECT_EQ(closed, 0);
  // Reaches 310 s of silence after 295 s without a close, so the limit lies between the two. The
  // 600 s that follow must not report a second close.
  loop.Advance(15, 5);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Count(webSocketLog.lines, "Closing Conection due to inactivity."), 1);
  EXPECT_TRUE(Seen(peer, "CLOSED 1 1000"));
  EXPECT_FALSE(connection->IsConnected());
  loop.Advance(600, 5);
  EXPECT_EQ(closed, 1);

  PingMessage again;
  (void)connection->SendMessageAsync(again);
  const Received next = Receive(peer);
  EXPECT_EQ(next.connection, 2);
  // Ids continue across sockets. The first ping had long timed out, so it is not sent again ahead
  // of this one.
  EXPECT_EQ(next.message->MessageId(), 2u);
  EXPECT_EQ(opened, 2);
}

TEST_F(ConnectionTest, ANewSocketClosesTheOldOne) {
  WsPeer peer;
  WebSocketConnection transport(Url(peer));
  transport.Send("first");
  ASSERT_TRUE(Seen(peer, "RECV 1 first"));
  // Called while socket 1 is open. The peer must see the new socket and a normal close, code 1000,
  // of the old one, and later sends must use the new one.
  transport.Reconnect();
  ASSERT_TRUE(Seen(peer, "CONNECTION 2"));
  EXPECT_TRUE(Seen(peer, "CLOSED 1 1000"));
  transport.Send("second");
  EXPECT_TRUE(Seen(peer, "RECV 2 second"));
}

TEST_F(ConnectionTest, AMessageAboveTheCapClosesWith1009AndTheNextSendReconnects) {
  WsPeer peer;
  WebSocketConnection transport(Url(peer));
  std::vector<size_t> sizes;
  transport.OnMessageReceived().Connect(
      [&](const std::string& text) { sizes.push_back(text.size()); });
  // Sending is what opens the socket, and the BIG commands address it as number 1, so it has to be
  // up first.
  transport.Send("hello");
  ASSERT_TRUE(Seen(peer, "RECV 1 hello"));
  // A message of exactly the cap still arrives whole.
  peer.Command("BIG 1 " + std::to_string(engine::DefaultMaxMessageBytes));
  ASSERT_TRUE(loop.WaitFor([&] { return !sizes.empty(); }, 30));
  EXPECT_EQ(sizes, std::vector<size_t>{engine::DefaultMaxMessageBytes});
  peer.Command("BIG 1 " + std::to_string(engine::DefaultMaxMessageBytes + 1));
  ASSERT_TRUE(Seen(peer, "CLOSED 1 1009")) << ::testing::PrintToString(peer.AllLines());
  EXPECT_TRUE(loop.WaitFor(
      [&] { return Count(webSocketLog.lines, "Catched Exception in receive loop: ") == 1; }));
  // The oversized message reaches no listener, not even cut short: the single entry is still the
  // message of exactly the cap.
  EXPECT_EQ(sizes.size(), 1u);
  EXPECT_FALSE(transport.IsConnected());

  transport.Send("again");
  EXPECT_TRUE(Seen(peer, "RECV 2 again"));
}

// A CA and a certificate for "localhost" signed by it, made with the openssl tool.
struct TestCertificates {
  TestCertificates() {
    const std::string dir = scratch.Path().string();
    const std::string script =
        "cd '" + dir +
        "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj '/CN=Varnok Test CA' -keyout ca.key -out ca.pem && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-subj '/CN=localhost' -keyout server.key -out server.csr && "
        "printf 'subjectAltName=DNS:localhost\\n' > san.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile san.cnf -out server.pem";
    // The parentheses make the redirection cover the output of the whole chain, not just that of
    // its last command.
    made = std::system(("(" + script + ") > '" + dir + "/openssl.log' 2>&1").c_str()) == 0;
  }
  std::string File(const std::string& name) const { return (scratch / name).string(); }

  varnok::testing::ScratchDirectory scratch;
  bool made = false;
};

TEST_F(ConnectionTest, WssTrustsTheConfiguredTestCaAndChecksTheHostName) {
  // Declared before the peer, so the certificate files outlive the server that uses them.
  const TestCertificates certificates;
  ASSERT_TRUE(certificates.made) << "openssl could not make the test certificates";
  WsPeer peer({certificates.File("server.pem"), certificates.File("server.key")});
  WebSocketConnectionOptions trusted;
  trusted.extraCaFile = certificates.File("ca.pem");

  {
    const auto connection = Connect(Url(peer, "localhost", "wss"), trusted);
    PingMessage ping;
    const auto reply = connection->SendMessageAsync(ping);
    const Received received = Receive(peer);
    ASSERT_TRUE(received.message);
    PingMessage pong;
    Reply(peer, received.connection, pong, 1);
    ASSERT_TRUE(loop.WaitFor([&] { return reply.IsDone(); }));
    EXPECT_EQ(typeid(*reply.Get()), typeid(PingMessage));
  }

  // Each case breaks one condition: the first trusts the CA but uses a host the certificate does
  // not name, the second uses the right host without the CA.
  struct Refused {
    std::string host;
    bool withCa;
  };
  for (const Refused& refused : {Refused{"127.0.0.1", true}, Refused{"localhost", false}}) {
    SCOPED_TRACE(refused.host);
    // The counts below expect exactly 1, so lines from the previous case must be gone.
    webSocketLog.lines.clear();
    WebSocketConnection transport(Url(peer, refused.host, "wss"),
                                  refused.withCa ? trusted : WebSocketConnectionOptions{});
    transport.Send("secret");
    ASSERT_TRUE(loop.WaitFor(
        [&] { return Count(webSocketLog.lines, "Exception while connecting: ") == 1; }));
    EXPECT_EQ(Count(webSocketLog.lines, "certificate verify failed"), 1);
    EXPECT_FALSE(transport.IsConnected());
  }
  loop.Settle();
  // The working connection was socket 1, so the refused ones would have been 2 and 3. The text
  // must not have reached the peer over either.
  EXPECT_EQ(Count(peer.AllLines(), "RECV 2 secret"), 0);
  EXPECT_EQ(Count(peer.AllLines(), "RECV 3 secret"), 0);
}

TEST(LogExcerpt, ShowsAShortEscapedPrefixAndTheSize) {
  // The second string is given its length, 8 bytes, and shows that the newline, the backslash, the
  // control byte and both bytes of a UTF-8 letter are escaped as \xNN. Exactly 64 bytes appear
  // whole and unmarked; with 6 more the excerpt is cut and the full size, 70, is added.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {std::string("a\nb\\c\x01\xC3\xA9", 8), "a\\x0Ab\\x5Cc\\x01\\xC3\\xA9"},
      {std::string(64, 'x'), std::string(64, 'x')},
      {std::string(64, 'x') + "secret", std::string(64, 'x') + "... (70 bytes)"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(LogExcerpt(text), shown);
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
