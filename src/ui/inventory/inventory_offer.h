// What the inventory screen lists: the items held, in the order of the item list, and the item
// boosts running now with their remaining times.
#pragma once

#include <cstdint>
#include <vector>

#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "ui/inventory/item_configs.h"
#include "util/date_time.h"

namespace varnok::ui {

struct InventoryEntry {
  const ItemConfig* config = nullptr;
  int32_t count = 0;
};

// Each configured item held at least once that is a boost or an instant-credits item.
std::vector<InventoryEntry> ListInventory(const ItemListConfig& list,
                                          const Tamsel::SaveGame::DB::InventoryItems& items);

struct RunningBoost {
  const TimedBoostConfig* config = nullptr;
  TimeSpan remaining;
};

// Each configured boost type whose stored entry is active at `now`, in the list's order.
std::vector<RunningBoost> ListRunningBoosts(const TimedBoostListConfig& list,
                                            const Tamsel::SaveGame::DB::TowersBoosts& stored, DateTime now);

}  // namespace varnok::ui
