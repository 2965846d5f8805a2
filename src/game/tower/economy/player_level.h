// The player level: experience is the number of floor levels owned across all towers; a level's
// first reward is taken, in order, through the level-up screen, which acknowledges the level.
#pragma once

#include <cstdint>
#include <optional>

#include "game/balancing/player_level_balancing.h"
#include "savegame/game_state.h"
#include "util/date_time.h"

namespace varnok::game {

struct PlayerLevelState {
  int64_t xp = 0;
  int32_t level = 1;
};

// The experience and level the stored towers give.
PlayerLevelState ComputePlayerLevel(const balancing::PlayerLevelBalancing& balancing,
                                    Tamsel::SaveGame::IGameState& saveGame);

// The highest level whose reward was taken, read through its accessor: at least 1, also on a
// fresh save that stores 0.
int32_t AcknowledgedLevel(Tamsel::SaveGame::IGameState& saveGame);

// A level waits for its reward while the acknowledged level is below the current one.
bool LevelRewardWaiting(Tamsel::SaveGame::IGameState& saveGame, int32_t currentLevel);

struct LevelRewardTaken {
  // Set when a reward was granted (and its level acknowledged).
  std::optional<balancing::RewardEntry> reward;
  // The screen shows the next level again; otherwise it closes.
  bool showAgain = false;
};

// Takes the reward of the level after the acknowledged one, when the player has reached it:
// applies PlayerLevelUpTransaction with the level's first reward and publishes
// PlayerLevelChangedMessage. A level without rewards is never acknowledged, and the screen then
// closes.
LevelRewardTaken TakeNextLevelReward(Tamsel::SaveGame::IGameState& saveGame,
                                     const balancing::PlayerLevelBalancing& balancing,
                                     int32_t currentLevel, DateTime now);

}  // namespace varnok::game
