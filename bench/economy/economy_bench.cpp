// The tower economy's costs side by side: settling the time away of a 3 towers x 40 floors x 4
// crewed ships save over absences from a minute to ten years (the closed form keeps it flat); a
// frame of a 40-floor tower with 160 crewed ships against a fresh tower of one floor, and a
// simulated hour of the big tower; and applying floor upgrades that merge into a held one against
// upgrades that each close the window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/core/logger.h"
#include "game/balancing/global_balancing.h"
#include "game/currency/currency_manager.h"
#include "game/save_schema/game_save_schema.h"
#include "game/tower/economy/settlement_time_table.h"
#include "game/tower/economy/tower_actions.h"
#include "game/tower/economy/tower_offline_simulator.h"
#include "game/tower/stored_crew_perks.h"
#include "game/tower/tower_scope.h"
#include "memory_game_state.h"
#include "savegame/save_game.h"
#include "ship_fixture.h"
#include "support/host_waits.h"
#include "support/scratch_directory.h"
#include "ui/screen_layers.h"
#include "ui/tower/tower_ui.h"

namespace {

using namespace varnok;
using Tamsel::SaveGame::DB::Towers;

constexpr const char* TowerIds[] = {"Tower_01", "Tower_02", "Tower_03"};

// `floors` claimed floors at level 30 with four bought ships each, mid-round, each piloted by a
// crew member of its own with an income and a duration perk.
void fill(Towers& towers, const std::string& towerId, int floors) {
  using crewmember::CrewMemberPerkTypes;
  auto& tower = towers.GetTower(towerId);
  for (int f = 1; f <= floors; ++f) {
    auto& floor = tower.GetFloor(f);
    floor.SetClaimed();
    floor.SetLevel(30);
    for (int i = 0; i < 4; ++i) {
      floor.MarkShipBought(i);
      const std::string pilot = "pilot_" + std::to_string(f) + "_" + std::to_string(i);
      tower.Crew().SetCrewMember(pilot, "Pilot", "pilot", 1, 100,
                                 {{CrewMemberPerkTypes::Income, 0.1f},
                                  {CrewMemberPerkTypes::Duration, -0.05f}});
      floor.AssignCrewMember(i, 0, pilot);
    }
    tower.SuspendState().GetFloor(f).SetProgress({0.1f, 0.4f, 0.7f, 0.9f});
  }
}

// The running tower as the tower scene has it: its ships earn with their crew's perks.
class RunningTower final : public game::TowerScope {
 public:
  explicit RunningTower(const balancing::TowerBalancing& tower) : tower(tower) { EnterScope(); }
  ~RunningTower() override { LeaveScope(); }
  const balancing::TowerBalancing* CurrentTower() const override { return &tower; }
  game::EarningModifiers Modifiers() const override {
    game::EarningModifiers modifiers;
    modifiers.crewPerks = game::StoredCrewPerks();
    return modifiers;
  }

