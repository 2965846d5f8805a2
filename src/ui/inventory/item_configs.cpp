/*
 * Builds the default lists of items and boosts on first use and keeps them until the program ends,
 * so screens can hold pointers to single entries. The order written here is the order on the
 * screen.
 */
#include "ui/inventory/item_configs.h"

#include "game/balancing/balancing_loader.h"

namespace varnok::ui {
namespace {

// One colour per boost strength, gold for credits.
constexpr engine::Color Double{96, 200, 255, 255};
constexpr engine::Color Five{120, 222, 140, 255};
constexpr engine::Color Ten{255, 168, 72, 255};
constexpr engine::Color Hundred{236, 112, 230, 255};
constexpr engine::Color Gold{255, 214, 90, 255};

// Derives the text keys from the type's name: Boost_x2_1h gets "Item.Boost_x2_1h.Title", so a new
// item needs texts under its three keys. One picture serves as the large image, the small image
// and the particle.
ItemConfig item(ItemTypes type, const char* sprite, engine::Color color) {
  const std::string key = "Item." + balancing::ItemTypeName(type);
  HudParticle particle;
  particle.sprite = sprite;
  particle.color = color;
  return {type, {sprite, color}, {sprite, color}, particle, key + ".Duration", key + ".Title", key + ".Description"};
}

}  // namespace

const ItemConfig* ItemListConfig::GetConfig(ItemTypes type) const {
  for (const ItemConfig& config : items) {
    if (config.type == type) return &config;
  }
  // Callers must expect null for a type that is not in the list.
  return nullptr;
}

const ItemListConfig& DefaultItemList() {
  static const ItemListConfig list{{
      item(ItemTypes::Boost_x2_1h, "star", Double),
      item(ItemTypes::Boost_x2_12h, "star", Double),
      item(ItemTypes::Boost_x5_7d, "star", Five),
      item(ItemTypes::Boost_x10_2h, "star", Ten),
      item(ItemTypes::Boost_x10_12h, "star", Ten),
      item(ItemTypes::Boost_x100_30m, "star", Hundred),
      item(ItemTypes::Honey_1h, "chest", Gold),
      item(ItemTypes::Honey_3h, "chest", Gold),
  }};
  return list;
}

const TimedBoostListConfig& DefaultTimedBoostList() {
  // A running boost whose type is missing here gets no tile.
  static const TimedBoostListConfig list{{
      {GlobalBoostTypes::Boost_x2_Item, {"star", Double}, "Inventory.Boost.x2"},
      {GlobalBoostTypes::Boost_x5_Item, {"star", Five}, "Inventory.Boost.x5"},
      {GlobalBoostTypes::Boost_x10_Item, {"star", Ten}, "Inventory.Boost.x10"},
      {GlobalBoostTypes::Boost_x100_Item, {"star", Hundred}, "Inventory.Boost.x100"},
  }};
  return list;
}

}  // namespace varnok::ui
