// Telemetry from the game's service to the reference server over loopback: a session's events
// arrive in the order they were recorded, the operators read them back decoded, and a server that
// goes down for a while loses none of them.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/message_catalog.h"
#include "backend/telemetry_messages.h"
#include "engine/host/headless_host.h"
#include "engine/scene/component.h"
#include "messaging/server_connection.h"
#include "raw_socket.h"
#include "server/reference_server.h"
#include "server_fixture.h"
#include "support/host_waits.h"
#include "support/scratch_directory.h"
#include "support/virtual_loop.h"
#include "telemetry/connection_telemetry_client.h"
#include "telemetry/telemetry_service.h"
#include "telemetry/tracker/tracker_helper.h"

namespace varnok::testing {
namespace {

using nlohmann::json;
using VarnokGames::BinaryMessaging::ServerConnection;
using VarnokGames::Orbisk::ConnectionTelemetryClient;
using VarnokGames::Orbisk::TelemetryService;

// Runs telemetry along its whole path: TelemetryService hands batches to
// ConnectionTelemetryClient, which sends them over a ServerConnection to a ReferenceServer, and
// the tests read them back from the admin HTTP port or straight from the store. This identifier
// ties the ends together, as the client reports it for the device and the tests look events up by
// it. The fixture's tests drive time through a VirtualLoop and emit the client's signals
// themselves. The last test uses a HeadlessHost instead, so that a real quit triggers the final
// batch.
constexpr const char* Vkid = "VK_e2e_device";

class TelemetryEndToEnd : public ::testing::Test {
 protected:
  // The server starts first because the connection needs its URL. The client and the telemetry
  // service already exist by now, as member initialisers run before this body; the client's
  // callback looks up `connection` when it is called, so it finds the one made here.
  TelemetryEndToEnd() {
    StartServer(0);
    connection = std::make_unique<ServerConnection>(server->LiveUrl(), std::nullopt, false);
    connection->RegisterMessages(VarnokGames::Orbisk::Messages::CatalogModule());
  }
  ~TelemetryEndToEnd() override {
    // Teardown goes from user to used: the service first, then the connection it sends over, then
    // the server at the other end.
    telemetry.reset();
    connection.reset();
    server.reset();
  }

  // Port 0 picks a free port. Passing the port of an earlier server brings the new one up where
  // the existing connection's URL still points, and the same scratch store keeps the events
  // received before. The admin port is chosen anew on each start, so Received asks the server for
  // it.
  void StartServer(uint16_t livePort) {
    auto config = TestServerConfig(scratch);
    config.listener.live.port = livePort;
    server = std::make_unique<server::ReferenceServer>(config, serverClock);
  }

