// The save game on the database: the boot's and the sessions' transactions, and what a new start
// reads back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/async/main_executor.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "savegame/inventory.h"
#include "savegame/save_game.h"
#include "savegame/statistics.h"
#include "support/log_capture.h"

namespace Tamsel::SaveGame {
namespace {

using varnok::DateTime;
using varnok::TimeSpan;

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnok-savegame-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

struct SaveGameFixture {
  void Open() {
    saveGame = std::make_unique<GameDBSaveGame>(files, directory.Path());
    auto opened = saveGame->Initialize();
    host.RunUntil([&] { return opened.IsDone(); }, 10);
    opened.Get();
  }
  // Lets the log's worker finish, then drops the save game without saving, as a kill would.
  void Close() {
    auto& executor = varnok::engine::MainExecutor::Current();
    while (!(host.GetEngine().Workers().IsIdle() && executor.IsIdle())) {
      executor.DrainDue(executor.Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
  f.saveGame->ApplyInitGame({"1.2.3", DateTime::FromUnixSeconds(1000), "Android", ""});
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
  EXPECT_EQ(f.saveGame->StoredCredits(), 42.5);
  const auto& stored = f.saveGame->Context().Get<DB::Statistics>();
  EXPECT_EQ(stored.meta.installVersion, "1.2.3");
  EXPECT_EQ(stored.meta.platform, "Android");
  EXPECT_EQ(stored.sessions.count, 1);
  EXPECT_EQ(stored.sessions.playTime, 99) << "whole seconds, truncated";
  EXPECT_EQ(f.saveGame->Context().Get<DB::Inventory>().currencies.creditsTimestamp,
            DateTime::FromUnixSeconds(2100));
}

}  // namespace
}  // namespace Tamsel::SaveGame
