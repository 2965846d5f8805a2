// The transactions of the tower economy: the first start, floors, ships, towers, leaving and
// entering a tower, a bare credits snapshot and a player-level reward. A transaction that carries
// a credits balance and its time writes both into the stored credits; the caller changes the
// in-memory balance itself. Only "UpgradeFloor" merges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/tower/transactions/video_result.h"
#include "gamedb/game_db_transaction.h"
#include "savegame/item_types.h"
#include "serialization/array.h"
#include "serialization/ordered_map.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// The first start of an installation: its data into the statistics, and the first floor of
// "Tower_01" claimed at level 1.
class InitGameTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "InitGame";

  varnok::DateTime firstStart;
  std::optional<std::string> installVersion;
  std::optional<std::string> abGroup;
  std::optional<std::string> platform;

  void SetInstallVersion(std::string value) { installVersion = std::move(value); }
  void SetABGroup(std::string value) { abGroup = std::move(value); }
  void SetPlatform(std::string value) { platform = std::move(value); }
  void SetFirstStart(varnok::DateTime value) { firstStart = value; }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(InitGameTransaction, GameDBTransaction, firstStart, installVersion, abGroup,
                    platform)
};

// A floor raised to upgradeLevel. Upgrades of one floor merge: the newer one, applied to the
// state before the older, sets the same level and balance as both in turn.
class UpgradeFloorTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "UpgradeFloor";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t upgradeLevel = 0;
  double creditsCost = 0;
  varnok::DateTime timestamp;
  double creditsBalance = 0;

  UpgradeFloorTransaction() = default;
  UpgradeFloorTransaction(std::string towerId, int32_t floorId, int32_t upgradeLevel)
      : towerId(std::move(towerId)), floorId(floorId), upgradeLevel(upgradeLevel) {}
  void SetCost(double cost, double balance, varnok::DateTime time) {
    creditsCost = cost;
    creditsBalance = balance;
    timestamp = time;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;
  bool CanMerge() const override { return true; }
  // True for an open upgrade of the same floor of the same tower.
  bool MergeWith(const GameDBTransaction& open) override;

  VK_RECORD_DERIVED(UpgradeFloorTransaction, GameDBTransaction, towerId, floorId, upgradeLevel,
                    creditsCost, timestamp, creditsBalance)
};

// A floor claimed: level 1 at research level 10.
class ClaimFloorTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ClaimFloor";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  double creditCost = 0;
  double creditBalance = 0;
  varnok::DateTime timestamp;

  ClaimFloorTransaction() = default;
  ClaimFloorTransaction(std::string towerId, int32_t floorId)
      : towerId(std::move(towerId)), floorId(floorId) {}
  void SetCost(double cost, double balance, varnok::DateTime time) {
    creditCost = cost;
    creditBalance = balance;
    timestamp = time;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ClaimFloorTransaction, GameDBTransaction, towerId, floorId, creditCost,
                    creditBalance, timestamp)
};

class ResearchFloorTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ResearchFloor";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t level = 0;
  double creditCost = 0;
  double creditBalance = 0;
  varnok::DateTime timestamp;

  ResearchFloorTransaction() = default;
  ResearchFloorTransaction(std::string towerId, int32_t floorId, int32_t level)
      : towerId(std::move(towerId)), floorId(floorId), level(level) {}
  void SetCost(double cost, double balance, varnok::DateTime time) {
    creditCost = cost;
    creditBalance = balance;
    timestamp = time;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ResearchFloorTransaction, GameDBTransaction, towerId, floorId, level,
                    creditCost, creditBalance, timestamp)
};

class BuyShipTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "BuyShip";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t shipId = 0;
  double cost = 0;
  double creditsBalance = 0;
  varnok::DateTime time;

  BuyShipTransaction() = default;
  BuyShipTransaction(std::string towerId, int32_t floorId, int32_t shipId)
      : towerId(std::move(towerId)), floorId(floorId), shipId(shipId) {}
  void SetCost(double price, double balance, varnok::DateTime at) {
    cost = price;
    creditsBalance = balance;
    time = at;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(BuyShipTransaction, GameDBTransaction, towerId, floorId, shipId, cost,
                    creditsBalance, time)
};

