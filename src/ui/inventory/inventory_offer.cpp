/*
 * Matches the configured lists against the save game. The results point into the list passed in,
 * so that list must outlive them and stay unchanged.
 */
#include "ui/inventory/inventory_offer.h"

#include "game/items/item_types_extension.h"

namespace varnok::ui {

std::vector<InventoryEntry> ListInventory(const ItemListConfig& list,
                                          const Tamsel::SaveGame::DB::InventoryItems& items) {
  std::vector<InventoryEntry> entries;
  for (const ItemConfig& config : list.items) {
    // A type of class None gets no row, even if the save game holds some of it.
    if (items::ItemTypesExtension::Class(config.type) == items::ItemClass::None) continue;
    const int32_t count = items.GetItemCount(config.type);
    if (count > 0) entries.push_back({&config, count});
  }
  return entries;
}

std::vector<RunningBoost> ListRunningBoosts(const TimedBoostListConfig& list,
                                            const Tamsel::SaveGame::DB::TowersBoosts& stored, DateTime now) {
  std::vector<RunningBoost> running;
  for (const TimedBoostConfig& config : list.entries) {
    const auto* entry = stored.GetBoost(config.type);
    // The same `now` serves the check and the subtraction, so the remaining time fits the moment
    // at which the boost was found active.
    if (entry != nullptr && entry->IsActive(now)) running.push_back({&config, entry->EndTime() - now});
  }
  return running;
}

}  // namespace varnok::ui
