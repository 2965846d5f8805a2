// What a reward grants: an amount of a currency or of an item.
#pragma once

#include <cstdint>

namespace varnok::balancing {

// The numbers are stored in the save game and never change.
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

struct RewardEntry {
  RewardType rewardType = RewardType::Currency;
  CurrencyTypes currencyType = CurrencyTypes::Credits;
  ItemTypes itemType = ItemTypes::Unknown;
  int32_t amount = 0;

  bool operator==(const RewardEntry&) const = default;
};

constexpr RewardEntry CurrencyReward(int32_t amount, CurrencyTypes currency) {
  return {.rewardType = RewardType::Currency, .currencyType = currency, .amount = amount};
}

constexpr RewardEntry ItemReward(int32_t amount, ItemTypes itemType) {
  return {.rewardType = RewardType::Item, .itemType = itemType, .amount = amount};
}

}  // namespace varnok::balancing
