// The reference server against the game's own client: its connection and request wrappers, the
// way the device's services will call them.
#include <gtest/gtest.h>

#include "backend/message_catalog.h"
#include "backend/orbisk_api_exception.h"
#include "backend/request_wrappers.h"
#include "engine/async/task.h"
#include "raw_socket.h"
#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "serialization/serializer.h"
#include "server_fixture.h"
#include "support/simulated_device.h"
#include "support/virtual_loop.h"

namespace varnok::testing {
namespace {

using VarnokGames::BinaryMessaging::ServerConnection;
using VarnokGames::Orbisk::GameDBAPI;
using VarnokGames::Orbisk::OrbiskAPIException;
using VarnokGames::Orbisk::UserAPI;
namespace Tx = Tamsel::SaveGame::Transactions;

// Runs the client and a real server in one process. The order of the members matters: the
// connection needs the server's URL, the server needs the scratch directory and the clock, and
// destruction runs the other way round.
class ClientLibraryTest : public ::testing::Test {
 protected:
  ClientLibraryTest() { connection->RegisterMessages(Messages::CatalogModule()); }

  // Starts the task and runs the loop until it is done. Get then hands out the result or rethrows
  // the task's exception, so an unexpected refusal fails the test.
  template <class T>
  T Finish(engine::Task<T> task) {
    auto done = engine::Start(std::move(task));
    EXPECT_TRUE(loop.WaitFor([&] { return done.IsDone(); }));
    return done.Get();
  }

  // The status code and text of the API error the task ends with.
  template <class T>
  std::pair<int32_t, std::string> Refusal(engine::Task<T> task) {
    auto done = engine::Start(std::move(task));
    EXPECT_TRUE(loop.WaitFor([&] { return done.IsDone(); }));
    try {
      // Get is called for its exception. Anything other than an API error passes through and fails
      // the test by itself.
      done.Get();
    } catch (const OrbiskAPIException& error) {
      return {error.StatusCode(), error.what()};
    }
    // -1 matches none of the codes the tests expect, so a request that succeeds by mistake fails
    // the comparison with a readable text.
    return {-1, "not refused"};
  }

  VirtualLoop loop;
  ScratchDirectory scratch;
  engine::SystemClock clock;
  std::unique_ptr<server::ReferenceServer> server =
      std::make_unique<server::ReferenceServer>(TestServerConfig(scratch), clock);
  std::unique_ptr<ServerConnection> connection =
      std::make_unique<ServerConnection>(server->LiveUrl(), std::nullopt, false);
};

TEST_F(ClientLibraryTest, RegisterLogInUploadAndSyncDownThroughTheWrappers) {
  UserAPI users(*connection);
  GameDBAPI saveGames(*connection);
  const auto registered =
      Finish(users.Register("live", "VK_client", std::nullopt, "Linux", "A", "0.1.0"));
  const auto login = Finish(users.LogIn(registered.userId, registered.password));
  EXPECT_GT(login.tokenLifetime.ticks, 0);

  const auto [code, text] = Refusal(users.LogIn(registered.userId, "wrong"));
  EXPECT_EQ(code, 401);
  // The text is built from the status code, the type and subtype of the request, and the server's
  // reason.
  EXPECT_EQ(text, "(401) (Auth:Login) " + std::string(server::LoginRefused));

  // The device starts with the vkid registered above. Its transactions are moved into the
  // wrapper's byte type once, and the batch is then sent twice.
  SimulatedDevice device;
  std::vector<Messages::ByteArray> batch;
  for (auto& item : device.FirstStart("VK_client")) batch.emplace_back(std::move(item));
  const auto first = Finish(saveGames.ApplyTransactions(batch, login.token));
  // Uploading the same bytes again must confirm the same last transaction and not ask for a sync,
  // so a client may repeat an upload whose reply it lost.
  const auto again = Finish(saveGames.ApplyTransactions(batch, login.token));
  ASSERT_TRUE(first.lastApplied);
  EXPECT_EQ(again.lastApplied, first.lastApplied);
  EXPECT_FALSE(first.shouldSyncDB || again.shouldSyncDB);

  // The gift changes the save game on the server without the device knowing, so the device's next
  // transaction starts from an outdated state.
  const HttpReply gift =
      HttpRequest(*server->AdminPort(), "POST", "/users/" + *registered.userId + "/admin-message",
                  R"({"messageId":"gift-2","zuvizUvov":10})");
  ASSERT_EQ(gift.status, 200);
  Tx::SessionStartTransaction session(DateTime::FromUnixSeconds(1'800'000'000));
  std::vector<Messages::ByteArray> nextBatch{Messages::ByteArray(device.Apply(session))};
  const auto next = Finish(saveGames.ApplyTransactions(nextBatch, login.token));
  EXPECT_TRUE(next.shouldSyncDB);
  // Nothing from the batch is confirmed. The client learns from shouldSyncDB that it has to
  // download the server's state instead.
  EXPECT_EQ(next.lastApplied, std::nullopt);

  const auto download = Finish(
      saveGames.GetDB(registered.userId, {"Towers", "Inventory", "Statistics"}, login.token));
  EXPECT_EQ(serialization::Serializer::Deserialize<Tamsel::SaveGame::DB::Inventory>(
                download.partitions.at("Inventory"))
                .currencies.ZuvizUvov(),
            10);
  // The token is valid but belongs to another user than the id asked for, hence 403 and not 401.
  EXPECT_EQ(Refusal(saveGames.GetDB("0123456789abcdef0123456789abcdef", {"Inventory"}, login.token))
                .first,
            403);
}

}  // namespace
}  // namespace varnok::testing
