// The player levels: the experience each step needs and what reaching a level grants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/balancing/rewards.h"

namespace varnok::balancing {

// The step from level k + 1 to k + 2 for entry k.
struct PlayerLevelEntry {
  int32_t xp = 0;                    // experience the step needs
  std::vector<RewardEntry> rewards;  // what reaching level k + 2 grants; only the first is taken
};

class PlayerLevelBalancing {
 public:
  std::string name;  // the record's name in the content
  std::vector<PlayerLevelEntry> levels;

  int32_t MaxLevel() const { return static_cast<int32_t>(levels.size()) + 1; }
  // The level that `xp` experience reaches: 1 below the first step, MaxLevel past the last.
  int32_t GetPlayerLevel(int64_t xp) const;
  // The rewards for reaching `level`, or null outside 2 ... MaxLevel.
  const std::vector<RewardEntry>* GetRewards(int32_t level) const;
  // How far `xp` has come through the step above `level` (clamped into 1 ... entries), from 0
  // to 1; 0 without entries.
  float GetProgress(int32_t level, int64_t xp) const;

 private:
  // The experience at which `level` begins.
  int64_t getXPForLevel(int32_t level) const;
};

}  // namespace varnok::balancing
