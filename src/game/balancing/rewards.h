// What a reward grants: an amount of a currency or of an item.
#pragma once

#include <cstdint>

#include "savegame/item_types.h"

namespace varnok::balancing {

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
