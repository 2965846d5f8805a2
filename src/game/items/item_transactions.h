// The items in the save game: buying items for a currency, buying instant credits directly, and
// using an instant-credits item. Each needs only the inventory, and none merges. (Boost items are
// used through the global boost transactions, which take the item.)
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "savegame/item_types.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// Takes `cost` microchips or ZuvizUvov (any other currency takes nothing), then adds
// `itemAmount` items of `itemType`.
class PurchaseItemTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "PurchaseItem";

  varnok::balancing::ItemTypes itemType = varnok::balancing::ItemTypes::Unknown;
  int32_t itemAmount = 0;
  varnok::balancing::CurrencyTypes currencyType = varnok::balancing::CurrencyTypes::Credits;
  int32_t cost = 0;

  PurchaseItemTransaction() = default;
  PurchaseItemTransaction(varnok::balancing::ItemTypes itemType, int32_t itemAmount,
                          varnok::balancing::CurrencyTypes currencyType, int32_t cost)
      : itemType(itemType), itemAmount(itemAmount), currencyType(currencyType), cost(cost) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(PurchaseItemTransaction, GameDBTransaction, itemType, itemAmount, currencyType, cost)
};

// Stores the credits snapshot (`creditsBalance` at `time`, the balance with the bought `credits`)
// and takes `cost` ZuvizUvov.
class PurchaseInstantCreditsTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "PurchaseInstantCredits";

  double credits = 0;
  double creditsBalance = 0;
  int32_t cost = 0;
  varnok::DateTime time;

  PurchaseInstantCreditsTransaction() = default;
  PurchaseInstantCreditsTransaction(double credits, double creditsBalance, int32_t cost, varnok::DateTime time)
      : credits(credits), creditsBalance(creditsBalance), cost(cost), time(time) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(PurchaseInstantCreditsTransaction, GameDBTransaction, credits, creditsBalance, cost, time)
};

// Stores the credits snapshot (`creditsBalance` at `time`, the balance with the paid `credits`)
// and uses one `item`.
class UseInstantCreditsTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "UseInstantCredits";

  double credits = 0;
  double creditsBalance = 0;
  varnok::balancing::ItemTypes item = varnok::balancing::ItemTypes::Unknown;
  varnok::DateTime time;

  UseInstantCreditsTransaction() = default;
  UseInstantCreditsTransaction(double credits, double creditsBalance, varnok::balancing::ItemTypes item,
                               varnok::DateTime time)
      : credits(credits), creditsBalance(creditsBalance), item(item), time(time) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(UseInstantCreditsTransaction, GameDBTransaction, credits, creditsBalance, item, time)
};

// The three item transaction classes, for the database's registry.
std::vector<const GameDBType*> ItemTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
