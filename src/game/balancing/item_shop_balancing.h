// The shop's authored item entries: boost items for ZuvizUvov, instant-credits items for
// microchips, and instant credits bought directly for ZuvizUvov. Each entry is offered only while
// its activation condition holds.
#pragma once

#include <cstdint>
#include <vector>

#include "game/balancing/vk_time_span.h"
#include "savegame/item_types.h"
#include "statemachine/condition_list.h"

namespace varnok::balancing {

struct BoostItemShopEntry {
  ItemTypes item = ItemTypes::Unknown;
  int32_t itemAmount = 1;
  int32_t cost = 0;  // ZuvizUvov
  com::varnokgames::statemachine::conditions::ConditionList activationCondition;
};

struct InstantCreditsItemShopEntry {
  ItemTypes item = ItemTypes::Unknown;
  int32_t cost = 0;  // microchips
  com::varnokgames::statemachine::conditions::ConditionList activationCondition;
};

// Pays `duration` of the income of all towers at once.
struct InstantCreditsShopEntry {
  VKTimeSpan duration;
  int32_t cost = 0;  // ZuvizUvov
  int32_t backgroundIdx = 0;
  com::varnokgames::statemachine::conditions::ConditionList activationCondition;
};

struct ItemShopBalancing {
  std::vector<BoostItemShopEntry> boosts;
  std::vector<InstantCreditsItemShopEntry> instantCreditsItems;
  std::vector<InstantCreditsShopEntry> instantCredits;
};

}  // namespace varnok::balancing
