// The Inventory partition: the stored credits balance with its time, the premium and mini-game
// currencies, energy with its regeneration, the daily VIP deposits and the item counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedb/game_db_partition.h"
#include "savegame/item_types.h"
#include "serialization/ordered_map.h"
#include "serialization/record.h"
#include "util/date_time.h"
#include "util/wrapping_int.h"

namespace Tamsel::SaveGame::DB {

using varnok::balancing::ItemTypes;

class InventoryCurrencies : public varnok::serialization::Record {
 public:
  // Energy regenerates one unit per 1,800 seconds, but only up to the cap.
  static constexpr float EnergyPerSecond = 0.00055555557f;
  static constexpr float EnergyCap = 5.0f;

  using DepositMap = varnok::serialization::OrderedMap<std::string, int32_t>;

  double Credits() const { return creditsValue; }
  varnok::DateTime CreditsTimestamp() const { return creditsTimestamp; }
  int32_t ZuvizUvov() const { return zuvizUvov; }
  int32_t MicroChips() const { return microChips; }
  float EnergyValue() const { return energyValue; }
  varnok::DateTime EnergyTimestamp() const { return energyTimestamp; }
  const DepositMap& ZuvizUvovDepositLookup() const { return zuvizUvovDepositLookup; }

  void SetCredits(double value, varnok::DateTime time) {
    creditsValue = value;
    creditsTimestamp = time;
  }
  // No bounds checks: the callers check the balance first. Sums wrap as on every peer.
  void AddZuvizUvov(int32_t n) { zuvizUvov = varnok::WrappingAdd(zuvizUvov, n); }
  void UseZuvizUvov(int32_t n) { zuvizUvov = varnok::WrappingSubtract(zuvizUvov, n); }
  void AddMicroChips(int32_t n) { microChips = varnok::WrappingAdd(microChips, n); }
  void UseMicroChips(int32_t n) { microChips = varnok::WrappingSubtract(microChips, n); }

  // Ignored unless `time` is later than the stored energy time, so an older value never wins.
  void SetEnergy(float value, varnok::DateTime time);
  // The energy at `now`: regenerated up to the cap; at or above the cap, the stored value
  // rounded down, without regeneration.
  float GetEnergyPrecise(varnok::DateTime now) const;
  int32_t GetEnergy(varnok::DateTime now) const;
  // Until the next whole unit; zero at or above the cap.
  varnok::TimeSpan GetTimeToNextEnergy(varnok::DateTime now) const;
  // The energy after adding `amount` (negative to spend) at `now`, rounded down above the cap;
  // callers store it with SetEnergy(answer, now).
  float CalculateModifyEnergy(float amount, varnok::DateTime now) const;

  void DepositDailyReward(const std::string& id, int32_t amount) {
    int32_t& deposit = zuvizUvovDepositLookup[id];
    deposit = varnok::WrappingAdd(deposit, amount);
  }
  void WithdrawDailyReward(const std::string& id) { zuvizUvovDepositLookup.erase(id); }
  int32_t GetDepositAmount(const std::string& id) const;
  int32_t GetTotalDepositAmount() const;

 private:
  double creditsValue = 0;
  varnok::DateTime creditsTimestamp;
  int32_t zuvizUvov = 0;
  int32_t microChips = 0;
  float energyValue = 0;
  varnok::DateTime energyTimestamp;
  DepositMap zuvizUvovDepositLookup;

  VK_RECORD(InventoryCurrencies, creditsValue, creditsTimestamp, zuvizUvov, microChips,
            energyValue, energyTimestamp, zuvizUvovDepositLookup)
};

class InventoryItems : public varnok::serialization::Record {
 public:
  using ItemMap = varnok::serialization::OrderedMap<ItemTypes, int32_t>;

  const ItemMap& ItemLookup() const { return itemLookup; }
  void AddItem(ItemTypes type, int32_t n) {
    int32_t& count = itemLookup[type];
    count = varnok::WrappingAdd(count, n);
  }
  // Only an item that has an entry; the count never goes below 0, and the entry stays.
  void UseItem(ItemTypes type, int32_t n);
  int32_t GetItemCount(ItemTypes type) const;

 private:
  ItemMap itemLookup;

  VK_RECORD(InventoryItems, itemLookup)
};

class Inventory : public varnok::gamedb::GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Inventory";

  InventoryCurrencies currencies;
  InventoryItems items;

  VK_RECORD_DERIVED(Inventory, varnok::gamedb::GameDBPartition, currencies, items)
};

}  // namespace Tamsel::SaveGame::DB
