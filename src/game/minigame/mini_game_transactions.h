// The mini-game in the save game: a played round with the energy it cost and the microchips it
// earned, the extra microchips of a watched video, and bought energy. Each needs only the
// inventory, and none merges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// Stores the energy left after paying for the round as of the round's start (unless a later
// energy value is stored) and adds the round's microchips.
class PlayMiniGameTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "PlayMiniGame";

  int32_t microChips = 0;
  float energyValue = 0;
  varnok::DateTime timestamp;

  PlayMiniGameTransaction() = default;
  PlayMiniGameTransaction(int32_t microChips, float energyValue, varnok::DateTime timestamp)
      : microChips(microChips), energyValue(energyValue), timestamp(timestamp) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(PlayMiniGameTransaction, GameDBTransaction, microChips, energyValue, timestamp)
};

class WatchVideoMiniGameTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "WatchVideoMiniGame";

  int32_t microChips = 0;

  WatchVideoMiniGameTransaction() = default;
  explicit WatchVideoMiniGameTransaction(int32_t microChips) : microChips(microChips) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(WatchVideoMiniGameTransaction, GameDBTransaction, microChips)
};

// Stores the energy after the purchase as of `timestamp` and takes `cost` ZuvizUvov.
class PurchaseEnergyTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "PurchaseEnergy";

  std::optional<std::string> productId;
  int32_t energy = 0;
  float energyBalance = 0;
  int32_t cost = 0;
  varnok::DateTime timestamp;

  PurchaseEnergyTransaction() = default;
  PurchaseEnergyTransaction(std::string productId, int32_t energy, float energyBalance, int32_t cost,
                            varnok::DateTime timestamp)
      : productId(std::move(productId)),
        energy(energy),
        energyBalance(energyBalance),
        cost(cost),
        timestamp(timestamp) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(PurchaseEnergyTransaction, GameDBTransaction, productId, energy, energyBalance,
                    cost, timestamp)
};

// The three mini-game transaction classes, for the database's registry.
std::vector<const GameDBType*> MiniGameTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
