// The save game on a scratch directory, the in-memory credits and a running tower whose bus
// messages and telemetry events are recorded, for the player's actions and the level flow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/event_listener.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "game/currency/currency_manager.h"
#include "game/save_schema/game_save_schema.h"
#include "game/tower/economy/tower_actions.h"
#include "game/tower/tower_messages.h"
#include "game/tower/tower_scope.h"
#include "savegame/save_game.h"
#include "ship_fixture.h"
#include "support/host_waits.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"

namespace varnok::game::testing {

// A running tower that records what its bus carries, by message name.
class RecordingScope final : public TowerScope {
 public:
  // Only the message types listed here reach `messages`, so a test that expects another kind needs
  // a line for it here.
  RecordingScope() {
    EnterScope();
    record<FloorUpgradeMessage>("FloorUpgrade");
    record<FloorClaimMessage>("FloorClaim");
    record<FloorResearchMessage>("FloorResearch");
    record<ShipBoughtMessage>("ShipBought");
    record<PlayerLevelChangedMessage>("PlayerLevelChanged");
  }
  ~RecordingScope() override { LeaveScope(); }
  const balancing::TowerBalancing* CurrentTower() const override { return nullptr; }
  EarningModifiers Modifiers() const override { return {}; }

  std::vector<std::string> messages;

 private:
  template <class M>
  void record(std::string name) {
    // The listener keeps a plain `this`, so the scope must stay at its address while its bus can
    // deliver. Only the name is stored, not the message's content.
    Bus().AddListener(EventListener<M>([this, name](const M&) { messages.push_back(name); }));
  }
};

struct EconomyFixture {
  EconomyFixture() {
    saveGame = std::make_unique<Tamsel::SaveGame::GameDBSaveGame>(files, directory.Path(),
                                                                  GameSaveGameSchema());
    auto opened = saveGame->Initialize();
    host.RunUntil([&] { return opened.IsDone(); }, 10);
    opened.Get();
  }
  // The body of a destructor runs before the members go, so work still pending on the host finds
  // the save game and its files alive.
  ~EconomyFixture() { varnok::testing::SettleOnHost(host); }

  TowerActionContext Actions() {
    // The fixed time keeps results independent of the clock. The callback writes to `events`
    // through `this`, so a context must not outlive the fixture.
    return {*saveGame, currency, [this](const std::string& name) { events.push_back(name); },
            DateTime::FromUnixSeconds(1'700'000'000)};
  }
  // Neither lookup is checked, so the tower and the floor must already be stored, for example by
  // claiming the floor first.
  const Tamsel::SaveGame::DB::TowersTowerFloor& Floor(int id) {
    return saveGame->Get<Tamsel::SaveGame::DB::Towers>().FindTower(t.tower.id)->FindFloor(id)[0];
  }
  // Reads the inventory in the save game, not `currency`, where the tests put their credits.
  double StoredCredits() {
    return saveGame->Get<Tamsel::SaveGame::DB::Inventory>().currencies.Credits();
  }

  // Members are destroyed in reverse order: the save game goes before the host, the files and the
  // directory it works on, and the log capture goes last.
  varnok::testing::LogCapture log;
  varnok::testing::ScratchDirectory directory;
  engine::LinuxFileSystem files;
  engine::HeadlessHost host;
  std::unique_ptr<Tamsel::SaveGame::GameDBSaveGame> saveGame;
  CurrencyManager currency;
  // With 12 levels, the ship unlocks at 1 and 10 can be reached, but those at 25 and 40 cannot.
  ShipTower t{3, 12};
  std::vector<std::string> events;
};

}  // namespace varnok::game::testing
