// The "not saved" notice over the tower while the save game's writes fail.
#include <gtest/gtest.h>

#include "flow/save_notice.h"
#include "flow_fixture.h"
#include "ui/screen_controller.h"

namespace varnok::game::testing {
namespace {

TEST(SaveNotice, ShowsWhileWritesFailAndGoesWhenTheyWorkAgain) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  // The two fallbacks differ on purpose: a missing effects layer must not read as an empty one, or
  // the checks for no notice would pass without a layer.
  const auto effectsScreen = [] {
    auto* effects = ui::ScreenController::UiFxInstance();
    return effects != nullptr ? effects->GetCurrentScreenId().value_or("") : "no effects layer";
  };
  f.host.RunFrames(3);
  EXPECT_EQ(effectsScreen(), "");

  f.saveGame->saveFailing = true;
  f.host.RunFrames(3);
  EXPECT_EQ(effectsScreen(), SaveNotice::ScreenId);
  // Counted again at the end of the test, where it must still be 1: the notice is shown once per
  // failure period and not once per frame.
  EXPECT_EQ(f.log.Count("[WRN] [SaveNotice] Showing the not-saved notice."), 1);
  f.host.RunFor(5);
  EXPECT_EQ(effectsScreen(), SaveNotice::ScreenId) << "it stays while the writes fail";
  EXPECT_NE(f.services.menu->GetCurrentScreenId(), SaveNotice::ScreenId)
      << "the menu layer stays the player's";

  f.saveGame->saveFailing = false;
  ASSERT_TRUE(f.host.RunUntil([&] { return effectsScreen().empty(); }, 5));
  EXPECT_EQ(f.log.Count("[WRN] [SaveNotice] Showing the not-saved notice."), 1);
}

}  // namespace
}  // namespace varnok::game::testing
