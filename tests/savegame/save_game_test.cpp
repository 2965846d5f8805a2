// The save game on the database: the boot's and the sessions' transactions, and what a new start
// reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "game/save_schema/game_save_schema.h"
#include "game/tower/transactions/tower_transactions.h"
#include "gamedb/game_db_helper.h"
#include "savegame/inventory.h"
#include "savegame/save_game.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"
#include "support/host_waits.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"

namespace Tamsel::SaveGame {
namespace {

using varnok::DateTime;
using varnok::TimeSpan;

using varnok::testing::ScratchDirectory;

struct SaveGameFixture {
  void Open() {
    saveGame = std::make_unique<GameDBSaveGame>(files, directory.Path(),
                                              varnok::game::GameSaveGameSchema());
    auto opened = saveGame->Initialize();
    host.RunUntil([&] { return opened.IsDone(); }, 10);
    opened.Get();
  }
  // Lets the log's worker finish, then drops the save game without saving, as a kill would.
  void Close() {
    varnok::testing::SettleOnHost(host);
    saveGame.reset();
  }

  varnok::testing::LogCapture log;
  ScratchDirectory directory;
  varnok::engine::LinuxFileSystem files;
  varnok::engine::HeadlessHost host;
  std::unique_ptr<GameDBSaveGame> saveGame;
};

TEST(GameDBSaveGame, AFreshInstallIsVersionZeroAndItsRecordsSurviveARestart) {
  SaveGameFixture f;
  f.Open();
  EXPECT_EQ(f.saveGame->Statistics().version, 0);
  EXPECT_EQ(f.saveGame->Statistics().vkid, "");
  auto initGame = std::make_shared<Transactions::InitGameTransaction>();
  initGame->SetFirstStart(DateTime::FromUnixSeconds(1000));
  initGame->SetInstallVersion("1.2.3");
  initGame->SetPlatform("Android");
  f.saveGame->ApplyTransaction(initGame);
  EXPECT_EQ(f.log.Count("[INF] [GameDB] Applied InitGameTransaction"), 1);
  f.saveGame->ApplyVarnokId("VK_abc");
  f.saveGame->ApplySessionStart(DateTime::FromUnixSeconds(2000));
  f.saveGame->ApplySessionEnd(DateTime::FromUnixSeconds(2100), TimeSpan::FromSeconds(99.9), 42.5);
  EXPECT_EQ(f.log.Count("[INF] [GameDB] Applied SessionEndTransaction playTime=99.9s"), 1);
  EXPECT_EQ(f.saveGame->Statistics().version, 4);
  f.Close();

  f.Open();
  const StatisticsView statistics = f.saveGame->Statistics();
  EXPECT_EQ(statistics.version, 4);
  EXPECT_EQ(statistics.vkid, "VK_abc");
  EXPECT_EQ(statistics.sessionStart, DateTime::FromUnixSeconds(2000));
  EXPECT_EQ(f.saveGame->Get<DB::Inventory>().currencies.Credits(), 42.5);
  const auto& stored = f.saveGame->Context().Get<DB::Statistics>();
  EXPECT_EQ(stored.meta.installVersion, "1.2.3");
  EXPECT_EQ(stored.meta.platform, "Android");
  EXPECT_EQ(stored.sessions.Count(), 1);
  EXPECT_EQ(stored.sessions.PlayTime().TotalSeconds(), 99) << "whole seconds, truncated";
  EXPECT_EQ(f.saveGame->Context().Get<DB::Inventory>().currencies.CreditsTimestamp(),
            DateTime::FromUnixSeconds(2100));
  // The game's first start also claims the first floor of the first tower.
  auto& towers = f.saveGame->Context().Get<DB::Towers>();
  EXPECT_EQ(towers.GetTowerIds(), std::vector<std::string>{"Tower_01"});
  EXPECT_TRUE(towers.GetTower("Tower_01").GetFloor(1).IsClaimed());
  EXPECT_EQ(towers.GetTower("Tower_01").GetFloor(1).Level(), 1);
}

TEST(GameDBSaveGame, TheGamesCatalogueRegistersEveryNameOnce) {
  varnok::gamedb::GameDBHelper helper;
  helper.RegisterAssembly(varnok::game::GameDBTypes());
  EXPECT_EQ(helper.GetPartitionNames(),
            (std::vector<std::string>{"Towers", "Inventory", "Statistics"}));
  // The seventeen bookkeeping transactions, the ten of the towers (InitGame among them once),
  // the eight of the boosts, the three of the crew, the two of VIP, the three of the mini-game and
  // the three of the items.
  EXPECT_EQ(helper.GetTransactionNames().size(), 46u);
  EXPECT_NE(helper.GetTransactionType("UseInstantCredits"), nullptr);
  EXPECT_NE(helper.GetTransactionType("InitGame"), nullptr);
}

}  // namespace
}  // namespace Tamsel::SaveGame