// A tower claimed: its floor 1 at level 1 and research level 10.
class ClaimTowerTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ClaimTower";

  std::optional<std::string> towerId;
  double creditCost = 0;
  double creditBalance = 0;
  varnok::DateTime timestamp;

  ClaimTowerTransaction() = default;
  explicit ClaimTowerTransaction(std::string towerId) : towerId(std::move(towerId)) {}
  void SetCost(double cost, double balance, varnok::DateTime time) {
    creditCost = cost;
    creditBalance = balance;
    timestamp = time;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ClaimTowerTransaction, GameDBTransaction, towerId, creditCost, creditBalance,
                    timestamp)
};

// The player left the tower: the leave time, the ships' progress per floor, and an idle reward
// to settle on return. An earlier time than the stored one keeps the stored one, but the
// progress is replaced all the same.
class LeaveTowerTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "LeaveTower";
  // Floor number to one progress fraction per dock, in dock order.
  using Progress = varnok::serialization::OrderedMap<int32_t, varnok::serialization::Array<float>>;

  std::optional<std::string> towerId;
  varnok::DateTime timestamp;
  Progress progress;

  LeaveTowerTransaction() = default;
  LeaveTowerTransaction(std::string towerId, varnok::DateTime timestamp, Progress progress)
      : towerId(std::move(towerId)), timestamp(timestamp), progress(std::move(progress)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(LeaveTowerTransaction, GameDBTransaction, towerId, timestamp, progress)
};

// The time away settled: the balance after the idle reward, and a premium price paid in
// ZuvizUvov when the reward was bought. `credits` and `offlineTime` record what was settled.
class EnterTowerTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "EnterTower";

  std::optional<std::string> towerId;
  double creditsBalance = 0;
  varnok::DateTime timestamp;
  double credits = 0;
  int32_t cost = 0;
  varnok::TimeSpan offlineTime;
  VideoResult result = VideoResult::None;

  EnterTowerTransaction() = default;
  EnterTowerTransaction(std::string towerId, double creditsBalance, varnok::DateTime timestamp)
      : towerId(std::move(towerId)), creditsBalance(creditsBalance), timestamp(timestamp) {}
  void SetOfflineData(double offlineCredits, varnok::TimeSpan time) {
    credits = offlineCredits;
    offlineTime = time;
  }
  // One of these says how the reward was taken.
  void SetCost(int32_t premiumCost) { take(VideoResult::Premium, premiumCost); }
  void SetAdWatched() { take(VideoResult::VideoAd, 0); }
  void SetVip() { take(VideoResult::Vip, 0); }
  void SetNoAds() { take(VideoResult::NoAds, 0); }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

 private:
  void take(VideoResult how, int32_t price) {
    result = how;
    cost = price;
  }

  VK_RECORD_DERIVED(EnterTowerTransaction, GameDBTransaction, towerId, creditsBalance, timestamp,
                    credits, cost, offlineTime, result)
};

// A bare credits snapshot.
class SuspendTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Suspend";

  double creditsBalance = 0;
  varnok::DateTime timestamp;

  SuspendTransaction() = default;
  SuspendTransaction(double creditsBalance, varnok::DateTime timestamp)
      : creditsBalance(creditsBalance), timestamp(timestamp) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SuspendTransaction, GameDBTransaction, creditsBalance, timestamp)
};

// A player level acknowledged with its first reward: items, or ZuvizUvov; other currencies
// grant nothing here.
class PlayerLevelUpTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "PlayerLevelUp";

  int32_t level = 0;
  varnok::DateTime time;
  varnok::balancing::RewardType rewardType = varnok::balancing::RewardType::Currency;
  varnok::balancing::CurrencyTypes currency = varnok::balancing::CurrencyTypes::Credits;
  varnok::balancing::ItemTypes item = varnok::balancing::ItemTypes::Unknown;
  int32_t amount = 0;

  PlayerLevelUpTransaction() = default;
  PlayerLevelUpTransaction(int32_t level, varnok::DateTime time,
                           varnok::balancing::RewardType rewardType,
                           varnok::balancing::CurrencyTypes currency,
                           varnok::balancing::ItemTypes item, int32_t amount)
      : level(level),
        time(time),
        rewardType(rewardType),
        currency(currency),
        item(item),
        amount(amount) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(PlayerLevelUpTransaction, GameDBTransaction, level, time, rewardType,
                    currency, item, amount)
};

// The ten tower transaction classes, for the database's registry.
std::vector<const GameDBType*> TowerTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
