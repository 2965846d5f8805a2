/*
 * Exercises buttons, toggles, highlightable elements and the object pool on a headless engine,
 * through taps found by interface id, raw pointer input and direct calls. WidgetFixture keeps two
 * records, reports from the registry-wide signal and clicks from the buttons' own signal, and
 * comparing them shows where a tap was stopped. UIManager and Haptics are shared by the whole
 * process, so the listeners on the registry and the test motor are taken off again when a test
 * ends. Input waits in a queue until a frame runs, so the helpers that tap or hold run frames
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "ui/haptics.h"
#include "ui/highlightable_ui.h"
#include "ui/pooled_object_manager.h"
#include "ui/screen_kit.h"
#include "ui/simple_button.h"
#include "ui/toggles.h"
#include "ui/ui_manager.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

// A canvas with widgets on it and a record of the registry's button-clicked reports.
struct WidgetFixture : UiFixture {
  WidgetFixture()
      : canvas(host.GetWorld().Create("Widgets")),
        reported(UIManager::Instance().ButtonClicked, [this](const std::string& id) { reports.push_back(id); }) {
    canvas.Add<engine::Canvas>().sortOrder = 50;
  }

  // The id doubles as the label. Buttons are 60 high, so those the tests place 100 units apart do
  // not overlap. The listener reads the id at the moment of the click, so a later change of id
  // would show in the record.
  StatefulButton& Button(const std::string& id, engine::Vec2 position = {0, 0}) {
    auto& button = kit::AddButton(canvas, id, id, position, {200, 60});
    button.Clicked.Connect([this](StatefulButton& b) { clicks.push_back(b.InterfaceId()); });
    return button;
  }

  // Presses at the widget's centre and keeps it pressed for `seconds`.
  void Hold(const std::string& id, double seconds) {
    const auto rect = ui.ScreenRectOf(id);
    // A failed ASSERT leaves only this helper, not the test that called it; the guard is here
    // because the centre below is worked out from the rect.
    ASSERT_TRUE(rect.has_value()) << id;
    const engine::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, centre});
    host.RunFor(seconds);
    host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, centre});
    host.RunFrames(1);
  }

  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id;
    host.RunFrames(1);
  }

  engine::GameObject& canvas;
  std::vector<std::string> reports;
  std::vector<std::string> clicks;
  // Declared last on purpose of order: members are destroyed in reverse, so the listener is
  // disconnected before the reports it writes to are gone.
  Listening<const std::string&> reported;
};

// A disabled button drops the click but still sends the report, so the report must not depend on
// the enabled state. After SetState(true) the same tap gives a click as well.
TEST(StatefulButton, IgnoresTapsWhileDisabledButStillReportsThem) {
  WidgetFixture f;
  auto& button = f.Button("Upgrade");
  f.host.RunFrames(1);
  button.SetState(false);
  f.Tap("Upgrade");
  EXPECT_EQ(f.reports, std::vector<std::string>{"Upgrade"}) << "a tutorial waiting for the tap sees it";
  EXPECT_TRUE(f.clicks.empty());
  EXPECT_EQ(button.CurrentLook(), button.disabledImage);

  button.SetState(true);
  f.Tap("Upgrade");
  EXPECT_EQ(f.clicks, std::vector<std::string>{"Upgrade"});
  EXPECT_EQ(button.CurrentLook(), button.enabledImage);
}

// The check delegate stands before both signals: a refused tap shows up neither in reports nor in
// clicks, unlike a tap on a disabled button. With ignoreTutorial the delegate has no say, so the
// free button leaves one entry in each record.
TEST(StatefulButton, TheTutorialCheckGatesTapsUnlessTheButtonIgnoresIt) {
  WidgetFixture f;
  auto& gated = f.Button("Gated", {0, -100});
  auto& free = f.Button("Free", {0, 100});
  free.ignoreTutorial = true;
  const ButtonCheckDelegate blockAll = [](IButton&) { return false; };
  gated.SetCheckDelegate(blockAll);
  free.SetCheckDelegate(blockAll);
  f.host.RunFrames(1);
  f.Tap("Gated");
  f.Tap("Free");
  // An injected click is held to the same check as a real tap, so it adds nothing either.
  gated.InjectClick();
  EXPECT_EQ(f.reports, std::vector<std::string>{"Free"});
  EXPECT_EQ(f.clicks, std::vector<std::string>{"Free"});
}

TEST(StatefulButton, TapAndHoldRepeatsAfterTheInitialDelayThenEveryHoldDelay) {
  WidgetFixture f;
  auto& button = f.Button("Repeat");
  button.enableTapAndHold = true;
  button.initialTapDelay = 0.5f;
  button.holdDelay = 0.1f;
  f.host.RunFrames(1);
  const auto rect = f.ui.ScreenRectOf("Repeat");
  const engine::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, centre});
  f.host.RunFor(0.45);
  EXPECT_TRUE(f.clicks.empty());
  f.host.RunFor(0.1);
  EXPECT_EQ(f.clicks.size(), 1u) << "the first repeat at about 0.5 s";
  f.host.RunFor(0.45);
  // Repeats at about 0.5, 0.6, ... 1.0 s.
  EXPECT_GE(f.clicks.size(), 5u);
  // The button has been held for 0.45 + 0.1 + 0.45 = 1.0 s. The repeats at 0.5 to 0.9 s make 5;
  // the one due at 1.0 s makes 6 if it falls inside the last frame.
  EXPECT_LE(f.clicks.size(), 6u);
  const size_t repeats = f.clicks.size();
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, centre});
  f.host.RunFrames(1);
  EXPECT_EQ(f.clicks.size(), repeats + 1) << "the release is an ordinary click";
  EXPECT_EQ(button.TapHoldState(), TapAndHoldState::None);

  f.clicks.clear();
  // 0.3 s is shorter than the initial delay of 0.5 s, so no repeat fires and the one click comes
  // from the release.
  f.Hold("Repeat", 0.3);
  EXPECT_EQ(f.clicks.size(), 1u) << "a short press is a single tap";
}

TEST(StatefulButton, PressedFeedbackMovesTheContentAndVibrates) {
  WidgetFixture f;
  struct CountingMotor final : engine::Vibration {
    void Vibrate() override { ++count; }
    int count = 0;
  } motor;
  Haptics::Configure(&motor, true);
  auto& button = f.Button("Press");
  button.enableVibration = true;
  f.host.RunFrames(1);
  const auto rect = f.ui.ScreenRectOf("Press");
  const engine::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, centre});
  f.host.RunFrames(2);
  EXPECT_TRUE(button.PressedState());
  EXPECT_EQ(button.contentTransform->AnchoredPosition(), button.contentOffset);
  EXPECT_EQ(button.CurrentLook(), button.enabledPressedImage);
  // Two frames have run with the button held, yet the motor runs once for each press, not once for
  // each frame.
  EXPECT_EQ(motor.count, 1);
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, centre});
  f.host.RunFrames(1);
  EXPECT_FALSE(button.PressedState());
  EXPECT_EQ(button.contentTransform->AnchoredPosition(), engine::Vec2{});
  // Haptics outlives the test while the motor is a local, so it is unhooked before the motor goes
  // out of scope.
  Haptics::Configure(nullptr, false);
}

// Locking trades the normal look for the pressed one and unlocking trades them back. A second lock
// must therefore do nothing, since a second trade would show the normal look on a locked button.
TEST(StatefulButton, LockedLooksSwapOnceAndImagesSetWhileLockedSurviveTheUnlock) {
  WidgetFixture f;
  auto& button = f.Button("Tab");
  const ButtonLook normal = button.enabledImage;
  const ButtonLook pressed = button.enabledPressedImage;
  button.LockPressedState(true);
  button.LockPressedState(true);
  EXPECT_EQ(button.CurrentLook(), pressed) << "locked shows the pressed look";
  button.LockPressedState(false);
  EXPECT_EQ(button.CurrentLook(), normal) << "two locks swapped once";

  const ButtonLook gold{"star", {255, 215, 0, 255}};
  const ButtonLook goldPressed{"star", {180, 150, 0, 255}};
  button.LockPressedState(true);
  // The arguments are still normal first, pressed second, although the button is locked. If they
  // were stored without regard to the lock, the unlock would trade them and leave goldPressed as
  // the normal look.
  button.SetImages(gold, goldPressed);
  EXPECT_EQ(button.CurrentLook(), goldPressed);
  button.LockPressedState(false);
  EXPECT_EQ(button.CurrentLook(), gold) << "the unlock must not invert the new looks";
  f.host.RunFrames(1);
  EXPECT_EQ(button.canvasRenderer->sprite, "star");
  EXPECT_EQ(button.canvasRenderer->color, gold.color);
}

TEST(StatefulButton, SetButtonIdRegistersUnderPrefixAndIdOnce) {
  WidgetFixture f;
  int registrations = 0;
  Listening<IHighlightableUI&> registered(UIManager::Instance().UIRegistered,
                                          [&](IHighlightableUI&) { ++registrations; });
  auto& object = f.host.GetWorld().Create("Floor", &f.canvas);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {}, {100, 40});
  auto& button = object.Add<StatefulButton>("FloorUpgrade_");
  EXPECT_TRUE(UIManager::Instance().IsRegistered("FloorUpgrade_"));
  button.SetButtonId("3");
  button.SetButtonId("3");
  EXPECT_EQ(button.InterfaceId(), "FloorUpgrade_3");
  // The listener was connected before the button was built, so it counts the first registration
  // under the bare prefix and the one for "FloorUpgrade_3". Setting "3" again adds none.
  EXPECT_EQ(registrations, 2);
  EXPECT_FALSE(UIManager::Instance().IsRegistered("FloorUpgrade_"));
  EXPECT_EQ(UIManager::Instance().GetButtons("FloorUpgrade_3"), std::vector<IButton*>{&button});
  EXPECT_EQ(f.ui.FindWidget("FloorUpgrade_3"), &object) << "scripts find it by the new id";
  object.Destroy();
  f.host.RunFrames(1);
  EXPECT_FALSE(UIManager::Instance().IsRegistered("FloorUpgrade_3"));
}

TEST(StatefulButton, HidingCullsItAndHighlightMarkersComeFromThePool) {
  WidgetFixture f;
  auto& pools = f.host.GetWorld().Create("Pools").Add<PooledObjectManager>();
  auto& button = f.Button("Shop");
  button.highlightTemplate = engine::PoolTemplate{"Highlight", "Highlight", [](engine::GameObject& root) {
                                                    root.Add<EmptyPoolable>();
                                                  }};
  f.host.RunFrames(1);
  button.HideUI();
  EXPECT_FALSE(button.IsVisible());
  // The hidden button is still found by its id, as the helper's ASSERT requires; the tap is lost
  // on delivery, not when it is queued.
  f.Tap("Shop");
  EXPECT_TRUE(f.clicks.empty()) << "a hidden button takes no taps";
  button.ShowUI();
  EXPECT_TRUE(button.IsVisible());

  engine::Vec2 position;
  EXPECT_TRUE(UIManager::Instance().GetPosition("Shop", position));
  // The button sits at the centre of the 540 x 960 surface: 540 / 2 = 270 and 960 / 2 = 480.
  EXPECT_EQ(position, (engine::Vec2{270, 480}));

  button.EnableHighlight();
  button.EnableHighlight();
  ASSERT_TRUE(button.IsHighlighted());
  button.DisableHighlight();
  button.EnableHighlight();
  button.DisableHighlight();
  // The count includes the released marker, as the highlight is off by now. Enabling twice in a
  // row took one marker, and enabling again after the release took the same one back.
  EXPECT_EQ(f.host.GetWorld().FindComponents<EmptyPoolable>().size(), 1u) << "one marker, reused";
  pools.Clear();
}

TEST(SimpleButton, RaisesClickedForAllowedTapsOnly) {
  WidgetFixture f;
  auto& object = f.host.GetWorld().Create("Catcher", &f.canvas);
  object.Add<engine::UiRect>().SetStretch();
  object.Add<engine::Image>(engine::Color{0, 0, 0, 0});
  auto& button = object.Add<SimpleButton>("Catcher");
  int clicks = 0;
  button.Clicked.Connect([&](SimpleButton&) { ++clicks; });
  f.host.RunFrames(1);
  f.Tap("Catcher");
  // Set between two equal taps, so the first passes and the second is refused. The refused tap
  // must be missing from the registry's reports as well as from the button's own signal.
  button.SetCheckDelegate([](IButton&) { return false; });
  f.Tap("Catcher");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.reports, std::vector<std::string>{"Catcher"});
}

TEST(ToggleGroup, SelectsTheClickedButtonAndClampsTheIndex) {
  WidgetFixture f;
  auto& group = f.canvas.Add<ToggleGroup>();
  group.buttons = {&f.Button("T0", {0, -100}), &f.Button("T1", {0, 0}), &f.Button("T2", {0, 100})};
  int changes = 0;
  group.Changed.Connect([&] { ++changes; });
  f.host.RunFrames(1);
  group.OnShow();
  EXPECT_EQ(group.SelectedButton(), 0);
  EXPECT_TRUE(group.buttons[0]->IsPressedStateLocked());

  // The last index is 2, so 10 is clamped to 2. Selecting from code moves the lock to the new
  // button but does not raise Changed; the tap on "T1" below does.
  group.SelectButtonIdx(10);
  EXPECT_EQ(group.SelectedButton(), 2);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(group.buttons[0]->IsPressedStateLocked());
  EXPECT_TRUE(group.buttons[2]->IsPressedStateLocked());

  f.Tap("T1");
  EXPECT_EQ(group.SelectedButton(), 1);
  EXPECT_EQ(changes, 1);
  group.OnHide();
  f.Tap("T0");
  EXPECT_EQ(group.SelectedButton(), 1) << "not listening after OnHide";
}

TEST(ToggleButton, FlipsOnClickButNotWhileItsButtonIsDisabled) {
  WidgetFixture f;
  auto& button = f.Button("Music");
  auto& toggle = f.canvas.Add<ToggleButton>();
  auto& on = f.host.GetWorld().Create("On", &f.canvas);
  auto& off = f.host.GetWorld().Create("Off", &f.canvas);
  toggle.button = &button;
  toggle.OnContent = &on;
  toggle.OffContent = &off;
  std::vector<bool> toggled;
  toggle.Toggeled.Connect([&](bool s) { toggled.push_back(s); });
  f.host.RunFrames(1);
  EXPECT_TRUE(toggle.State());
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  f.Tap("Music");
  // The signal carries the new state, so going from on to off gives false.
  EXPECT_EQ(toggled, std::vector<bool>{false});
  EXPECT_TRUE(off.ActiveSelf());
  button.SetState(false);
  f.Tap("Music");
  EXPECT_EQ(toggled.size(), 1u);
}

TEST(SliderToggleButton, ATapOrTheStartOfADragToggles) {
  WidgetFixture f;
  auto& object = f.host.GetWorld().Create("Slider", &f.canvas);
  object.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {}, {200, 80});
  object.Add<engine::Image>(kit::Muted);
  auto& slider = object.Add<SliderToggleButton>();
  std::vector<bool> toggled;
  slider.Toggeled.Connect([&](bool s) { toggled.push_back(s); });
  f.host.RunFrames(1);
  // The slider is 200 x 80 around (270, 480), so it spans x from 170 to 370 and the points used
  // here all lie on it.
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, {270, 480}});
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, {270, 480}});
  f.host.RunFrames(1);
  EXPECT_EQ(toggled, std::vector<bool>{true});
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, {230, 480}});
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerMove, {260, 480}});
  // The second move belongs to the same drag. If every move toggled, the slider would flip back
  // here, and the release would flip it once more.
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerMove, {300, 480}});
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, {300, 480}});
  f.host.RunFrames(1);
  EXPECT_EQ(toggled, (std::vector<bool>{true, false})) << "one toggle per drag, none on its release";
  slider.SetTutorialCheckDelegate([](IButton&) { return false; });
  // The slider was given no interface id, so the tap finds it by its object path.
  f.Tap("Widgets/Slider");
  EXPECT_EQ(toggled.size(), 2u);
}

TEST(HighlightableUI, HidesItsContainerAndRegistersWhileItLives) {
  WidgetFixture f;
  auto& object = f.host.GetWorld().Create("Badge", &f.canvas);
  auto& container = f.host.GetWorld().Create("Content", &object);
  auto& element = object.Add<HighlightableUI>("Badge");
  element.container = &container;
  EXPECT_TRUE(UIManager::Instance().IsVisible("Badge"));
  element.HideUI();
  EXPECT_FALSE(container.ActiveSelf());
  // Starts away from zero so that the check below can tell a cleared output from an untouched one:
  // for a hidden element the call returns false and sets the position to zero.
  engine::Vec2 position{1, 1};
  EXPECT_FALSE(UIManager::Instance().GetPosition("Badge", position));
  EXPECT_EQ(position, engine::Vec2{});
  // The element registered itself when it was added, so this is the second time. It is logged as
  // an error and the registry keeps one entry.
  UIManager::Instance().RegisterUI(element);
  EXPECT_EQ(f.log.Count("[ERR] [UIManager] Trying to add UI Object twice: Badge"), 1);
  EXPECT_EQ(UIManager::Instance().GetUIObjects("Badge").size(), 1u);
  object.Destroy();
  f.host.RunFrames(1);
  EXPECT_FALSE(UIManager::Instance().IsRegistered("Badge"));
}

TEST(PooledObjectManager, ReusesTheLastReleasedInstanceAndRefusesStrangers) {
  WidgetFixture f;
  struct Counted final : engine::Component, engine::IPoolable {
    void OnPooledInit() override { ++inits; }
    int inits = 0;
  };
  auto& pools = f.host.GetWorld().Create("Pools").Add<PooledObjectManager>();
  const engine::PoolTemplate marker{"Marker", "Marker", [](engine::GameObject& root) { root.Add<Counted>(); }};
  auto& first = pools.GetObject(marker);
  auto& second = pools.GetObject(marker, {10, 20});
  EXPECT_NE(&first, &second);
  pools.ReleaseObject(first);
  pools.ReleaseObject(second);
  EXPECT_FALSE(second.ActiveSelf());
  // The most recently released instance is handed out first, and that is the second one. Its
  // component stays on the object between uses, so inits is 2: one for each time it was taken.
  auto* again = pools.GetTypedObject<Counted>(marker);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(&again->Object(), &second);
  EXPECT_EQ(again->inits, 2);

  auto& stranger = f.host.GetWorld().Create("Stranger");
  pools.ReleaseObject(stranger);
  EXPECT_EQ(f.log.Count("Object has no pool: Stranger"), 1);
  EXPECT_TRUE(stranger.ActiveSelf());

  auto& duplicate = f.host.GetWorld().Create("Pools2");
  // The extra manager destroys its object while being added, without waiting for a frame, so the
  // reference Add returns is not kept.
  duplicate.Add<PooledObjectManager>();
  EXPECT_FALSE(duplicate.IsAlive()) << "one manager per scene";
  EXPECT_EQ(PooledObjectManager::Instance(), &pools);
}

}  // namespace
}  // namespace varnok::ui::testing
