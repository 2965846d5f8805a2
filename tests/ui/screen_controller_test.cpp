/*
 * Checks how a screen layer runs its pushes and pops: one transition at a time, each waiting for
 * the fade before it, with events and callbacks sent when a transition is done. Most tests push
 * probe screens with a chosen fade, let the host run for a set time and compare the stack, the
 * journal of screen calls and the event log. Screens without a fade finish inside the call, so
 * those tests need no frames. Other tests break a fade on purpose, by destroying its animator, its
 * player or the screen, and expect the queue to go on.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/anim/animation_player.h"
#include "ui/animated_screen.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

using Lines = std::vector<std::string>;

// Records the events in the order they arrive. The listeners hold this object's address, so it
// must stay where it was created; lines is declared before them, so it exists before the first
// event and outlives the listeners.
struct EventLog {
  explicit EventLog(AbstractScreenController& controller)
      : changed(controller.ScreenChanged, [this] { lines.push_back("changed"); }),
        pushed(ScreenControllerEvents::Instance().SceenPushed,
               [this](const std::string& id) { lines.push_back("pushed " + id); }),
        popped(ScreenControllerEvents::Instance().ScreenPopped,
               [this](const std::string& id) { lines.push_back("popped " + id); }) {}
  Lines lines;
  Listening<> changed;
  Listening<const std::string&> pushed;
  Listening<const std::string&> popped;
};

TEST(ScreenController, TwoPushesInOneFrameRunOneAfterTheOther) {
  UiFixture f;
  EventLog events(*f.menu);
  f.menu->PushScreen(f.Probe("A"));
  f.menu->PushScreen(f.Probe("B"));
  EXPECT_EQ(f.StackIds(), Lines{"A"}) << "the second push waits for the first fade";
  EXPECT_TRUE(f.menu->IsProcessing());

  // Halfway through the first fade: A is already on the stack, yet no event has been sent, because
  // events wait for the end of the fade.
  f.host.RunFor(0.3);
  EXPECT_EQ(f.StackIds(), Lines{"A"});
  EXPECT_TRUE(events.lines.empty());

  f.host.RunFor(0.3);  // A has faded in; B is instantiated and fading
  EXPECT_EQ(f.StackIds(), (Lines{"A", "B"}));
  EXPECT_EQ(events.lines, (Lines{"changed", "pushed A"}));
  // A is told to hide before B is initialised. The false means only covered; a popped screen gets
  // OnHide(true).
  EXPECT_EQ(f.journal, (Lines{"A.Init", "A.OnShow(true)", "A.OnHide(false)", "B.Init", "B.OnShow(true)"}));

  f.host.RunFor(0.6);
  EXPECT_EQ(events.lines, (Lines{"changed", "pushed A", "changed", "pushed B"}));
  EXPECT_EQ(f.menu->GetCurrentScreenId(), "B");
  EXPECT_FALSE(f.menu->IsProcessing());
}

TEST(ScreenController, PopDuringAFadeWaitsForIt) {
  UiFixture f;
  EventLog events(*f.menu);
  f.menu->PushScreen(f.Probe("A"));
  int callbacks = 0;
  // Requested while A is still fading in, so it is queued. The callback belongs to the end of the
  // pop, not to its start.
  f.menu->PopScreen("A", [&] { ++callbacks; });
  f.host.RunFor(0.3);
  ASSERT_EQ(f.menu->ScreenCount(), 1);
  EXPECT_FALSE(f.menu->GetCurrentScreen()->IsDisposed()) << "the pop has not started yet";

  f.host.RunFor(0.3);  // fade-in done, fade-out running
  ASSERT_EQ(f.menu->ScreenCount(), 1);
  // A screen is marked disposed as soon as its pop starts, but stays on the stack until the
  // fade-out has ended.
  EXPECT_TRUE(f.menu->GetCurrentScreen()->IsDisposed());
  EXPECT_EQ(callbacks, 0);

  f.host.RunFor(0.6);
  EXPECT_EQ(f.menu->ScreenCount(), 0);
  EXPECT_FALSE(f.menu->GetCurrentScreenId().has_value());
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(events.lines, (Lines{"changed", "pushed A", "changed", "popped A"}));
  EXPECT_EQ(f.journal.back(), "A.OnHide(true)");
  // The object is looked up one frame after the pop has completed, which leaves room for its
  // destruction.
  f.host.RunFrames(1);
  EXPECT_EQ(f.host.GetWorld().FindByName("AObject"), nullptr) << "the popped screen is destroyed";
}

TEST(ScreenController, PopTopScreenOnAnEmptyLayerCallsBackAtOnce) {
  UiFixture f;
  bool called = false;
  // With nothing to pop there is no fade to wait for, so the callback runs before PopTopScreen
  // returns.
  f.menu->PopTopScreen([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_FALSE(f.menu->IsProcessing());
}

TEST(ScreenController, PopBelowTheTopKeepsTheTopCurrentWithoutShowingItAgain) {
  UiFixture f;
  f.menu->PushScreen(f.Probe("A", {.fade = false}));
  f.menu->PushScreen(f.Probe("B", {.fade = false}));
  // Drops the entries of the two pushes. What remains must be A's hide alone: B was on top all
  // along and must not get a second OnShow.
  f.journal.clear();
  f.menu->PopScreen("A");
  EXPECT_EQ(f.StackIds(), Lines{"B"});
  EXPECT_EQ(f.menu->GetCurrentScreenId(), "B");
  EXPECT_EQ(f.journal, Lines{"A.OnHide(true)"});
}

TEST(ScreenController, PopAllScreensPopsTopFirst) {
  UiFixture f;
  // Three fades of 0.1 s run one after another, which fits well within the second that follows.
  for (const char* id : {"A", "B", "C"}) f.menu->PushScreen(f.Probe(id, {.fadeSeconds = 0.1f}));
  f.host.RunFor(1);
  ASSERT_EQ(f.menu->ScreenCount(), 3);
  // Created after the pushes, so the log holds only the pops.
  EventLog events(*f.menu);
  f.menu->PopAllScreens();
  f.host.RunFor(1);
  EXPECT_EQ(events.lines, (Lines{"changed", "popped C", "changed", "popped B", "changed", "popped A"}));
  EXPECT_EQ(f.menu->ScreenCount(), 0);
}

TEST(ScreenController, TheScreenOnTopIsNotPushedAgainAndUnknownPopsComplete) {
  UiFixture f;
  f.menu->PushScreen(f.Probe("A", {.fade = false}));
  f.menu->PushScreen(f.Probe("A", {.fade = false}));
  EXPECT_EQ(f.StackIds(), Lines{"A"});
  bool called = false;
  // An unknown id still runs the callback; a caller that waits for it would otherwise never
  // continue.
  f.menu->PopScreen("Nowhere", [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(f.StackIds(), Lines{"A"});
}

TEST(ScreenController, AnEmptyFadeStateShowsTheScreenWithinThePushCall) {
  UiFixture f;
  EventLog events(*f.menu);
  f.menu->PushScreen(f.Probe("A", {.fade = false}));
  // No frame has run since the push, so both events must have come from inside the call.
  EXPECT_EQ(events.lines, (Lines{"changed", "pushed A"}));
  EXPECT_FALSE(f.menu->IsProcessing());
}

// A fade that can no longer end by itself must not freeze the layer.
TEST(ScreenController, AFadeWhoseAnimatorIsDestroyedMidwayStillCompletes) {
  UiFixture f;
  // The animator sits on a child object so that the test can destroy it and leave the screen
  // itself alive. At 0.5 s of a 5 s fade, B is still waiting.
  f.menu->PushScreen(f.Probe("A", {.fadeSeconds = 5, .animatorOnChild = true}));
  f.menu->PushScreen(f.Probe("B", {.fade = false}));
  f.host.RunFor(0.5);
  ASSERT_EQ(f.StackIds(), Lines{"A"});
  f.host.GetWorld().FindByName("Animated")->Destroy();
  f.host.RunFrames(2);
  EXPECT_EQ(f.StackIds(), (Lines{"A", "B"}));
  EXPECT_FALSE(f.menu->IsProcessing());
}

TEST(ScreenController, AFadeWhoseStateRunsOutWithoutItsEndEventCompletes) {
  UiFixture f;
  // The state lasts 0.2 s and sends no end event, so after 0.4 s the layer can only have finished
  // by noticing that the state ran out.
  f.menu->PushScreen(f.Probe("A", {.fadeSeconds = 0.2f, .endEvent = false}));
  f.host.RunFor(0.4);
  EXPECT_FALSE(f.menu->IsProcessing());
  EXPECT_EQ(f.menu->GetCurrentScreenId(), "A");
}

class ClipScreen final : public IAnimatedScreen {};

// Builds a template whose two fades are clips of 5 s. withPlayer is captured by value because the
// factory runs after this function has returned. Without a player, the screen names its clips but
// has nothing to play them.
ScreenTemplate clipScreen(const std::string& id, bool withPlayer) {
  return {id, id, [withPlayer](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<ClipScreen>();
            screen.fadeInAnim = "In";
            screen.fadeOutAnim = "Out";
            if (withPlayer) {
              auto& player = root.GetWorld().Create("Player", &root).Add<engine::AnimationPlayer>();
              player.AddClip(std::make_shared<engine::AnimationClip>("In", 5.0f));
              player.AddClip(std::make_shared<engine::AnimationClip>("Out", 5.0f));
              screen.animationComp = &player;
            }
            return screen;
          }};
}

TEST(ScreenController, ClipFadesCompleteWithoutAPlayerOrWhenItIsDestroyed) {
  UiFixture f;
  f.menu->PushScreen(clipScreen("NoPlayer", false));
  EXPECT_FALSE(f.menu->IsProcessing()) << "a missing player counts as finished";

  f.menu->PushScreen(clipScreen("WithPlayer", true));
  f.host.RunFor(1);
  auto* screen = dynamic_cast<ClipScreen*>(f.menu->GetCurrentScreen());
  ASSERT_NE(screen, nullptr);
  // Only 1 s of the 5 s clip has passed, so destroying the player really does interrupt a running
  // fade.
  EXPECT_TRUE(screen->IsFading());
  f.host.GetWorld().FindByName("Player")->Destroy();
  f.host.RunFrames(1);
  EXPECT_FALSE(screen->IsFading());
  EXPECT_FALSE(f.menu->IsProcessing());
}

TEST(ScreenController, AScreenDestroyedMidFadeLeavesTheStackAndTheQueueGoesOn) {
  UiFixture f;
  f.menu->PushScreen(f.Probe("A", {.fadeSeconds = 5}));
  f.menu->PushScreen(f.Probe("B", {.fade = false}));
  f.host.RunFor(0.5);
  // Destroys the screen's own object without a pop. The layer has to drop A from the stack itself,
  // or the queued push of B would wait forever.
  f.host.GetWorld().FindByName("AObject")->Destroy();
  f.host.RunFrames(2);
  EXPECT_EQ(f.StackIds(), Lines{"B"});
  EXPECT_FALSE(f.menu->IsProcessing());
}

TEST(ScreenController, AFadeThatNeverEndsIsReportedOnceAfterTheLimit) {
  UiFixture f;
#ifdef NDEBUG
  EXPECT_FALSE(f.menu->slowTransitionWarning.has_value()) << "release builds do not watch";
#else
  EXPECT_EQ(f.menu->slowTransitionWarning, 10.0) << "debug builds watch for 10 s";
#endif
  f.menu->slowTransitionWarning = 10.0;
  // A looping state without an end event neither runs out nor reports its end, so none of the
  // other ways to finish a fade applies.
  f.menu->PushScreen(f.Probe("Stuck", {.endEvent = false, .loop = true}));
  // At 9.5 s the limit of 10 s is not reached; at 14.5 s it is long past, and there must still be
  // just one warning.
  f.host.RunFor(9.5);
  EXPECT_FALSE(f.log.Contains("waited"));
  f.host.RunFor(5);
  EXPECT_EQ(f.log.Count("[WRN] [ScreenController] The push of Stuck on the Menu layer has waited 10 s for its fade."), 1);
}

class TypedScreen final : public AutoInitScreen<ScreenConfig> {};

TEST(ScreenController, DataOfTheWrongTypeFailsThePushButNotTheLayer) {
  UiFixture f;
  const ScreenTemplate typed{"Typed", "Typed", [](engine::GameObject& root) -> IScreen& {
                               return root.Add<TypedScreen>();
                             }};
  // The screen expects ScreenConfig and gets another type. The push is logged as an error and
  // leaves no entry on the stack.
  f.menu->PushScreen(typed, std::make_shared<TypedScreenConfig<int>>());
  EXPECT_EQ(f.menu->ScreenCount(), 0);
  EXPECT_EQ(f.log.Count("[ERR] [ScreenController] Cannot push screen Typed: screen Typed was pushed with data of another type"), 1);
  // The same template with matching data works straight away, so the failed push has neither
  // blocked the queue nor reserved the id.
  f.menu->PushScreen(typed, std::make_shared<ScreenConfig>());
  f.menu->PushScreen(f.Probe("Next", {.fade = false}));
  EXPECT_EQ(f.StackIds(), (Lines{"Typed", "Next"}));
}

TEST(ScreenController, EachLayerHasOneControllerPerScreenSystem) {
  UiFixture f;
  EXPECT_EQ(ScreenController::MenuInstance(), f.menu);
  EXPECT_EQ(ScreenController::GetByType(ScreenType::None), nullptr);
  auto& second = f.host.GetWorld().Create("SecondMenu");
  // A layer is identified by screen system and type together. A second menu in the same system is
  // rejected as it is added, while the service system may have its own menu controller.
  second.Add<ScreenController>(ScreenType::Menu);
  EXPECT_FALSE(second.IsAlive()) << "a second menu controller removes itself";
  EXPECT_EQ(ScreenController::MenuInstance(), f.menu);

  auto& service = f.host.GetWorld().Create("ServiceMenu").Add<ServiceScreenController>(ScreenType::Menu);
  EXPECT_EQ(ScreenController::MenuInstance(ScreenSystem::Service), &service);
  EXPECT_EQ(ScreenController::MenuInstance(), f.menu);

  f.menu->Object().Destroy();
  f.host.RunFrames(1);
  // With the registered controller destroyed, the lookup gives null rather than a stale pointer.
  EXPECT_EQ(ScreenController::MenuInstance(), nullptr);
}

TEST(ScreenEvents, AScreenOpenFor2point5SecondsReportsItsTiming) {
  UiFixture f;
  auto& events = ScreenControllerEvents::Instance();
  std::vector<std::tuple<std::string, std::string, float>> timings;
  Listening<const std::string&, const std::string&, float> timing(
      events.ScreenTiming, [&](const std::string& name, const std::string& id, float duration) {
        timings.emplace_back(name, id, duration);
      });
  f.menu->PushScreen(f.Probe("Shop", {.fade = false}));
  f.host.RunFor(1);
  // Screens still open are listed with their time so far; the ScreenTiming event comes only with
  // the pop.
  const auto open = events.GetAllScreenTimings();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].name, "ShopObject");
  EXPECT_NEAR(open[0].duration, 1.0, 0.05);
  f.host.RunFor(1.5);
  f.menu->PopScreen("Shop");
  ASSERT_EQ(timings.size(), 1u);
  EXPECT_EQ(std::get<0>(timings[0]), "ShopObject");
  // The id has the form of a random (version 4) UUID: the third group must start with 4.
  EXPECT_TRUE(std::regex_match(std::get<1>(timings[0]),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << std::get<1>(timings[0]);
  // 1 s before the first check plus 1.5 s after it gives 2.5 s, with 0.05 s allowed for frame
  // steps.
  EXPECT_NEAR(std::get<2>(timings[0]), 2.5, 0.05);
  EXPECT_TRUE(events.GetAllScreenTimings().empty());
  // The lookup from screen id to object name remains after the screen has been popped and its
  // timing removed.
  EXPECT_EQ(events.ScreenIdLookup().at("Shop"), "ShopObject");
}

TEST(ScreenEvents, TheTwoScreenSystemsReportSeparately) {
  UiFixture f;
  auto& service = f.host.GetWorld().Create("ServiceMenu").Add<ServiceScreenController>(ScreenType::Menu);
  // One list per system. Both controllers serve the menu layer, so a shared event source would put
  // each push in both lists.
  Lines game, services;
  Listening<const std::string&> gamePushes(ScreenControllerEvents::Instance(ScreenSystem::Game).SceenPushed,
                                           [&](const std::string& id) { game.push_back(id); });
  Listening<const std::string&> servicePushes(
      ScreenControllerEvents::Instance(ScreenSystem::Service).SceenPushed,
      [&](const std::string& id) { services.push_back(id); });
  f.menu->PushScreen(f.Probe("GameScreen", {.fade = false}));
  service.PushScreen(f.Probe("Notice", {.fade = false}));
  EXPECT_EQ(game, Lines{"GameScreen"});
  EXPECT_EQ(services, Lines{"Notice"});
}

}  // namespace
}  // namespace varnok::ui::testing
