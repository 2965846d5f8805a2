/*
 * Pushes and pops screens by id on a GameMenuLayer and checks the current id, the callback's
 * answers and the captured log. UiFixture supplies the scene and its menu, RegisterBootPrompts
 * makes the prompt ids known to the layer, and the host has to run before answers and closings
 * take effect. The last test turns to conditional sub-views, which the helper shows or hides as a
 * list.
 */
#include <gtest/gtest.h>

#include "statemachine/generic_condition.h"
#include "ui/conditional_sub_ui.h"
#include "ui/game_menu_layer.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

TEST(GameMenuLayer, PromptsAnswerThemselvesWithoutAPlayer) {
  UiFixture f;
  GameMenuLayer layer({.answerByItself = true});
  RegisterBootPrompts(layer);
  std::vector<ScreenResult> results;
  layer.PushScreen("DatabaseErrorScreen", [&](const ScreenResult& result) {
    results.push_back(result);
    // The answer does not close the screen; popping it, here from inside the callback, does. The
    // next test leaves the pop out and still finds the screen current after its tap.
    layer.PopScreen("DatabaseErrorScreen");
  });
  EXPECT_EQ(layer.GetCurrentScreenId(), "DatabaseErrorScreen");
  EXPECT_TRUE(results.empty()) << "the answer comes once the screen has faded in";
  f.host.RunFor(1);
  EXPECT_EQ(results, std::vector<ScreenResult>{ScreenResult::Yes()});
  EXPECT_EQ(layer.GetCurrentScreenId(), "");
  EXPECT_EQ(f.log.Count("[INF] [GameMenuLayer] Pushed screen DatabaseErrorScreen"), 1);
}

TEST(GameMenuLayer, APlayerAnswersByTappingAndUnknownScreensAreRefused) {
  UiFixture f;
  GameMenuLayer layer({.answerByItself = false});
  RegisterBootPrompts(layer);
  std::vector<ScreenResult> results;
  layer.PushScreen("DatabaseErrorScreen", [&](const ScreenResult& result) { results.push_back(result); });
  f.host.RunFor(1);
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(f.ui.QueueTap("DatabaseRetry"));
  f.host.RunFrames(1);
  EXPECT_EQ(results, std::vector<ScreenResult>{ScreenResult::Yes()});

  layer.PushScreen("NoSuchScreen", nullptr);
  EXPECT_EQ(f.log.Count("[ERR] [GameMenuLayer] Unknown screen: NoSuchScreen"), 1);
  EXPECT_EQ(layer.GetCurrentScreenId(), "DatabaseErrorScreen");
}

TEST(GameMenuLayer, TheAnsweredScreenIsPoppedEvenWhenAnotherIsOnTop) {
  UiFixture f;
  GameMenuLayer layer({.answerByItself = false});
  RegisterBootPrompts(layer);
  layer.PushScreen("DatabaseErrorScreen", nullptr);
  layer.PushScreen("NoConnectionScreen", nullptr);
  f.host.RunFor(1);
  ASSERT_EQ(f.menu->ScreenCount(), 2);
  // Takes out the lower of the two screens. A pop that ignored the id and removed the top would
  // leave DatabaseErrorScreen as the current one.
  layer.PopScreen("DatabaseErrorScreen");
  f.host.RunFor(1);
  ASSERT_EQ(f.menu->ScreenCount(), 1);
  EXPECT_EQ(layer.GetCurrentScreenId(), "NoConnectionScreen");
  layer.PopScreen("DatabaseErrorScreen");
  f.host.RunFor(1);
  EXPECT_EQ(layer.GetCurrentScreenId(), "NoConnectionScreen") << "a screen that is not there: nothing";
}

TEST(GameMenuLayer, WithoutAMenuLayerInTheSceneNothingIsShown) {
  varnok::testing::LogCapture log;
  engine::HeadlessHost host;
  GameMenuLayer layer({});
  RegisterBootPrompts(layer);
  bool closed = false;
  layer.PushScreen("NoConnectionScreen", [&](const ScreenResult&) { closed = true; });
  EXPECT_EQ(layer.GetCurrentScreenId(), "");
  // A caller gets no answer for a screen that could not be shown.
  EXPECT_FALSE(closed);
  EXPECT_EQ(log.Count("No menu layer in this scene for screen NoConnectionScreen"), 1);
}

class RecordingSubUI final : public ConditionalSubUI {
 public:
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
  int shows = 0;
  int hides = 0;
};

TEST(ConditionalSubUI, OnlySubViewsWhoseConditionsHoldAreShown) {
  UiFixture f;
  // No conditions are added to this one, and an empty list counts as holding.
  auto& always = f.host.GetWorld().Create("Always").Add<RecordingSubUI>();
  auto& never = f.host.GetWorld().Create("Never").Add<RecordingSubUI>();
  // A blob that does not decode never holds.
  never.conditions.Add(com::varnokgames::statemachine::conditions::GenericCondition("bm90IGEgYmxvYg==", {}));
  const ConditionalSubUIList list{&always, &never};
  ConditionalSubUIHelper::HandleOnShow(list);
  EXPECT_TRUE(always.Object().ActiveSelf());
  EXPECT_FALSE(never.Object().ActiveSelf());
  EXPECT_EQ(always.shows, 1);
  EXPECT_EQ(never.shows, 0);
  ConditionalSubUIHelper::HandleOnHide(list);
  EXPECT_EQ(always.hides, 1);
  // Hiding goes to the whole list, so OnHide also reaches the sub-view that was never shown: 0
  // shows but 1 hide.
  EXPECT_EQ(never.hides, 1);
  EXPECT_FALSE(never.Object().ActiveSelf());
}

}  // namespace
}  // namespace varnok::ui::testing
