/*
 * Drives the flow that replaces the local save with the server's state, from the accepted offer to
 * the reboot. Two helpers set the stage: one puts a gift on the server that the device lacks and
 * waits for the offer, the other accepts it and runs until the reboot text is logged. The tests
 * then compare the logged status texts, the partition files and the transaction log with what the
 * server holds or with what was there before. Failures are injected by replacing the download
 * function in the game's services. The log is cleared after the setup, so that only texts from the
 * flow itself are compared.
 */
#include <gtest/gtest.h>

#include "backend/orbisk_api_exception.h"
#include "flow/sync_down_context.h"
#include "online_game_fixture.h"
#include "game/save_schema/game_save_schema.h"
#include "savegame/inventory.h"
#include "serialization/serializer.h"
#include "ui/sync_down_offer.h"

namespace varnok::game::testing {
namespace {

using Response = VarnokGames::Orbisk::Messages::GameDBGetResponse;
using Download = decltype(GameServices::partitionDownload);

// The status texts the flow showed, in order.
std::vector<std::string> statusTexts(const varnok::testing::LogCapture& log) {
  std::vector<std::string> texts;
  const std::string mark = "[SyncDownContext] ";
  for (const auto& line : log.Lines()) {
    const auto at = line.find(mark);
    // Both marks are required: a line of the same context at another log level is no status text
    // and would upset the exact comparisons.
    if (at != std::string::npos && line.find("[INF]") != std::string::npos) {
      texts.push_back(line.substr(at + mark.size()));
    }
  }
  return texts;
}

// A fresh install in its tower, every entry of its log confirmed, then a gift on the server that
// its next upload learns of.
void reachNewerStateOnServer(OnlineGame& game) {
  ASSERT_TRUE(game.BootToTower());
  // Kept in the fixture because the first test needs the same id after the reboot to load the
  // server's partitions.
  game.userId = game.UserId();
  ASSERT_TRUE(game.PlayUntil([&] { return game.Db().QueuedTransactions() == 0; }, 40))
      << game.Db().QueuedTransactions() << " entries left";
  ASSERT_EQ(game.GiveZuvizUvov(10, "gift-1"), 200);
  // The queue was just drained, so the pause gives the log a new entry, and uploading it is what
  // lets the device learn of the gift.
  game.host.Pause();
  game.Frame();
  game.host.Resume();
  // Looked up once, before the wait. The null check inside the condition turns a missing
  // controller into a failed wait instead of a crash.
  auto* service = ui::ScreenController::MenuInstance(ui::ScreenSystem::Service);
  ASSERT_TRUE(game.PlayUntil([&] {
    return service != nullptr && service->GetCurrentScreenId() == ui::NewerSyncScreen::Id;
  }, 40)) << "the offer";
}

void acceptOffer(OnlineGame& game) {
  ASSERT_TRUE(game.ui.QueueTap(ui::NewerSyncScreen::AcceptButtonId));
  // Contains looks at the whole captured log, so callers clear it beforehand; a reboot text from
  // earlier would end this wait at once.
  ASSERT_TRUE(game.PlayUntil([&] { return game.log.Contains(SyncDownContext::RebootingText); }, 60));
}

TEST(SyncDown, AcceptingTheOfferBringsTheServersStateDownWithAnEmptyLogAndReboots) {
  OnlineGame game;
  reachNewerStateOnServer(game);
  // The gift is on the server only, so this is the balance without it. With 40 here, the balance
  // after the restore must be 50.
  const int before = game.Db().Get<Tamsel::SaveGame::DB::Inventory>().currencies.ZuvizUvov();
  game.log.Clear();
  acceptOffer(game);
  EXPECT_EQ(statusTexts(game.log),
            (std::vector<std::string>{"Initializing Sync...", "Shuting down services...", "Syncing DB...",
                                      "Restoring DB...", "Rebooting Game..."}));
  // At the reboot the files hold exactly the server's partitions, and the log is empty.
  const auto stored = game.server.Store().LoadPartitions(game.userId);
  // With no stored partitions the loop below would compare nothing and still pass.
  ASSERT_FALSE(stored.empty());
  for (const auto& [name, partition] : stored) {
    EXPECT_EQ(game.PartitionFile(name), partition.bytes) << name;
  }
  EXPECT_TRUE(game.LogFileEmpty());
  EXPECT_EQ(SyncDownContextDataStore::Instance().CurrentMode(), SyncDownMode::Unknown);

  ASSERT_TRUE(game.PlayUntil([&] { return game.InTower(); }, 60)) << "the boot runs again";
  EXPECT_EQ(game.Db().Get<Tamsel::SaveGame::DB::Inventory>().currencies.ZuvizUvov(), before + 10);
  EXPECT_FALSE(game.services.sync->IsServerSyncRequested());
  EXPECT_TRUE(game.PlayUntil([&] { return game.Db().QueuedTransactions() == 0; }, 40))
      << "uploads go on from the server's state";
}

// A failed request, an answer without a partition and one whose bytes do not read count alike.
TEST(SyncDown, TwoBadAnswersShowTheRetryCountsThenTheRestore) {
  struct Case {
    const char* what;
    std::function<void(Response&)> spoil;  // none: the request fails
  };
  const Case cases[] = {
      {"request fails", nullptr},
      {"a partition missing", [](Response& reply) {
         // The other partitions stay intact, so the answer is bad only because Inventory is
         // absent.
         Response kept;
         for (const auto& [name, bytes] : reply.partitions) {
           if (name != "Inventory") kept.partitions[name] = bytes;
         }
         reply.partitions = kept.partitions;
       }},
      {"unreadable bytes", [](Response& reply) {
         for (auto& [name, bytes] : reply.partitions) bytes = std::vector<uint8_t>{0xff, 0x01};
       }},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    OnlineGame game;
    int requests = 0;
    // When each request started and when its answer came: the retry waits from the answer, and a
    // request's own round trip through the loopback server takes frames of its own.
    std::vector<double> starts, answers;
    // Copied before the member is replaced; the new function would otherwise end up calling
    // itself. As a coroutine lambda it keeps its captures in the function object, which therefore
    // has to stay in place while a request is suspended.
    const Download real = game.services.partitionDownload;
    game.services.partitionDownload = [&, real](auto userId, auto names, std::string token) -> engine::Task<Response> {
      ++requests;
      starts.push_back(game.host.Clock().Monotonic());
      Response reply = co_await real(std::move(userId), std::move(names), std::move(token));
      answers.push_back(game.host.Clock().Monotonic());
      // The failure comes after the real round trip, so failed requests have an answer time too.
      // Requests 1 and 2 are spoiled and request 3 passes untouched.
      if (requests <= 2) {
        if (!testCase.spoil) throw VarnokGames::Orbisk::OrbiskAPIException(500, "(GameDB:Get) down");
        testCase.spoil(reply);
      }
      co_return reply;
    };
    reachNewerStateOnServer(game);
    const auto logBefore = game.Db().QueuedTransactions();
    // An already empty log would make the check for an emptied one at the end meaningless.
    ASSERT_GT(logBefore, 0);
    game.log.Clear();
    acceptOffer(game);
    const auto texts = statusTexts(game.log);
    EXPECT_EQ(texts, (std::vector<std::string>{"Initializing Sync...", "Shuting down services...",
                                               "Syncing DB...", "Syncing DB (1)...", "Syncing DB (2)...",
                                               "Restoring DB...", "Rebooting Game..."}));
    EXPECT_EQ(requests, 3);
    // Guards the indexing below. If the first answer came at 20.0 s, the second request has to
    // start between 24.75 s and 25.25 s.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[1] - answers[0], 5, 0.25);
    EXPECT_NEAR(starts[2] - answers[1], 5, 0.25);
    EXPECT_TRUE(game.LogFileEmpty());
  }
}

TEST(SyncDown, SixFailuresKeepTheLocalStateAndReboot) {
  OnlineGame game;
  int requests = 0;
  // Without co_await or co_return in its body this is an ordinary function: the exception leaves
  // the call itself and no task is ever returned. The flow has to count that as a failed request
  // as well.
  game.services.partitionDownload = [&](auto, auto, std::string) -> engine::Task<Response> {
    ++requests;
    throw VarnokGames::Orbisk::OrbiskAPIException(500, "(GameDB:Get) down");
  };
  reachNewerStateOnServer(game);
  const auto inventoryBefore = game.PartitionFile("Inventory");
  const auto logBefore = game.fakes.fileSystem.ReadAll(game.fakes.dataDirectory.Path() / "transaction_v6.dat");
  // An empty log would be a prefix of anything, and the comparison after the reboot would prove
  // nothing.
  ASSERT_FALSE(logBefore.empty());
  game.log.Clear();
  acceptOffer(game);
  EXPECT_EQ(statusTexts(game.log),
            (std::vector<std::string>{"Initializing Sync...", "Shuting down services...", "Syncing DB...",
                                      "Syncing DB (1)...", "Syncing DB (2)...", "Syncing DB (3)...",
                                      "Syncing DB (4)...", "Syncing DB (5)...", "Rebooting Game..."}));
  // One request under the plain "Syncing DB..." and one for each of the counts 1 to 5 make six. No
  // "Restoring DB..." follows, so the files keep their contents.
  EXPECT_EQ(requests, 6) << "no seventh request";
  EXPECT_EQ(game.PartitionFile("Inventory"), inventoryBefore);
  // Leaving the tower logs its own entry; every entry from before is still there.
  const auto logAfter = game.fakes.fileSystem.ReadAll(game.fakes.dataDirectory.Path() / "transaction_v6.dat");
  // Has to come before the comparison, because std::equal with three iterators reads as many bytes
  // from the second range as the first one has.
  ASSERT_GE(logAfter.size(), logBefore.size());
  EXPECT_TRUE(std::equal(logBefore.begin(), logBefore.end(), logAfter.begin())) << "the unsent entries are kept";
  EXPECT_TRUE(game.PlayUntil([&] { return game.InTower(); }, 60));
}

TEST(SyncDown, WithoutThePlayersChoiceTheSceneOnlyRestartsTheBoot) {
  OnlineGame game;
  int requests = 0;
  game.services.partitionDownload = [&](auto, auto, std::string) -> engine::Task<Response> {
    ++requests;
    throw std::logic_error("no request may be made");
  };
  ASSERT_TRUE(game.BootToTower());
  // The store is reached through a shared instance, so a choice left in it would send the scene
  // down the download path.
  SyncDownContextDataStore::Instance().Reset();
  game.log.Clear();
  Lifecycle::Instance()->SwitchToSyncDown();
  ASSERT_TRUE(game.PlayUntil([&] { return game.log.Contains(SyncDownContext::RebootingText); }, 10));
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(statusTexts(game.log), (std::vector<std::string>{"Initializing Sync...", "Shuting down services...",
                                                             "Rebooting Game..."}));
  EXPECT_TRUE(game.PlayUntil([&] { return game.InTower(); }, 60));
}

// An append still waiting for the log's worker when the server's state replaces the local one
// belongs to the replaced state: it never reaches the new log.
TEST(SyncDown, AnAppendQueuedBeforeTheRestoreIsDroppedWithTheLog) {
  OnlineGame game;
  ASSERT_TRUE(game.BootToTower());
  // Once every entry is confirmed, the server's partitions and the device's agree, which lets the
  // device fill the gaps below.
  ASSERT_TRUE(game.PlayUntil([&] { return game.Db().QueuedTransactions() == 0; }, 40));
  const auto stored = game.server.Store().LoadPartitions(game.UserId());
  gamedb::PartitionData data;
  for (const auto& [name, partition] : stored) data[name] = partition.bytes;
  // What the server never stored it sends fresh; the device's copy is the same here.
  for (const auto* type : game::GameDBTypes()) {
    // Types without a partition name are skipped, and bytes that came from the server are never
    // overwritten by the local copy.
    if (type->PartitionName() && !data.contains(*type->PartitionName())) {
      data[*type->PartitionName()] = serialization::Serializer::Serialize(game.Db().GetPartition(*type));
    }
  }
  CheckServerPartitions(game.Db().PartitionNames(), data);
  // Same order as in the flow, where the services shut down before the restore begins.
  game.services.sync->ShutDownService();
  // No frame runs between this call and the restore, so its entry is still waiting when the log is
  // replaced. A frame in between would test another case.
  game.services.saveGame->ApplySessionStart(DateTime::FromUnixSeconds(1'900'000'000));
  game.Db().RestorePartitions(data);
  // Gives the worker time to write the waiting entry, should it have survived the restore.
  game.Play(1);
  EXPECT_TRUE(game.LogFileEmpty());
  // Stopping and initializing again makes the count below come from a fresh start instead of from
  // what was held in memory.
  game.services.saveGame->Stop();
  const auto reopened = game.services.saveGame->Initialize();
  ASSERT_TRUE(game.PlayUntil([&] { return reopened.IsDone(); }, 10));
  EXPECT_EQ(game.Db().QueuedTransactions(), 0);
  EXPECT_EQ(game.PartitionFile("Statistics"), stored.at("Statistics").bytes);
}

TEST(SyncDown, CheckingTheServersAnswerNamesWhatIsWrong) {
  const std::vector<std::string> names{"Inventory", "Statistics"};
  // A missing partition and one with empty bytes give different messages. In the last two cases
  // Statistics is wrong too, yet Inventory is named, as the check stops at the first bad one.
  const std::pair<gamedb::PartitionData, std::string> cases[] = {
      {{}, "The server sent no partition Inventory."},
      {{{"Inventory", {}}}, "The server's partition Inventory cannot be read"},
      {{{"Inventory", {1, 2, 3}}, {"Statistics", {}}}, "The server's partition Inventory cannot be read"},
  };
  for (const auto& [data, message] : cases) {
    try {
      CheckServerPartitions(names, data);
      // Reached only when the check did not throw. An exception of an unrelated type is not caught
      // here and fails the test.
      ADD_FAILURE() << "accepted: " << message;
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
    }
  }
}

}  // namespace
}  // namespace varnok::game::testing
