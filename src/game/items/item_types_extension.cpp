/*
 * Maps item types to their class and duration with two separate switches, so a new item needs a
 * case in both.
 */
#include "game/items/item_types_extension.h"

namespace varnok::items {

ItemClass ItemTypesExtension::Class(ItemTypes type) {
  switch (type) {
    case ItemTypes::Boost_x2_1h:
    case ItemTypes::Boost_x2_12h:
    case ItemTypes::Boost_x5_7d:
    case ItemTypes::Boost_x10_2h:
    case ItemTypes::Boost_x10_12h:
    case ItemTypes::Boost_x100_30m: return ItemClass::Boost;
    case ItemTypes::Honey_1h:
    case ItemTypes::Honey_3h: return ItemClass::InstantCredits;
    // An unlisted type is neither boost nor instant credits, so UseBoostItem and
    // UseInstantCreditsItem both refuse it.
    default: return ItemClass::None;
  }
}

TimeSpan ItemTypesExtension::Duration(ItemTypes type) {
  // In seconds, the unit FromSeconds takes: Boost_x5_7d gives 7 * 24 * 3600 = 604800 and
  // Boost_x100_30m gives 1800.
  constexpr double hour = 3600;
  switch (type) {
    case ItemTypes::Boost_x2_1h: return TimeSpan::FromSeconds(hour);
    case ItemTypes::Boost_x2_12h: return TimeSpan::FromSeconds(12 * hour);
    case ItemTypes::Boost_x5_7d: return TimeSpan::FromSeconds(7 * 24 * hour);
    case ItemTypes::Boost_x10_2h: return TimeSpan::FromSeconds(2 * hour);
    case ItemTypes::Boost_x10_12h: return TimeSpan::FromSeconds(12 * hour);
    case ItemTypes::Boost_x100_30m: return TimeSpan::FromSeconds(hour / 2);
    case ItemTypes::Honey_1h: return TimeSpan::FromSeconds(hour);
    case ItemTypes::Honey_3h: return TimeSpan::FromSeconds(3 * hour);
    default: return {};
  }
}

}  // namespace varnok::items
