// The boost displays' figures.
#include <gtest/gtest.h>

#include "game/boosts/boost_display.h"
#include "game/boosts/global_boost_manager.h"
#include "memory_game_state.h"

namespace varnok::boosts {
namespace {

using P = PremiumBoostTypes;

TEST(BoostDisplay, PremiumFactorTexts) {
  struct Case {
    P type;
    float amount, credits, speed;
    const char* text;
  };
  // Income multiplies amount and credits, 1.5 * 4 = 6, and a factor below 1 counts as 1, so 2 with
  // 0.5 stays x2. Ship speed adds amount and speed, -0.25 - 0.2 = -45%, and ignores credits.
  const Case cases[] = {
      {P::OnlineIncome, 1.5F, 4, 0, "x6"},
      {P::OnlineIncome, 1.5F, 1, 0, "x1.5"},
      {P::OfflineIncome, 0, 7, 0, "x7"},
      {P::OfflineIncome, 0, 0, 0, "x1"},
      {P::OnlineIncome, 1.25F, 1, 0, "x1.2"},  // half to even on the tenths
      {P::OnlineIncome, 2.0F, 0.5F, 0, "x2"},
      {P::ShipSpeed, -0.25F, 2, -0.2F, "-45%"},
      {P::ShipSpeed, -0.25F, 2, 0, "-25%"},
      {P::ShipSpeed, 0, 2, -0.2F, "-20%"},
  };
  for (const Case& c : cases) {
    const float value = GetPremiumDisplayValue(c.type, c.amount, c.credits, c.speed);
    EXPECT_EQ(FormatPremiumDisplayValue(c.type, value), c.text) << c.text;
  }
}

TEST(BoostDisplay, TilesShowTheirClassOfCreditsBoost) {
  game::testing::MemoryGameState state;
  PremiumBoostManager premium;
  // A fixed clock makes the remaining time below exact.
  constexpr DateTime now{638'000'000'000'000'000};
  GlobalBoostManager manager(state, premium, [] { return now; });
  // The permanent no-ads boost keeps the ad tile on.
  EXPECT_EQ(GetBoostTileFigures(manager.CreditsBoost, false, now, false).label, "No-Ads");
  EXPECT_EQ(GetBoostTileFigures(manager.CreditsBoost, false, now, true).label, "VIP");
  // The permanent boost must not light the item tile, which has no boost yet.
  EXPECT_FALSE(GetBoostTileFigures(manager.CreditsBoost, true, now, false).active);

  // Started 60 seconds ago with a length of 660, so 600 seconds remain.
  state.Edit<Tamsel::SaveGame::DB::Towers>().GlobalBoosts().AddBoost(
      GlobalBoostTypes::Boost_x10_Item, now - TimeSpan::FromSeconds(60), TimeSpan::FromSeconds(660));
  // The boost went straight into the saved state, not through the manager, so the manager is told
  // before CreditsBoost is read again.
  manager.SetDirty();
  const BoostTileFigures item = GetBoostTileFigures(manager.CreditsBoost, true, now, false);
  EXPECT_TRUE(item.active);
  EXPECT_EQ(item.remaining, TimeSpan::FromSeconds(600));
}

}  // namespace
}  // namespace varnok::boosts
