// The VIP context in the running tower scene: the VIP boost and the deposits follow the status,
// the days missed in the background are deposited on return, and the end of the period switches
// VIP off.
#include <gtest/gtest.h>

#include <vector>

#include "core/time_manager.h"
#include "flow_fixture.h"
#include "game/vip/context/vip_context.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace varnok::game::testing {
namespace {

using boosts::GlobalBoostTypes;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Statistics;
using Tamsel::SaveGame::DB::Towers;

constexpr TimeSpan day{TicksPerDay};

TEST(VipContext, TheVipBoostAndTheDepositsFollowTheStatus) {
  FlowFixture f;
  const DateTime start = TimeManager::UtcNow() - day - day;
  const DateTime end = TimeManager::UtcNow() + TimeSpan{10 * TicksPerDay};
  f.services.balancing.vip = VipRecord{"vip_pass", 10, {{start, end}}};
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  VipContext* vip = VipContext::Instance();
  ASSERT_NE(vip, nullptr);
  EXPECT_TRUE(vip->GetVipMemberStatus());

  auto& state = f.saveGame->state;
  const auto* boost = state.Get<Towers>().GlobalBoosts().GetBoost(GlobalBoostTypes::Boost_x2_Vip_Ad);
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(boost->EndTime(), end);
  // The permanent no-ads boost and the VIP boost.
  EXPECT_EQ(f.services.globalBoosts.CreditsBoost.BoostFactor(), 4);
  const int32_t deposited = state.Get<Inventory>().currencies.GetDepositAmount("vip_pass");
  EXPECT_GE(deposited, 20);

  // Three days missed while in the background are deposited when the game comes back.
  const DateTime checked = state.Get<Statistics>().vip.GetLastDailyRewardCheck("vip_pass");
  state.Edit<Statistics>().vip.SetLastDailyRewardCheck("vip_pass", checked - day - day - day);
  f.host.Pause();
  f.host.Resume();
  f.host.RunFrames(1);
  EXPECT_EQ(state.Get<Inventory>().currencies.GetDepositAmount("vip_pass"), deposited + 30);

  // The period ends: VIP switches off, its boost goes, and the factor follows in the next frame.
  std::vector<bool> changes;
  vip->VipStatusChanged.Connect([&](bool on) { changes.push_back(on); });
  f.services.balancing.vip.periods[0].end = TimeManager::UtcNow() - TimeSpan::FromSeconds(1);
  f.host.RunFrames(2);
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_EQ(state.Get<Towers>().GlobalBoosts().GetBoost(GlobalBoostTypes::Boost_x2_Vip_Ad), nullptr);
  EXPECT_EQ(f.services.globalBoosts.CreditsBoost.BoostFactor(), 2);
}

}  // namespace
}  // namespace varnok::game::testing
