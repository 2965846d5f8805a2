// The Inventory partition: the stored credits balance so far; the other currencies and the items
// join it under their own names.
#pragma once

#include <string_view>

#include "gamedb/game_db_partition.h"
#include "serialization/record.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::DB {

class InventoryCurrencies : public varnok::serialization::Record {
 public:
  // The balance at creditsTimestamp.
  double creditsValue = 0;
  varnok::DateTime creditsTimestamp;

  double Credits() const { return creditsValue; }
  void SetCredits(double value, varnok::DateTime time) {
    creditsValue = value;
    creditsTimestamp = time;
  }

  VK_RECORD(InventoryCurrencies, creditsValue, creditsTimestamp)
};

class Inventory : public varnok::gamedb::GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Inventory";

  InventoryCurrencies currencies;

  VK_RECORD_DERIVED(Inventory, varnok::gamedb::GameDBPartition, currencies)
};

}  // namespace Tamsel::SaveGame::DB
