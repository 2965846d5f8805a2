/*
 * Derives the player's level from the floor levels the save holds and pays out level rewards one
 * per call. Nothing is cached: the acknowledged level is read from the save each time, so the
 * reward due follows from what the last applied transaction stored. The caller passes in the
 * current level, usually the one ComputePlayerLevel gave.
 */
#include "game/tower/economy/player_level.h"

#include <memory>

#include "game/tower/tower_messages.h"
#include "game/tower/tower_scope.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace varnok::game {

PlayerLevelState ComputePlayerLevel(const balancing::PlayerLevelBalancing& balancing,
                                    Tamsel::SaveGame::IGameState& saveGame) {
  const int64_t xp = saveGame.Get<Tamsel::SaveGame::DB::Towers>().UpgradeCount();
  return PlayerLevelState{xp, balancing.GetPlayerLevel(xp)};
}

int32_t AcknowledgedLevel(Tamsel::SaveGame::IGameState& saveGame) {
  return saveGame.Get<Tamsel::SaveGame::DB::Statistics>().player.AcknowledgedLevel();
}

bool LevelRewardWaiting(Tamsel::SaveGame::IGameState& saveGame, int32_t currentLevel) {
  return AcknowledgedLevel(saveGame) < currentLevel;
}

LevelRewardTaken TakeNextLevelReward(Tamsel::SaveGame::IGameState& saveGame,
                                     const balancing::PlayerLevelBalancing& balancing,
                                     int32_t currentLevel, DateTime now) {
  // The acknowledged level is at least 1, so the first reward ever taken here is that of level 2.
  // With 3 acknowledged and 5 reached, this call takes level 4 and asks to be shown again; the
  // next takes 5 and closes.
  const int32_t next = AcknowledgedLevel(saveGame) + 1;
  if (next > currentLevel) return {};
  LevelRewardTaken taken;
  const auto* rewards = balancing.GetRewards(next);
  if (rewards != nullptr && !rewards->empty()) {
    const balancing::RewardEntry& first = rewards->front();
    saveGame.ApplyTransaction(std::make_shared<Tamsel::SaveGame::Transactions::PlayerLevelUpTransaction>(
        next, now, first.rewardType, first.currencyType, first.itemType, first.amount));
    // Published after the transaction is applied, so a subscriber that reads the save finds the
    // new state.
    TowerScope::Publish(PlayerLevelChangedMessage{});
    taken.reward = first;
  }
  // A level that grants nothing stays unacknowledged; showing it again would never end.
  taken.showAgain = taken.reward.has_value() && next < currentLevel;
  return taken;
}

}  // namespace varnok::game
