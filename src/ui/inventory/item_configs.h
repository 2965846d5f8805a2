// How the items and the running item boosts are presented: per item its pictures, the particle
// that flies to the top bar when it is used, and the keys of its title, duration and description
// texts; and which boost types the inventory's boost list shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/boosts/global_boost_types.h"
#include "savegame/item_types.h"
#include "ui/tower/hud_particles.h"

namespace varnok::ui {

using balancing::ItemTypes;
using boosts::GlobalBoostTypes;

// A generated sprite ("star", "chest", ...) in a colour.
struct ItemImage {
  std::string sprite;
  engine::Color color;
};

struct ItemConfig {
  ItemTypes type = ItemTypes::Unknown;
  // The dialogs show the image; the rows of the inventory and the shop the small one.
  ItemImage image;
  ItemImage smallImage;
  HudParticle hudParticle;
  // Keys of localised texts.
  std::string durationText;
  std::string title;
  std::string description;
};

struct ItemListConfig {
  std::vector<ItemConfig> items;

  // The first configuration of `type`, or none.
  const ItemConfig* GetConfig(ItemTypes type) const;
};

// A tile of the inventory's boost list: the boost type and how its tile looks.
struct TimedBoostConfig {
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  ItemImage image;
  std::string label;  // key of a localised text
};

struct TimedBoostListConfig {
  std::vector<TimedBoostConfig> entries;
};

// The game's items, boosts before instant credits, and its item boosts.
const ItemListConfig& DefaultItemList();
const TimedBoostListConfig& DefaultTimedBoostList();

}  // namespace varnok::ui
