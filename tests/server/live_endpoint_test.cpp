// The public endpoint over real sockets: the catalog's requests and their replies, the operator
// hook, and the frames a hostile or broken peer sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "backend/admin_messages.h"
#include "backend/config_messages.h"
#include "backend/ping_messages.h"
#include "backend/telemetry_messages.h"
#include "raw_socket.h"
#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "serialization/serializer.h"
#include "server/account_service.h"
#include "server/live_connection.h"
#include "server_fixture.h"
#include "support/simulated_device.h"

namespace varnok::testing {
namespace {

using Tamsel::SaveGame::DB::Inventory;
namespace Tx = Tamsel::SaveGame::Transactions;

// Each test gets its own server on an empty scratch directory, so accounts and telemetry counts do
// not carry over. The server is declared last and so is destroyed before the clock and the
// directory it was given.
class LiveEndpointTest : public ::testing::Test {
 protected:
  uint16_t Port() const { return server->LivePort(); }

  ScratchDirectory scratch;
  engine::SystemClock clock;
  std::unique_ptr<server::ReferenceServer> server =
      std::make_unique<server::ReferenceServer>(TestServerConfig(scratch), clock);
};

TEST_F(LiveEndpointTest, RegisterThenLogInAndRefusedLoginsLookTheSame) {
  CatalogClient client(Port());
  Messages::AuthRegisterMessage registration;
  registration.environment = "live";
  registration.vkid = "VK_one";
  const auto registered = client.Expect<Messages::AuthRegisterResponse>(registration);
  ASSERT_TRUE(registered.userId && registered.password);
  EXPECT_EQ(registered.environment, "live");
  EXPECT_EQ(registered.handle, server::UserHandle(*registered.userId));
  // UserHandle takes the last eight characters of the id, so a shorter id could not fill a handle.
  EXPECT_GE(registered.userId->size(), 8u);

  Messages::AuthLoginMessage login;
  login.userId = registered.userId;
  login.password = registered.password;
  const auto loggedIn = client.Expect<Messages::AuthLoginResponse>(login);
  EXPECT_EQ(loggedIn.userId, registered.userId);
  // value_or makes an absent token fail in the same way as an empty one.
  EXPECT_FALSE(loggedIn.token.value_or("").empty());
  EXPECT_GT(loggedIn.tokenLifetime.ticks, 0);

  // One login has a known user with a wrong password, the other an unknown user with a password
  // that is valid elsewhere. Code and text must be equal, or the reply would tell a caller which
  // ids exist.
  Messages::AuthLoginMessage wrongPassword;
  wrongPassword.userId = registered.userId;
  wrongPassword.password = "not-the-password";
  Messages::AuthLoginMessage unknownUser;
  unknownUser.userId = "0123456789abcdef0123456789abcdef";
  unknownUser.password = registered.password;
  const auto wrong = client.ExpectError(wrongPassword);
  const auto unknown = client.ExpectError(unknownUser);
  EXPECT_EQ(wrong.errorCode, 401);
  EXPECT_EQ(unknown.errorCode, 401);
  EXPECT_EQ(wrong.message, unknown.message);

  // A second registration with the same vkid is a new account, never the existing one.
  const auto again = client.Expect<Messages::AuthRegisterResponse>(registration);
  EXPECT_NE(again.userId, registered.userId);
}

TEST_F(LiveEndpointTest, RegistrationsAreChecked) {
  CatalogClient client(Port());
  struct Case {
    const char* what;
    std::optional<std::string> environment;
    std::optional<std::string> vkid;
  };
  // Each row spoils one field and leaves the other valid, so the 400 can be put down to that
  // field. 257 bytes is the first length over the limit.
  const std::vector<Case> refused{{"another environment", "test", "VK_x"},
                                  {"no environment", std::nullopt, "VK_x"},
                                  {"no vkid", "live", std::nullopt},
                                  {"an empty vkid", "live", ""},
                                  {"a vkid over 256 bytes", "live", std::string(257, 'v')}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Messages::AuthRegisterMessage registration;
    registration.environment = c.environment;
    registration.vkid = c.vkid;
    EXPECT_EQ(client.ExpectError(registration).errorCode, 400);
  }
}

TEST_F(LiveEndpointTest, UploadConfirmsByHashAndDownloadsOnlyTheirOwnSaveGame) {
  CatalogClient client(Port());
  const auto account = client.RegisterAndLogIn();
  SimulatedDevice device;
  const auto batch = device.FirstStart("VK_device");

  auto upload = Upload(account.token, batch);
  const auto first = client.Expect<Messages::GameDBApplyTransactionsResponse>(upload);
  // The same batch under a new message, as a device sends it when the first reply got lost. The
  // server must answer with the same lastApplied and not take the repeat for a conflict.
  auto again = Upload(account.token, batch);
  const auto second = client.Expect<Messages::GameDBApplyTransactionsResponse>(again);
  ASSERT_TRUE(first.lastApplied);
  EXPECT_FALSE(first.shouldSyncDB);
  EXPECT_EQ(second.lastApplied, first.lastApplied);
  EXPECT_FALSE(second.shouldSyncDB);

  Messages::GameDBGetMessage own;
  own.authToken = account.token;
  own.userId = account.userId;
  own.AddPartition("Statistics");
  const auto download = client.Expect<Messages::GameDBGetResponse>(own);
  ASSERT_TRUE(download.partitions.contains("Statistics"));
  // The version the server stored equals the one the device computed for itself, which shows that
  // both applied the transactions to the same result.
  EXPECT_EQ(serialization::Serializer::Deserialize<Tamsel::SaveGame::DB::Statistics>(
                download.partitions.at("Statistics"))
                .v,
            device.Version("Statistics"));

  // The second account asks on its own connection with its own valid token, so the refusal is
  // about the owner of the save game: 403, not 401.
  CatalogClient other(Port());
  const auto otherAccount = other.RegisterAndLogIn("VK_other");
  Messages::GameDBGetMessage foreign;
  foreign.authToken = otherAccount.token;
  foreign.userId = account.userId;
  foreign.AddPartition("Statistics");
  EXPECT_EQ(other.ExpectError(foreign).errorCode, 403);

  // This connection logged in earlier, yet both uploads are refused: the token inside each message
  // decides, not what happened before on the socket.
  auto noToken = Upload("", batch);
  auto badToken = Upload("bm90LWEtdG9rZW4=", batch);
  EXPECT_EQ(client.ExpectError(noToken).errorCode, 401);
  EXPECT_EQ(client.ExpectError(badToken).errorCode, 401);
}

TEST_F(LiveEndpointTest, AnOperatorGiftMakesTheDevicesNextUploadAskForTheServersState) {
  CatalogClient client(Port());
  const auto account = client.RegisterAndLogIn();
  SimulatedDevice device;
  auto firstStart = Upload(account.token, device.FirstStart("VK_gift"));
  // The reply is not needed here, but the upload has to be finished before the gift, so that the
  // gift lands on an existing save game.
  client.Expect<Messages::GameDBApplyTransactionsResponse>(firstStart);

  // AdminPort is optional. Dereferencing it relies on the test configuration turning the
  // operator's listener on.
  const uint16_t admin = *server->AdminPort();
  const HttpReply gift = HttpRequest(admin, "POST", "/users/" + account.userId + "/admin-message",
                                     R"({"messageId":"gift-1","zuvizUvov":10})");
  EXPECT_EQ(gift.status, 200) << gift.body;
  EXPECT_NE(gift.body.find("\"hash\""), std::string::npos);
  // An unknown user gives 404 and a body that is not complete JSON gives 400. Neither may change
  // the account, which the total of 10 further down confirms.
  EXPECT_EQ(HttpRequest(admin, "POST", "/users/nobody/admin-message",
                        R"({"messageId":"gift-1","zuvizUvov":10})")
                .status,
            404);
  EXPECT_EQ(HttpRequest(admin, "POST", "/users/" + account.userId + "/admin-message", "{").status,
            400);
  // The hook is not served on the public port.
  EXPECT_EQ(HttpRequest(Port(), "GET", "/users/" + account.userId).status, 404);

  // The device has not seen the gift, so this transaction still builds on the state from before
  // it. The server confirms nothing and asks for a sync.
  Tx::SessionStartTransaction session(DateTime::FromUnixSeconds(1'800'000'000));
  auto next = Upload(account.token, {device.Apply(session)});
  const auto reply = client.Expect<Messages::GameDBApplyTransactionsResponse>(next);
  EXPECT_EQ(reply.lastApplied, std::nullopt);
  EXPECT_TRUE(reply.shouldSyncDB);

  Messages::GameDBGetMessage get;
  get.authToken = account.token;
  get.userId = account.userId;
  // All three partitions are asked for in one request, and the size check below makes sure that
  // none is left out and none added.
  for (const char* name : {"Towers", "Inventory", "Statistics"}) get.AddPartition(name);
  const auto download = client.Expect<Messages::GameDBGetResponse>(get);
  ASSERT_EQ(download.partitions.size(), 3u);
  // 10 is the amount of the one accepted gift, so it was applied once and the refused upload did
  // not undo it.
  EXPECT_EQ(serialization::Serializer::Deserialize<Inventory>(download.partitions.at("Inventory"))
                .currencies.ZuvizUvov(),
            10);

  const HttpReply described = HttpRequest(admin, "GET", "/users/" + account.userId);
  EXPECT_EQ(described.status, 200);
  EXPECT_NE(described.body.find("\"Inventory\":{\"token\""), std::string::npos) << described.body;
}

// A telemetry event as the device encodes one: its fields, then the name it is registered under.
class EventV2 : public serialization::Record {
 public:
  std::optional<std::string> name;
  float value = 0;
  // Encoded last. The test clears or changes it to make events that decode as records but belong
  // to no registered type.
  std::optional<std::string> eventName = "event_v2";

  VK_RECORD(EventV2, name, value, eventName)
};

TEST_F(LiveEndpointTest, TelemetryKeepsTheDecodableEventsAndRefusesOversizedBatches) {
  CatalogClient client(Port());
  EventV2 event;
  event.name = "Tutorial/Done";
  event.value = 1;
  const auto eventBytes = serialization::Serializer::Serialize(event);
  EventV2 nameless;
  nameless.eventName.reset();
  EventV2 unknown;
  unknown.eventName = "fromTheFuture_v9";

  // Five events go in: a good one, one that cannot be decoded, one without a name, one with an
  // unknown name, and the good one again. Two are kept, so a bad event neither fails the batch nor
  // stops the events after it.
  Messages::TelemetryTrackEventsMessage batch;
  batch.vkid = "VK_telemetry";
  batch.time = DateTime::FromUnixSeconds(1'800'000'000);
  batch.events.emplace_back(eventBytes);
  // Read with the low byte first, FF FF FF 7F announces 0x7FFFFFFF fields, and no byte follows.
  batch.events.emplace_back(std::vector<uint8_t>{0x2B, 0xFF, 0xFF, 0xFF, 0x7F});  // undecodable
  batch.events.emplace_back(serialization::Serializer::Serialize(nameless));
  batch.events.emplace_back(serialization::Serializer::Serialize(unknown));
  batch.events.emplace_back(eventBytes);
  client.Expect<Messages::TelemetryTrackEventsResponse>(batch);
  // Counting right after the reply works only if the events are stored before the reply is sent.
  // The two kept events have identical bytes, so equal events are not merged.
  EXPECT_EQ(server->Store().CountTelemetry(), 2);

  // Each of these batches breaks one rule: one event too many, one event a byte too long, and no
  // vkid. The first and the last carry good events, so the content cannot be the reason for the
  // refusal.
  Messages::TelemetryTrackEventsMessage tooMany;
  tooMany.vkid = "VK_telemetry";
  tooMany.events.assign(server::MaxTelemetryEvents + 1, eventBytes);
  Messages::TelemetryTrackEventsMessage tooLarge;
  tooLarge.vkid = "VK_telemetry";
  tooLarge.events.emplace_back(std::vector<uint8_t>(server::MaxTelemetryEventBytes + 1, 0));
  Messages::TelemetryTrackEventsMessage anonymous;
  anonymous.events.emplace_back(eventBytes);
  for (auto* refused : {&tooMany, &tooLarge, &anonymous}) {
    EXPECT_EQ(client.ExpectError(*refused).errorCode, 400);
  }
  // Still 2: a refused batch stores nothing, not even the good events in it.
  EXPECT_EQ(server->Store().CountTelemetry(), 2);
}

TEST_F(LiveEndpointTest, TheABGroupOfferedIsOneOfTheAvailableGroups) {
  CatalogClient client(Port());
  Messages::ConfigGetABGroupMessage ask;
  const auto offer = client.Expect<Messages::ConfigGetABGroupResponse>(ask);
  // Both fields are optional and are dereferenced below, so the test has to stop here if either is
  // absent.
  ASSERT_TRUE(offer.abGroup && offer.availableGroups);
  EXPECT_NE(std::find(offer.availableGroups->begin(), offer.availableGroups->end(), *offer.abGroup),
            offer.availableGroups->end());
}

TEST_F(LiveEndpointTest, UnknownAndForbiddenMessagesGetTheirErrors) {
  CatalogClient client(Port());
  RawWebSocketClient& socket = client.Socket();

  // Sent by hand through the raw socket to control the message id and to see the error as it
  // travels: Base64 text around a serialized record. The absent subtype shows up as NULL in the
  // error text.
  BaseMessage unknown("foo", std::nullopt);
  unknown.SetMessageId(9);
  socket.SendText(EncodeBase64(serialization::Serializer::Serialize(unknown)));
  const auto reply = socket.Receive();
  ASSERT_TRUE(reply);
  const auto error =
      serialization::Serializer::Deserialize<Messages::ErrorMessage>(*DecodeBase64(*reply));
  EXPECT_EQ(error.errorCode, 400);
  EXPECT_EQ(error.message, "Unknown Message foo::NULL");
  // The error carries the id of the request, which lets a client with several open requests tell
  // which one failed.
  EXPECT_EQ(error.MessageId(), 9u);

  // These types are known to the server but not allowed here, so they get 403, where the unknown
  // type above got 400.
  VarnokGames::Orbisk::SharedAdmin::Messages::DebugCrashServerMessage crash;
  EXPECT_EQ(client.ExpectError(crash).errorCode, 403);
  VarnokGames::Orbisk::SharedAdmin::Messages::UserImpersonateMessage impersonate;
  EXPECT_EQ(client.ExpectError(impersonate).errorCode, 403);

  // The connection outlives all three refusals and still answers.
  Messages::PingMessage ping;
  EXPECT_GT(client.Expect<Messages::PongMessage>(ping).ts.ticks, 0);
}

TEST_F(LiveEndpointTest, MalformedTextIsDroppedOrRefusedAndTheConnectionGoesOn) {
  CatalogClient client(Port());
  RawWebSocketClient& socket = client.Socket();
  // A record announcing 0x7FFFFFFF fields in 10 bytes.
  const std::string hugeCount("\x2B\xFF\xFF\xFF\x7F\x01\x02\x03\x04\x05", 10);
  // In the third row the count field promises far more than the ten bytes can hold. The decoder
  // must notice this from the bytes at hand, before it reserves room for that many fields.
  const std::vector<std::pair<const char*, std::string>> dropped{
      {"not Base64", "this is not base64!"},
      {"Base64 with white space", "LQME dHlwZQ=="},
      {"a count beyond the bytes",
       EncodeBase64(std::vector<uint8_t>(hugeCount.begin(), hugeCount.end()))},
      {"an empty text", ""},
  };
  for (const auto& [what, text] : dropped) {
    SCOPED_TRACE(what);
    socket.SendText(text);
    // Had the server answered the broken text, that answer would come before the pong.
    Messages::PingMessage ping;
    client.Expect<Messages::PongMessage>(ping);
  }
}

TEST_F(LiveEndpointTest, AnOversizedFrameIsClosedWith1009BeforeItsPayloadArrives) {
  // The handshake is written out by hand because the test needs to send a frame header without its
  // payload.
  RawSocket socket(Port());
  socket.Send(
      "GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  // A blank line ends the HTTP reply. Reading up to it keeps the headers apart from the close
  // frame that is read later.
  const std::string upgraded = socket.ReceiveUntil(
      [](const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; });
  ASSERT_TRUE(upgraded.starts_with("HTTP/1.1 101")) << upgraded;

  // A masked text frame announcing 17 MiB, of which nothing follows: the server must not wait
  // for (or make room for) the payload.
  const uint64_t length = 17ull * 1024 * 1024;
  // 0x81 is a final text frame. 0xFF is the mask bit plus 127, which says that the length follows
  // in eight bytes.
  std::string header("\x81\xFF", 2);
  // The length goes out with the high byte first: 17 MiB is 0x01100000, so the bytes are 00 00 00
  // 00 01 10 00 00.
  for (int shift = 56; shift >= 0; shift -= 8)
    header += static_cast<char>((length >> shift) & 0xFF);
  // The masking key ends the header. Without these four bytes the server could still be waiting
  // for the header itself, and the test would prove nothing about the payload.
  header += std::string("\x01\x02\x03\x04", 4);
  socket.Send(header);
  const std::string closing =
      socket.ReceiveUntil([](const std::string& got) { return got.size() >= 4; });
  ASSERT_GE(closing.size(), 4u);
  EXPECT_EQ(static_cast<uint8_t>(closing[0]), 0x88);  // close frame
  // Frames from a server are not masked, so the close code follows the two header bytes directly,
  // high byte first: 0x03 and 0xF1 give 768 + 241 = 1009.
  EXPECT_EQ((static_cast<uint8_t>(closing[2]) << 8) | static_cast<uint8_t>(closing[3]), 1009);
}

TEST_F(LiveEndpointTest, AWholeOversizedMessageClosesWith1009AndOtherPeersCarryOn) {
  RawWebSocketClient big("127.0.0.1", Port());
  // This time the whole message is sent, so the server has to close properly while payload is
  // still coming in.
  big.SendText(std::string(17 * 1024 * 1024, 'A'));
  EXPECT_EQ(big.Receive(), std::nullopt);
  EXPECT_EQ(big.CloseCode(), 1009);

  RawWebSocketClient binary("127.0.0.1", Port());
  binary.SendBinary("\x2D\x00");
  EXPECT_EQ(binary.Receive(), std::nullopt);
  // 1003 is the WebSocket code for a kind of data the endpoint does not accept: messages travel as
  // text frames here.
  EXPECT_EQ(binary.CloseCode(), 1003);

  // A path other than /live is refused during the handshake, so the constructor itself throws.
  EXPECT_THROW(RawWebSocketClient("127.0.0.1", Port(), "/test"), std::runtime_error);

  // A new peer is served after the closes above, so they ended single connections and not the
  // endpoint.
  CatalogClient client(Port());
  Messages::PingMessage ping;
  client.Expect<Messages::PongMessage>(ping);
}

TEST_F(LiveEndpointTest, APeerThatKeepsFailingToLogInIsClosed) {
  CatalogClient client(Port());
  Messages::AuthLoginMessage login;
  login.userId = "0123456789abcdef0123456789abcdef";
  login.password = "guess";
  // Every attempt up to the limit still gets its 401. The connection is closed after the last of
  // these answers, not in place of it.
  for (int i = 0; i < server::MaxFailedLoginsPerConnection; ++i) {
    EXPECT_EQ(client.ExpectError(login).errorCode, 401);
  }
  EXPECT_EQ(client.Socket().Receive(), std::nullopt);
  // 1008 is the WebSocket code for a policy violation.
  EXPECT_EQ(client.Socket().CloseCode(), 1008);
}

// A test CA and a certificate for "localhost" signed by it, made with the openssl tool.
class SecureEndpointTest : public ::testing::Test {
 protected:
  // The server reads its certificate from files that must exist first, so it is created here at
  // the end and not in a member initializer.
  SecureEndpointTest() {
    const std::string dir = scratch.Path().string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it. Clients check a host name against these names.
    std::ofstream(scratch / "ext.cnf") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
    // Three steps: a self-signed CA, a key and signing request for the server, and the CA's
    // signature on that request. They are joined with && so the first failure ends the chain with
    // a non-zero status, and -nodes leaves the keys without a passphrase, so nothing prompts.
    const std::string commands =
        "cd '" + dir +
        "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-keyout ca.key -out ca.pem -days 2 -subj /CN=VarnokTestCA && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-keyout server.key -out server.csr -subj /CN=localhost && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile ext.cnf";
    // The parentheses make the redirection cover the whole chain and not just its last command.
    if (std::system(("(" + commands + ") >/dev/null 2>&1").c_str()) != 0) {
      throw std::runtime_error("openssl could not make the test certificates");
    }
    auto config = TestServerConfig(scratch);
    config.listener.tls = server::TlsFiles{scratch / "server.pem", scratch / "server.key"};
    server = std::make_unique<server::ReferenceServer>(config, clock);
  }

  ScratchDirectory scratch;
  engine::SystemClock clock;
  // Null until the constructor has made the certificates. Declared last, so it is destroyed before
  // the clock and the directory.
  std::unique_ptr<server::ReferenceServer> server;
};

TEST_F(SecureEndpointTest, ServesWssToAPeerTrustingTheTestCaAndItsHostName) {
  EXPECT_TRUE(server->LiveUrl().starts_with("wss://127.0.0.1:"));
  // The client connects to an address but checks the certificate against the name given here,
  // trusting only the test CA.
  CatalogClient client(server->LivePort(), RawTls{scratch / "ca.pem", "localhost"});
  const auto account = client.RegisterAndLogIn();
  EXPECT_FALSE(account.token.empty());

  // Same CA, but a name the certificate does not list: the chain is valid and the connection must
  // still fail.
  EXPECT_THROW(RawWebSocketClient("127.0.0.1", server->LivePort(), "/live",
                                  RawTls{scratch / "ca.pem", "wrong.example"}),
               std::runtime_error);
  // A plain connection to the TLS port does not get through the handshake.
  EXPECT_THROW(RawWebSocketClient("127.0.0.1", server->LivePort(), "/live", std::nullopt,
                                  std::chrono::seconds(2)),
               std::runtime_error);
}

}  // namespace
}  // namespace varnok::testing

namespace varnok::testing {
namespace {

TEST(ConnectionCapTest, ConnectionsOverTheCapAreDroppedAndTheirPlacesFreedOnClose) {
  ScratchDirectory scratch;
  engine::SystemClock clock;
  auto config = TestServerConfig(scratch);
  // The cap has to be set before the server is built from this configuration.
  config.listener.maxConnections = 2;
  server::ReferenceServer server(config, clock);

  // Held by pointer so that the test can close it halfway through, while the second client keeps
  // its place to the end.
  auto first = std::make_unique<CatalogClient>(server.LivePort());
  CatalogClient second(server.LivePort());
  // Both places are taken, so the handshake fails. The two-second limit keeps the test from
  // hanging if the server stays silent.
  EXPECT_THROW(RawWebSocketClient("127.0.0.1", server.LivePort(), "/live", std::nullopt,
                                  std::chrono::seconds(2)),
               std::runtime_error);

  first.reset();
  // The server notices the close on its own time: try for a while.
  std::unique_ptr<CatalogClient> third;
  // Up to 50 tries with 20 ms between them, so about a second of waiting at least before the test
  // gives up. The loop ends at the first connection that succeeds.
  for (int attempt = 0; attempt < 50 && !third; ++attempt) {
    try {
      third = std::make_unique<CatalogClient>(server.LivePort());
    } catch (const std::runtime_error&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_TRUE(third);
  // The ping shows that the freed place is really served, not merely accepted.
  Messages::PingMessage ping;
  third->Expect<Messages::PongMessage>(ping);
}

}  // namespace
}  // namespace varnok::testing
