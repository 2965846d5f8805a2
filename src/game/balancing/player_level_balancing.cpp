/*
 * Turns total experience into levels by summing the steps in list order, so a level begins at the
 * sum of the steps before it.
 */
#include "game/balancing/player_level_balancing.h"

#include <algorithm>

namespace varnok::balancing {

int32_t PlayerLevelBalancing::GetPlayerLevel(int64_t xp) const {
  int64_t sum = 0;
  for (size_t k = 0; k < levels.size(); ++k) {
    sum += levels[k].xp;
    // With steps of 100 and 200, 99 stays at level 1, 100 reaches level 2, and 300 runs out of the
    // loop to level 3.
    if (xp < sum) return static_cast<int32_t>(k) + 1;
  }
  return MaxLevel();
}

const std::vector<RewardEntry>* PlayerLevelBalancing::GetRewards(int32_t level) const {
  if (level < 2 || level > MaxLevel()) return nullptr;
  return &levels[static_cast<size_t>(level - 2)].rewards;
}

int64_t PlayerLevelBalancing::getXPForLevel(int32_t level) const {
  int64_t sum = 0;
  const auto steps = std::min(static_cast<size_t>(std::max(level - 1, 0)), levels.size());
  for (size_t k = 0; k < steps; ++k) sum += levels[k].xp;
  return sum;
}

float PlayerLevelBalancing::GetProgress(int32_t level, int64_t xp) const {
  if (levels.empty()) return 0;
  // MaxLevel has no step above it, so the clamp measures it against the last step, where enough
  // experience gives 1.
  level = std::clamp(level, 1, static_cast<int32_t>(levels.size()));
  const int64_t start = getXPForLevel(level);
  const int64_t stepXp = getXPForLevel(level + 1) - start;
  // A step that needs no experience is complete as soon as it is reached.
  if (stepXp <= 0) return xp >= start ? 1.0f : 0.0f;
  const float progress = static_cast<float>(xp - start) / static_cast<float>(stepXp);
  return progress < 0 ? 0.0f : std::min(progress, 1.0f);
}

}  // namespace varnok::balancing
