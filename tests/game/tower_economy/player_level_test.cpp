// The player level from the floors owned, and taking level rewards in order through the
// acknowledged level.
#include "game/tower/economy/player_level.h"

#include <gtest/gtest.h>

#include <vector>

#include "economy_fixture.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"

namespace varnok::game {
namespace {

using testing::EconomyFixture;
using testing::RecordingScope;

// Steps of 1 experience each: level n needs n - 1 floor levels; level 2 grants 5 ZuvizUvov, the
// others boost items.
balancing::PlayerLevelBalancing Levels() {
  balancing::PlayerLevelBalancing levels;
  // Entry 0 is the step from level 1 to level 2, so its reward belongs to level 2; the eight
  // entries below lead to levels 3 to 10.
  levels.levels.push_back({.xp = 1, .rewards = {balancing::CurrencyReward(5, balancing::CurrencyTypes::ZuvizUvov)}});
  for (int i = 0; i < 8; ++i) {
    // The second reward has a different item and count so that granting more than the first one
    // would show in the inventory.
    levels.levels.push_back({.xp = 1, .rewards = {balancing::ItemReward(1, balancing::ItemTypes::Boost_x2_1h),
                                                  balancing::ItemReward(9, balancing::ItemTypes::Boost_x2_12h)}});
  }
  return levels;
}

// This is the raw stored value, 0 on a fresh save, although level 1 already counts as
// acknowledged.
int32_t StoredAckLevel(EconomyFixture& f) {
  return f.saveGame->Get<Tamsel::SaveGame::DB::Statistics>().player.AcknowledgedLevel();
}

TEST(PlayerLevel, AFreshSaveWaitsForNoRewardAndTheScreenCloses) {
  EconomyFixture f;
  const auto levels = Levels();
  // Nothing claimed: no experience, level 1; the stored acknowledged level is 0.
  const PlayerLevelState state = ComputePlayerLevel(levels, *f.saveGame);
  EXPECT_EQ(state.xp, 0);
  EXPECT_EQ(state.level, 1);
  EXPECT_FALSE(LevelRewardWaiting(*f.saveGame, state.level));
  const auto taken = TakeNextLevelReward(*f.saveGame, levels, state.level, {});
  EXPECT_FALSE(taken.reward.has_value());
  EXPECT_FALSE(taken.showAgain) << "level 1 is acknowledged from the start";
}

TEST(PlayerLevel, RewardsAreTakenOneLevelAtATimeUpToTheCurrentLevel) {
  EconomyFixture f;
  RecordingScope scope;
  const auto levels = Levels();
  f.currency.SetCredits(1e6);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  // The claim brings the floor to level 1 and four upgrades to level 5, which gives 5 experience
  // and so player level 6.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  const PlayerLevelState state = ComputePlayerLevel(levels, *f.saveGame);
  EXPECT_EQ(state.xp, 5);
  EXPECT_EQ(state.level, 6);
  ASSERT_TRUE(LevelRewardWaiting(*f.saveGame, state.level));
  // The claim and the upgrades have already sent messages; dropping them leaves only those sent
  // while rewards are taken.
  scope.messages.clear();

  std::vector<int32_t> shown;
  // Each pass takes the reward of the level after the acknowledged one. The last pass still
  // returns a reward but has `showAgain` false, so the reward is checked before the loop ends.
  for (;;) {
    shown.push_back(AcknowledgedLevel(*f.saveGame) + 1);
    const auto taken = TakeNextLevelReward(*f.saveGame, levels, state.level, {});
    ASSERT_TRUE(taken.reward.has_value());
    if (!taken.showAgain) break;
    // Fails the test if `showAgain` stays true, instead of looping forever.
    ASSERT_LT(shown.size(), 10u);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(StoredAckLevel(f), 6);
  EXPECT_FALSE(LevelRewardWaiting(*f.saveGame, state.level));
  const auto& inventory = f.saveGame->Get<Tamsel::SaveGame::DB::Inventory>();
  // Level 2 pays the 5 ZuvizUvov, and levels 3 to 6 pay one boost item each, which makes 4.
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 5);
  EXPECT_EQ(inventory.items.GetItemCount(balancing::ItemTypes::Boost_x2_1h), 4)
      << "only the first reward of a level";
  EXPECT_EQ(inventory.items.GetItemCount(balancing::ItemTypes::Boost_x2_12h), 0);
  // One message for each of the five levels taken, and no other recorded kind among them.
  EXPECT_EQ(scope.messages, std::vector<std::string>(5, "PlayerLevelChanged"));
}

TEST(PlayerLevel, ALevelWithoutRewardsIsNotAcknowledgedAndDoesNotLoop) {
  EconomyFixture f;
  auto levels = Levels();
  // Entry 0 holds the rewards of level 2, the first level still to be acknowledged.
  levels.levels[0].rewards.clear();
  f.currency.SetCredits(1e6);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  // The claim and two upgrades give 3 experience, which is the level 4 passed here.
  const auto taken = TakeNextLevelReward(*f.saveGame, levels, 4, {});
  EXPECT_FALSE(taken.reward.has_value());
  // Levels 3 and 4 do have rewards, but the empty level 2 comes first and is not skipped. Asking
  // to show the screen again would repeat the same step without end.
  EXPECT_FALSE(taken.showAgain);
  EXPECT_EQ(StoredAckLevel(f), 1);
}

}  // namespace
}  // namespace varnok::game
