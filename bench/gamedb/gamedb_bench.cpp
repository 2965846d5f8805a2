// The database context with a realistic save (3 towers of 40 floors, crew and boosts, plus a small
// inventory): accepting transactions, each undoable (from the partitions' mirrors, or from a
// snapshot of what it declares while a merge window is open), plain and merging; the autosave,
// which writes both checked copies of every partition durably, against its part on the main
// thread; and the log's appends on the worker, durable on the disk against the same in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/fakes/fake_file_system.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "gamedb/file_game_db.h"
#include "gamedb/game_db_context.h"
#include "serialization/record.h"
#include "gamedb/transaction_manager.h"
#include "support/host_waits.h"
#include "support/scratch_directory.h"

namespace {

using namespace varnok;
using namespace varnok::gamedb;
using varnok::testing::ScratchDirectory;
using serialization::OrderedMap;
using serialization::Record;

enum class BoostType : int32_t { Income, Speed, Offline };

struct BoostEntry : Record {
  BoostType type{};
  DateTime start;
  DateTime end;
  VK_RECORD(BoostEntry, type, start, end)
};

struct CrewMember : Record {
  std::optional<std::string> id;
  std::optional<std::string> name;
  int32_t tier = 0;
  double purchaseCost = 0;
  std::vector<float> perks;
  VK_RECORD(CrewMember, id, name, tier, purchaseCost, perks)
};

struct Floor : Record {
  int32_t floorId = 0;
  int32_t level = 0;
  bool isClaimed = false;
  int32_t researchLevel = 0;
  std::vector<int32_t> boughtShips;
  OrderedMap<int32_t, std::optional<std::string>> assignedCrew;
  std::vector<float> progress;
  VK_RECORD(Floor, floorId, level, isClaimed, researchLevel, boughtShips, assignedCrew, progress)
};

struct Tower : Record {
  std::optional<std::string> towerId;
  OrderedMap<BoostType, BoostEntry> boosts;
  OrderedMap<std::string, CrewMember> crew;
  OrderedMap<int32_t, Floor> floorLookup;
  VK_RECORD(Tower, towerId, boosts, crew, floorLookup)
};

class Towers : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Towers";
  OrderedMap<std::string, Tower> towerLookup;
  VK_RECORD_DERIVED(Towers, GameDBPartition, towerLookup)
};

class Inventory : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Inventory";
  double credits = 0;
  DateTime creditsTimestamp;
  OrderedMap<int32_t, int32_t> items;
  VK_RECORD_DERIVED(Inventory, GameDBPartition, credits, creditsTimestamp, items)
};

class UpgradeFloorTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "UpgradeFloor";
  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t level = 0;
  double price = 0;
  double balance = 0;
  DateTime timestamp;
  bool merges = false;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Towers, Inventory>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Towers>().towerLookup[*towerId].floorLookup[floorId].level = level;
    auto& inventory = db.Get<Inventory>();
    inventory.credits = balance;
    inventory.creditsTimestamp = timestamp;
  }
  bool CanMerge() const override { return merges; }
  bool MergeWith(const GameDBTransaction& open) override {
    const auto& previous = static_cast<const UpgradeFloorTransaction&>(open);
    return merges && previous.towerId == towerId && previous.floorId == floorId;
  }
  VK_RECORD_DERIVED(UpgradeFloorTransaction, GameDBTransaction, towerId, floorId, level, price,
                    balance, timestamp)
};

std::vector<const GameDBType*> benchTypes() {
  return {&GameDBType::Of<Towers>(), &GameDBType::Of<Inventory>(),
          &GameDBType::Of<UpgradeFloorTransaction>()};
}

