// The mini-game's authored records: the symbols it deals and the round's balancing with the
// values derived from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/balancing/vk_time_span.h"
#include "statemachine/condition_list.h"

namespace varnok::balancing {

// One board symbol; `id` is what a tap is matched by, the images are picture names.
struct SymbolMatchSymbolConfig {
  std::string name;  // the record's name in the content, which scripts refer to
  std::string id;
  std::string image;
  std::string pressedImage;
};

// Every symbol the game may deal, in authored order; a board needs eight different ones.
struct SymbolMatchConfig {
  std::string name;
  std::vector<const SymbolMatchSymbolConfig*> symbols;
};

// An entry of the shop's energy section.
struct EnergyShopEntry {
  std::string productId;
  int32_t energyAmount = 0;
  int32_t cost = 0;  // ZuvizUvov
};

struct GlobalMiniGameBalancing {
  // False when the content has no mini-game record: the mini-game is then never available.
  bool authored = false;
  com::varnokgames::statemachine::conditions::ConditionList unlockCondition;
  VKTimeSpan symbolMatchDuration;
  float streakDuration = 0;  // seconds a code may stay open before the streak ends
  int32_t scorePerMatch = 0;
  int32_t scoreForStreak = 0;  // per match of a streak beyond its first
  int32_t scoreForTime = 0;    // per finished streak
  int32_t scoreForMicrochip = 1;
  float microchipVideoRewardFactor = 0;
  float minimumMatchTime = 1;  // seconds between two enemies at the least

  bool IsUnlocked() const { return authored && unlockCondition.Evaluate(); }
  float RoundSeconds() const;
  // The most codes a round can solve: the round length over the minimum match time, truncated;
  // 0 when the quotient is not a usable count (the validation reports such a balancing).
  int32_t MaxMatchesPerGame() const;
  int32_t MaxScore() const;
  // The bonus of one streak made of every possible match; never below 0.
  int32_t MaxBonusScore() const;
};

}  // namespace varnok::balancing