 private:
  const balancing::TowerBalancing& tower;
};

void BM_SettleAbsence(benchmark::State& state) {
  Logger::MuteLog("TowerOfflineSimulator");  // the trace is built only for debug logging
  game::testing::ShipTower t(40, 50);
  for (const char* id : TowerIds) fill(t.towers, id, 40);
  balancing::GlobalOfflineEarningsBalancing offline;
  offline.phases = {{{.hours = 2}, 1.0f}, {{.hours = 8}, 0.5f}, {{.hours = 24}, 0.25f}};
  const DateTime leftAt = DateTime::FromUnixSeconds(1'700'000'000);
  const DateTime now = leftAt + TimeSpan::FromSeconds(static_cast<double>(state.range(0)));
  double credits = 0;
  for (auto _ : state) {
    for (const char* id : TowerIds) {
      t.tower.id = id;
      game::EarningModifiers modifiers;
      modifiers.crewPerks = game::StoredCrewPerks();
      game::TowerOfflineSimulator simulator(t.tower, t.towers, modifiers);
      simulator.SetTimeSetting(game::SettlementTimeTable(offline.GetPhases(), {}, std::nullopt, {}));
      auto suspend = t.towers.GetTower(id).SuspendState();
      suspend.SetLeaveTime(leftAt);
      simulator.Simulate(now, suspend);
      credits += simulator.OfflineCredits();
    }
  }
  benchmark::DoNotOptimize(credits);
  Logger::ResetFilters();
}
BENCHMARK(BM_SettleAbsence)
    ->ArgName("secondsAway")
    ->Arg(60)
    ->Arg(8 * 3600)
    ->Arg(30 * 86400)
    ->Arg(int64_t{10} * 365 * 86400)
    ->Unit(benchmark::kMicrosecond);

// A tower view on a headless engine over a save held in memory: 40 floors of four crewed ships,
// or a fresh install's tower for `floors` 1.
struct TowerFrame {
  explicit TowerFrame(int floors) : t(40, 50) {
    Logger::SetMaxLogSeverity(LogSeverity::Warning);
    host.GetEngine().SetSurfaceSize(540, 960);
    if (floors > 1) {
      fill(state.Edit<Towers>(), t.tower.id, floors);
    } else {
      // A fresh install: floor 1 at level 1 with its one ship and no crew.
      auto& floor = state.Edit<Towers>().GetTower(t.tower.id).GetFloor(1);
      floor.SetClaimed();
      floor.SetLevel(1);
    }
    auto& canvasObject = host.GetWorld().Create("TowerCanvas");
    auto& canvas = canvasObject.Add<engine::Canvas>();
    canvas.referenceSize = ui::ReferenceScreenSize;
    view = &ui::CreateTowerView(canvasObject);
    ui::TowerViewServices services;
    services.saveGame = &state;
    services.currency = &currency;
    view->InitWithBalancing(&t.tower, services);
    host.RunFrames(2);
  }
  ~TowerFrame() { Logger::ResetFilters(); }

  game::testing::ShipTower t;
  RunningTower running{t.tower};
  game::testing::MemoryGameState state;
  game::CurrencyManager currency;
  engine::HeadlessHost host;
  engine::UiSystem ui{host.GetEngine()};
  ui::TowerUI* view = nullptr;
};

void BM_TowerFrame(benchmark::State& state) {
  TowerFrame frame(static_cast<int>(state.range(0)));
  for (auto _ : state) frame.host.RunFrames(1);
  state.counters["credits"] = frame.currency.Credits();
}
BENCHMARK(BM_TowerFrame)->ArgName("floors")->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_TowerSimulatedHour(benchmark::State& state) {
  TowerFrame frame(40);
  for (auto _ : state) frame.host.RunFor(3600);
  state.counters["credits"] = frame.currency.Credits();
}
BENCHMARK(BM_TowerSimulatedHour)->Iterations(1)->Unit(benchmark::kMillisecond);

// The level table must outlast the iterations. Every upgrade that closes the window is a durable
// log append on the worker, which the run waits out at its end.
constexpr int UpgradeIterations = 2000;

// Upgrades on the real database; `merging` upgrades one floor again and again (each merges into
// the held one: revert to its snapshot, apply the newer), otherwise two floors take turns, so each
// upgrade closes the window of the other.
void upgrades(benchmark::State& state, bool merging) {
  Logger::SetMaxLogSeverity(LogSeverity::Warning);
  testing::ScratchDirectory directory;
  engine::LinuxFileSystem files;
  engine::HeadlessHost host;
  Tamsel::SaveGame::GameDBSaveGame save(files, directory.Path(), game::GameSaveGameSchema());
  auto opened = save.Initialize();
  host.RunUntil([&] { return opened.IsDone(); }, 10);
  game::testing::ShipTower t(2, UpgradeIterations + 10);
  game::CurrencyManager currency;
  currency.SetCredits(1e300);
  const game::TowerActionContext context{save, currency, {}, DateTime::FromUnixSeconds(1e9)};
  for (int f = 1; f <= 2; ++f) game::ClaimFloor(context, t.tower, f);
  int turn = 0;
  for (auto _ : state) {
    const int floor = merging ? 1 : 1 + (turn++ % 2);
    if (!game::UpgradeFloor(context, t.tower, floor).upgraded) state.SkipWithError("refused");
  }
  testing::SettleOnHost(host);
  save.Stop();
  Logger::ResetFilters();
}

void BM_UpgradeMergedIntoHeld(benchmark::State& state) { upgrades(state, true); }
void BM_UpgradeClosingTheWindow(benchmark::State& state) { upgrades(state, false); }
BENCHMARK(BM_UpgradeMergedIntoHeld)->Iterations(UpgradeIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpgradeClosingTheWindow)->Iterations(UpgradeIterations)->Unit(benchmark::kMicrosecond);

}  // namespace
