// The stored kinds of items, currencies and rewards. They sit with the save game because the
// inventory and the transactions store them; the numbers are what the save game holds and never
// change.
#pragma once

#include <cstdint>

namespace varnok::balancing {

enum class RewardType : int32_t { Currency = 0, Item = 1 };

enum class CurrencyTypes : int32_t { Credits = 0, ZuvizUvov = 1, Microchips = 2, Energy = 3 };

enum class ItemTypes : int32_t {
  Unknown = 0,
  Boost_x2_1h = 1,
  Boost_x2_12h = 2,
  Boost_x5_7d = 3,
  Boost_x10_2h = 4,
  Boost_x10_12h = 5,
  Boost_x100_30m = 6,
  Honey_1h = 7,
  Honey_3h = 8,
};

}  // namespace varnok::balancing
