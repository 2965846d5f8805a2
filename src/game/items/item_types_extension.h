// What kind of item each stored item type is, and its duration: for a boost item the length of
// the boost it starts, for an instant-credits item the stretch of income it pays at once.
#pragma once

#include <array>

#include "savegame/item_types.h"
#include "util/date_time.h"

namespace varnok::items {

using balancing::ItemTypes;

enum class ItemClass { None, Boost, InstantCredits };

// Every known item in ascending order, `Unknown` left out.
inline constexpr std::array<ItemTypes, 8> KnownItemTypes{
    ItemTypes::Boost_x2_1h,   ItemTypes::Boost_x2_12h,   ItemTypes::Boost_x5_7d, ItemTypes::Boost_x10_2h,
    ItemTypes::Boost_x10_12h, ItemTypes::Boost_x100_30m, ItemTypes::Honey_1h,    ItemTypes::Honey_3h,
};

struct ItemTypesExtension {
  static ItemClass Class(ItemTypes type);
  static bool IsBoost(ItemTypes type) { return Class(type) == ItemClass::Boost; }
  static bool IsInstantCredits(ItemTypes type) { return Class(type) == ItemClass::InstantCredits; }
  // Zero for a type without one.
  static TimeSpan Duration(ItemTypes type);
};

}  // namespace varnok::items