  // The device's events as the operators read them back.
  json Received() {
    const HttpReply reply =
        HttpRequest(*server->AdminPort(), "GET", std::string("/telemetry/") + Vkid);
    EXPECT_EQ(reply.status, 200) << reply.body;
    // With exceptions switched off, bad JSON yields a discarded value. That is recorded as a
    // failure and replaced by an empty event list, so callers can index "events" either way.
    const json parsed = json::parse(reply.body, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << reply.body;
    return parsed.is_discarded() ? json::object({{"events", json::array()}}) : parsed;
  }
  size_t ReceivedCount() { return server->Store().LoadTelemetry(Vkid).size(); }
  // Both parts are needed: the queue can be empty while a batch is still on its way, and batches
  // can wait while none is being sent.
  bool SentAll() { return !telemetry->IsSending() && telemetry->QueuedBatches() == 0; }

  // The counters (event_v2) among the received events, in arrival order.
  std::vector<std::string> Counters() {
    std::vector<std::string> names;
    const json received = Received();
    for (const json& event : received["events"]) {
      if (event["eventName"] == "event_v2") names.push_back(event["event"]["name"]);
    }
    return names;
  }

  ScratchDirectory scratch;
  engine::SystemClock serverClock;
  VirtualLoop loop;
  std::unique_ptr<server::ReferenceServer> server;
  std::unique_ptr<ServerConnection> connection;
  ConnectionTelemetryClient client{{
      .connection = [this] { return connection.get(); },
      .storedVkid = [] { return std::optional<std::string>(Vkid); },
      .loadedScenes = [] { return std::vector<std::string>{"tower"}; },
  }};
  std::unique_ptr<TelemetryService> telemetry = std::make_unique<TelemetryService>(client);
};

TEST_F(TelemetryEndToEnd, ASessionsEventsArriveInOrderAndReadBackDecoded) {
  telemetry->Initialize();
  telemetry->TrackEvent("UnlockFloor/Tower_01/2", 1);
  telemetry->TrackCurrencySpend("Boost_x2_1h", 1, "Inventory");
  telemetry->TrackEvent("UpgradeFloor/Tower_01/2/10", 1);
  // Twenty updates of 0.5 seconds make the 10.0 seconds that the closing session and scene events
  // report below.
  for (int i = 0; i < 20; ++i) client.OnUpdate.Emit(0.5);
  client.OnPauseStateChanged.Emit(true);
  // Seven events: one session event from Initialize, the three tracked calls, and three from the
  // pause, namely session, frame rate and scene.
  ASSERT_TRUE(loop.WaitFor([&] { return SentAll() && ReceivedCount() == 7; }));

  const json events = Received()["events"];
  std::vector<std::string> names;
  for (const json& event : events) names.push_back(event["eventName"]);
  ASSERT_EQ(names, (std::vector<std::string>{"sessionDuration_v2", "event_v2", "currency",
                                             "event_v2", "sessionDuration_v2", "fps_v2",
                                             "sceneDuration_v2"}))
      << events.dump();
  EXPECT_EQ(events[0]["event"]["duration"], 1.0);
  const std::string sessionId = events[0]["event"]["sessionId"];
  // The opening and the closing session event must share one id, which marks them as the same
  // session.
  EXPECT_EQ(events[4]["event"]["sessionId"], sessionId);
  EXPECT_EQ(events[4]["event"]["duration"], 10.0);
  EXPECT_EQ(events[1]["event"]["name"], "UnlockFloor/Tower_01/2");
  EXPECT_EQ(events[2]["event"]["currency"], "Boost_x2_1h");
  EXPECT_EQ(events[2]["event"]["spendType"], 1);
  EXPECT_EQ(events[2]["event"]["context"], "Inventory");
  EXPECT_EQ(events[3]["event"]["name"], "UpgradeFloor/Tower_01/2/10");
  EXPECT_EQ(events[6]["event"]["scene"], "tower");
  EXPECT_EQ(events[6]["event"]["duration"], 10.0);
  // The batch's time is the moment it was queued on the device's clock.
  const std::string queuedAt = FormatRoundTripUtc(DateTime::FromUnixSeconds(1'800'000'000));
  EXPECT_EQ(events[1]["batchTime"], queuedAt);

  // Every device's events, each naming its device; another device's are not in this one's list.
  Messages::TelemetryTrackEventsMessage other;
  other.vkid = "VK_other";
  VarnokGames::Orbisk::Tracker::EventV2 counter("elsewhere", 1);
  other.events.emplace_back(VarnokGames::Orbisk::Tracker::TrackerHelper::Instance().Serialize(counter));
  // This goes straight to the live port and bypasses the telemetry service. The first device's
  // list stays at 7, while the list of all devices grows to 8 with this event at index 7.
  CatalogClient(server->LivePort()).Expect<Messages::TelemetryTrackEventsResponse>(other);
  EXPECT_EQ(Received()["events"].size(), 7u);
  const json all = json::parse(HttpRequest(*server->AdminPort(), "GET", "/telemetry").body);
  ASSERT_EQ(all["events"].size(), 8u);
  EXPECT_EQ(all["events"][0]["vkid"], Vkid);
  EXPECT_EQ(all["events"][7]["vkid"], "VK_other");
  EXPECT_EQ(all["events"][7]["event"]["name"], "elsewhere");
}

TEST_F(TelemetryEndToEnd, AServerThatIsDownForAWhileLosesNoEvent) {
  telemetry->Initialize();
  telemetry->TrackEvent("before/1", 1);
  telemetry->TrackEvent("before/2", 1);
  // Three: the session event from Initialize and the two counters. Waiting here makes sure that
  // nothing is in flight when the server goes down.
  ASSERT_TRUE(loop.WaitFor([&] { return SentAll() && ReceivedCount() == 3; }));

  // Read before the reset, because the restarted server must listen on the same port.
  const uint16_t port = server->LivePort();
  server.reset();
  telemetry->TrackEvent("down/1", 1);
  telemetry->TrackEvent("down/2", 1);
  telemetry->TrackEvent("down/3", 1);
  // Two minutes of failed attempts, each after its back-off.
  loop.Advance(120, 1);
  EXPECT_TRUE(telemetry->IsSending());
  EXPECT_GE(telemetry->QueuedBatches(), 2u);

  StartServer(port);
  telemetry->TrackEvent("up/1", 1);
  ASSERT_TRUE(loop.WaitFor(
      [&] {
        // Virtual time has to move inside the condition, since a retry waits for its back-off on
        // that clock before it is sent.
        loop.Advance(5, 1);
        return SentAll();
      },
      60));
  // An exact list shows more than that nothing was lost: a batch sent twice or out of order would
  // fail here too. Session events do not appear, as Counters keeps event_v2 alone.
  EXPECT_EQ(Counters(), (std::vector<std::string>{"before/1", "before/2", "down/1", "down/2",
                                                  "down/3", "up/1"}))
      << Received().dump().substr(0, 3000);
}

// Hands the engine's pause to telemetry, as the game's lifecycle does.
class PauseRelay final : public engine::Component {
 public:
  // Keeps a reference, so the client must outlive the component.
  explicit PauseRelay(VarnokGames::Orbisk::ITelemetryClient& client) : client(client) {}
  void OnAppPause(bool paused) override { client.OnPauseStateChanged.Emit(paused); }

 private:
  VarnokGames::Orbisk::ITelemetryClient& client;
};

TEST(TelemetryAtQuit, TheLastBatchReachesTheServerBeforeTheProcessGoes) {
  ScratchDirectory scratch;
  engine::SystemClock serverClock;
  server::ReferenceServer server(TestServerConfig(scratch), serverClock);
  engine::HeadlessHost host;
  ServerConnection connection(server.LiveUrl(), std::nullopt, false);
  connection.RegisterMessages(VarnokGames::Orbisk::Messages::CatalogModule());
  ConnectionTelemetryClient client{{
      .connection = [&] { return &connection; },
      .storedVkid = [] { return std::optional<std::string>(Vkid); },
      .loadedScenes = [] { return std::vector<std::string>{}; },
  }};
  TelemetryService telemetry(client);
  host.GetWorld().Create("relay").Add<PauseRelay>(client);
  // Quitting has to wait while a batch is being sent; otherwise the events created by the pause
  // could be cut off with the process.
  host.GetEngine().AddQuitWork([&] { return telemetry.IsSending(); });
  telemetry.Initialize();
  telemetry.TrackEvent("played", 1);
  // The session event and "played" arrive before quitting, so whatever comes after index 1 was
  // sent during the quit.
  ASSERT_TRUE(RunOnHostUntil(host, [&] { return server.Store().LoadTelemetry(Vkid).size() == 2; }));

  host.Quit();
  // Read without waiting: the last batch must be stored by the time Quit returns. No scene is
  // loaded in this test, so the pause adds two events and not three.
  const auto events = server.Store().LoadTelemetry(Vkid);
  ASSERT_EQ(events.size(), 4u);
  // The finished session and the frame rate, sent by the pause that quitting begins with.
  EXPECT_EQ(events[2].eventName, "sessionDuration_v2");
  EXPECT_EQ(events[3].eventName, "fps_v2");
}

}  // namespace
}  // namespace varnok::testing
