// Writing and reading a realistic save (a Towers-like partition of 10 towers with 40 floors each)
// and a batch of small transaction-like records, side by side with memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "serialization/serializer.h"

namespace {

using namespace varnok;
using namespace varnok::serialization;

enum class BoostType : int32_t { Income, Speed, Offline };
enum class PerkType : int32_t { Speed, Capacity, Income };

struct Version : Record {
  uint64_t version = 0;
  std::optional<std::string> token;
  VK_RECORD(Version, version, token)
};

struct Partition : Record {
  Version v;
  VK_RECORD(Partition, v)
};

struct BoostEntry : Record {
  BoostType type{};
  DateTime start;
  DateTime end;
  VK_RECORD(BoostEntry, type, start, end)
};

struct Boosts : Record {
  OrderedMap<BoostType, BoostEntry> lookup;
  VK_RECORD(Boosts, lookup)
};

struct Perk : Record {
  PerkType type{};
  float value = 0;
  VK_RECORD(Perk, type, value)
};

struct CrewMember : Record {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> characterId;
  int32_t tier = 0;
  double purchaseCost = 0;
  std::vector<Perk> perks;
  VK_RECORD(CrewMember, id, name, characterId, tier, purchaseCost, perks)
};

struct FloorSuspendState : Record {
  int32_t floorId = 0;
  std::vector<float> progress;
  VK_RECORD(FloorSuspendState, floorId, progress)
};

struct SuspendState : Record {
  bool pendingIdleReward = false;
  DateTime leaveTime;
  OrderedMap<int32_t, FloorSuspendState> floorLookup;
  VK_RECORD(SuspendState, pendingIdleReward, leaveTime, floorLookup)
};

struct Floor : Record {
  int32_t floorId = 0;
  int32_t level = 0;
  bool isClaimed = false;
  int32_t researchLevel = 0;
  std::vector<int32_t> boughtShips;
  OrderedMap<int32_t, OrderedMap<int32_t, std::optional<std::string>>> assignedCrewLookup;
  VK_RECORD(Floor, floorId, level, isClaimed, researchLevel, boughtShips, assignedCrewLookup)
};

struct Tower : Record {
  std::optional<std::string> towerId;
  Boosts boosts;
  SuspendState suspendState;
  OrderedMap<std::string, CrewMember> crew;
  OrderedMap<int32_t, Floor> floorLookup;
  VK_RECORD(Tower, towerId, boosts, suspendState, crew, floorLookup)
};

struct Towers : Partition {
  Boosts globalBoosts;
  OrderedMap<std::string, Tower> towerLookup;
  VK_RECORD_DERIVED(Towers, Partition, globalBoosts, towerLookup)
};

struct Condition : Record {
  OrderedMap<std::string, Version> pre;
  OrderedMap<std::string, std::optional<std::string>> post;
  VK_RECORD(Condition, pre, post)
};

struct Transaction : Record {
  std::optional<std::string> transactionName;
  DateTime ts;
  Condition condition;
  VK_RECORD(Transaction, transactionName, ts, condition)
};

struct UpgradeFloorTransaction : Transaction {
  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t level = 0;
  double price = 0;
  double balance = 0;
  VK_RECORD_DERIVED(UpgradeFloorTransaction, Transaction, towerId, floorId, level, price, balance)
};

Towers makeTowers() {
  Towers towers;
  towers.v.version = 18'442;
  towers.v.token = "6d1f4b7e-0c2a-4a55-9a6e-3f0e8d2c71aa";
  towers.globalBoosts.lookup[BoostType::Income] = BoostEntry{};
  for (int t = 1; t <= 10; ++t) {
    const std::string id = "Tower_" + std::string(t < 10 ? "0" : "") + std::to_string(t);
    Tower& tower = towers.towerLookup[id];
    tower.towerId = id;
    tower.boosts.lookup[BoostType::Speed].end = DateTime{638'400'000'000'000'000};
    tower.suspendState.leaveTime = DateTime{638'400'000'000'000'000 + t};
    for (int c = 0; c < 8; ++c) {
      const std::string crewId = id + "-crew-" + std::to_string(c);
      CrewMember& member = tower.crew[crewId];
      member.id = crewId;
      member.name = "Zorva Quill";
      member.characterId = "alien_" + std::to_string(c % 4);
      member.tier = c % 3;
      member.purchaseCost = 1.5e6 * (c + 1);
      member.perks.resize(2);
      member.perks[1].type = PerkType::Income;
      member.perks[1].value = 0.15f;
    }
    for (int f = 1; f <= 40; ++f) {
      Floor& floor = tower.floorLookup[f];
      floor.floorId = f;
      floor.level = 25 + f * 3;
      floor.isClaimed = true;
      floor.researchLevel = f % 5;
      floor.boughtShips = {0, 1, 2, 3};
      floor.assignedCrewLookup[0][0] = id + "-crew-" + std::to_string(f % 8);
      floor.assignedCrewLookup[1][0] = std::nullopt;
      FloorSuspendState& suspended = tower.suspendState.floorLookup[f];
      suspended.floorId = f;
      suspended.progress = {0.25f, 0.5f, 0.75f, 1.0f};
    }
  }
  return towers;
}

std::vector<UpgradeFloorTransaction> makeTransactions() {
  std::vector<UpgradeFloorTransaction> transactions(100);
  for (size_t i = 0; i < transactions.size(); ++i) {
    UpgradeFloorTransaction& t = transactions[i];
    t.transactionName = "UpgradeFloor";
    t.ts = DateTime{638'400'000'000'000'000 + static_cast<int64_t>(i)};
    t.condition.pre["Towers"].version = 18'442 + i;
    t.condition.post["Towers"] = "0f5c2d3e-9b8a-4c1d-8e7f-6a5b4c3d2e1f";
    t.towerId = "Tower_03";
    t.floorId = static_cast<int32_t>(i % 40) + 1;
    t.level = 100 + static_cast<int32_t>(i);
    t.price = 1.25e9 * static_cast<double>(i + 1);
    t.balance = 8.5e12;
  }
  return transactions;
}

void BM_WriteTowers(benchmark::State& state) {
  const Towers towers = makeTowers();
  size_t bytes = 0;
  for (auto _ : state) {
    auto written = Serializer::Serialize(towers);
    bytes = written.size();
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["save_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTowers);

void BM_ReadTowers(benchmark::State& state) {
  const auto bytes = Serializer::Serialize(makeTowers());
  for (auto _ : state) {
    Towers read = Serializer::Deserialize<Towers>(bytes);
    benchmark::DoNotOptimize(read.towerLookup.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadTowers);

void BM_MemcpyTowers(benchmark::State& state) {
  const auto bytes = Serializer::Serialize(makeTowers());
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyTowers);

void BM_WriteTransactionBatch(benchmark::State& state) {
  const auto transactions = makeTransactions();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& t : transactions) {
      auto written = Serializer::Serialize(t);
      bytes += written.size();
      benchmark::DoNotOptimize(written.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["batch_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTransactionBatch);

void BM_ReadTransactionBatch(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> encoded;
  size_t bytes = 0;
  for (const auto& t : makeTransactions()) {
    encoded.push_back(Serializer::Serialize(t));
    bytes += encoded.back().size();
  }
  for (auto _ : state) {
    for (const auto& e : encoded) {
      auto read = Serializer::Deserialize<UpgradeFloorTransaction>(e);
      benchmark::DoNotOptimize(read.level);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadTransactionBatch);

void BM_MemcpyTransactionBatch(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> encoded;
  size_t bytes = 0;
  for (const auto& t : makeTransactions()) {
    encoded.push_back(Serializer::Serialize(t));
    bytes += encoded.back().size();
  }
  std::vector<uint8_t> copy(4096);
  for (auto _ : state) {
    for (const auto& e : encoded) {
      std::memcpy(copy.data(), e.data(), e.size());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyTransactionBatch);

}  // namespace