void fillSave(Towers& towers, Inventory& inventory) {
  for (int t = 1; t <= 3; ++t) {
    const std::string id = "Tower_0" + std::to_string(t);
    Tower& tower = towers.towerLookup[id];
    tower.towerId = id;
    tower.boosts[BoostType::Speed].end = DateTime{638'400'000'000'000'000};
    for (int c = 0; c < 12; ++c) {
      const std::string crewId = id + "-crew-" + std::to_string(c);
      CrewMember& member = tower.crew[crewId];
      member.id = crewId;
      member.name = "Zorva Quill";
      member.tier = c % 3;
      member.purchaseCost = 1.5e6 * (c + 1);
      member.perks = {0.1f, 0.15f};
    }
    for (int f = 1; f <= 40; ++f) {
      Floor& floor = tower.floorLookup[f];
      floor.floorId = f;
      floor.level = 25 + f * 3;
      floor.isClaimed = true;
      floor.researchLevel = f % 5;
      floor.boughtShips = {0, 1, 2, 3};
      floor.assignedCrew[0] = id + "-crew-" + std::to_string(f % 12);
      floor.assignedCrew[1] = std::nullopt;
      floor.progress = {0.25f, 0.5f, 0.75f, 1.0f};
    }
  }
  inventory.credits = 8.5e12;
  for (int item = 0; item < 12; ++item) inventory.items[item] = item * 3;
}


struct OpenContext {
  OpenContext() : host(engine::HeadlessOptions{.frameStep = 0.01}), context(files, directory.Path()) {
    auto future = engine::Start(context.Initialize(benchTypes()));
    while (!future.IsDone()) host.RunFrames(1);
    future.Get();
    fillSave(context.Get<Towers>(), context.Get<Inventory>());
  }
  ~OpenContext() {
    context.StopContext();
    varnok::testing::SettleOnHost(host);
  }

  ScratchDirectory directory;
  engine::LinuxFileSystem files;
  engine::HeadlessHost host;
  GameDBContext context;
};

// What the caller of ApplyTransaction waits for: preparation, Apply and the post-condition on the
// partitions and again on their mirrors (the first transaction takes a snapshot and makes the
// mirrors), and the encoding of the log entry; the append itself runs on the worker, which is
// let catch up between batches outside the timing.
void applyTransactions(benchmark::State& state, bool merging) {
  OpenContext open;
  int64_t level = 100;
  int batch = 0;
  for (auto _ : state) {
    auto upgrade = std::make_shared<UpgradeFloorTransaction>();
    upgrade->towerId = "Tower_02";
    upgrade->floorId = merging ? 17 : static_cast<int32_t>(level % 40) + 1;
    upgrade->level = static_cast<int32_t>(++level);
    upgrade->price = 1.25e9;
    upgrade->balance = 8.5e12 - static_cast<double>(level);
    upgrade->merges = merging;
    open.context.ApplyTransaction(upgrade);
    if (++batch == 256) {
      state.PauseTiming();
      varnok::testing::SettleOnHost(open.host);
      batch = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["transactions_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApplyTransaction(benchmark::State& state) { applyTransactions(state, false); }
BENCHMARK(BM_ApplyTransaction)->Unit(benchmark::kMicrosecond);

// Every transaction after the first merges: revert to the window's snapshot, then apply.
void BM_ApplyMergingTransaction(benchmark::State& state) { applyTransactions(state, true); }
BENCHMARK(BM_ApplyMergingTransaction)->Unit(benchmark::kMicrosecond);

// The autosave's work: both checked copies of both partitions, each written durably.
void BM_Autosave(benchmark::State& state) {
  ScratchDirectory directory;
  engine::LinuxFileSystem files;
  GameDBHelper helper;
  helper.RegisterAssembly(benchTypes());
  FileGameDB db(HashedFileUtil(files, directory.Path()), "v6", helper);
  fillSave(db.Get<Towers>(), db.Get<Inventory>());
  for (auto _ : state) db.Save(true);
  state.SetItemsProcessed(state.iterations());
  state.counters["save_bytes"] = static_cast<double>(
      std::filesystem::file_size(directory.Path() / "Towers_v6_A.dat") +
      std::filesystem::file_size(directory.Path() / "Inventory_v6_A.dat"));
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond);

// What an autosave costs the main thread: the bytes of both partitions, taken at one moment; the
// writing above runs on the worker.
void BM_AutosaveMainThread(benchmark::State& state) {
  ScratchDirectory directory;
  engine::LinuxFileSystem files;
  GameDBHelper helper;
  helper.RegisterAssembly(benchTypes());
  FileGameDB db(HashedFileUtil(files, directory.Path()), "v6", helper);
  fillSave(db.Get<Towers>(), db.Get<Inventory>());
  for (auto _ : state) benchmark::DoNotOptimize(db.CutForSave());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutosaveMainThread)->Unit(benchmark::kMillisecond);

// Transactions on their way into the log, from the hand-over to the append on the worker, synced
// to the device (Arg 1) or kept in memory (Arg 0, the baseline without the device); in batches,
// so that waiting for the worker costs little beside the appends, and timed by the wall clock,
// since the work is on the worker's thread.
void BM_LogAppend(benchmark::State& state) {
  const bool onDisk = state.range(0) == 1;
  ScratchDirectory directory;
  engine::LinuxFileSystem disk;
  engine::FakeFileSystem memory;
  engine::FileSystem& files = onDisk ? static_cast<engine::FileSystem&>(disk) : memory;
  engine::HeadlessHost host;
  GameDBHelper helper;
  helper.RegisterAssembly(benchTypes());
  TransactionManager log(files, directory.Path(), "transaction_v6", helper);
  varnok::testing::AwaitOnHost(host, log.Initialize());
  UpgradeFloorTransaction upgrade;
  upgrade.towerId = "Tower_02";
  upgrade.floorId = 17;
  upgrade.price = 1.25e9;
  upgrade.condition.AddCondition("Towers", GameDBVersion(41, "a1b2c3d4"), "e5f6g7h8");
  upgrade.condition.AddCondition("Inventory", GameDBVersion(93, "i9j0k1l2"), "m3n4o5p6");
  constexpr int batch = 64;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      ++upgrade.level;
      log.WriteTransaction(upgrade);
    }
    varnok::testing::SettleOnHost(host);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_LogAppend)->ArgName("disk")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
