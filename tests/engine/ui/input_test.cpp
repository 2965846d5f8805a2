/*
 * Queues pointer and key events, runs frames and compares what the probes on the widgets recorded.
 * A press is hit-tested to the topmost widget and climbs from there to a target; later moves and
 * the release belong to that press wherever the pointer is. Masks, alpha groups, disabled
 * components and inactive objects change which widget is found. The last tests cover widget
 * lookup, the current UI system and the button's click signal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "ui_fixture.h"

namespace varnok::engine {
namespace {

using Events = std::vector<std::string>;
using testing::Probe;
using testing::UiFixture;

TEST(PointerInput, TapIsAPressAndReleaseOnTheSameTargetWithoutDrag) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& a = f.MakeWidget(canvas, "A", {0, 0, 100, 100});
  a.Add<Probe>(&events, "a");
  GameObject& b = f.MakeWidget(canvas, "B", {200, 0, 100, 100});
  b.Add<Probe>(&events, "b");
  f.host.RunFrames(1);

  f.Tap({50, 50});
  EXPECT_EQ(events, (Events{"a.down", "a.up", "a.tap"}));

  // Movement up to the drag threshold (10 pixels) is still a tap.
  events.clear();
  // The first drag moves by (8, 5), about 9.4 pixels, and the second by exactly 10. Both stay
  // taps, so a drag begins strictly above the threshold.
  f.Drag({50, 50}, {58, 55}, 2);
  f.Drag({50, 50}, {50, 60}, 1);
  EXPECT_EQ(events, (Events{"a.down", "a.up", "a.tap", "a.down", "a.up", "a.tap"}));

  // Beyond it the press is a drag: the release is delivered, the tap is not.
  events.clear();
  // Ends 12 pixels away. This probe takes no drags, so no drag events appear either; the press
  // merely loses its tap.
  f.Drag({50, 50}, {50, 62}, 2);
  EXPECT_EQ(events, (Events{"a.down", "a.up"}));

  // Released over another target: only the pressed one hears the release.
  events.clear();
  // The release lands on B, 200 pixels away. B records neither an up nor a tap, because the
  // release follows the pressed target and not the position.
  f.Input(InputEvent::Type::PointerDown, {50, 50});
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerUp, {250, 50});
  f.host.RunFrames(1);
  EXPECT_EQ(events, (Events{"a.down", "a.up"}));

  // The drag threshold is the engine's.
  events.clear();
  // A move of 25 pixels would be a drag at the default of 10 but stays a tap at 30.
  f.engine().SetDragThreshold(30);
  f.Drag({50, 50}, {50, 75}, 2);
  EXPECT_EQ(events, (Events{"a.down", "a.up", "a.tap"}));
}

TEST(PointerInput, HeldLastsFromPressToReleaseOrDrag) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  auto& probe = f.MakeWidget(canvas, "A", {0, 0, 100, 100}).Add<Probe>(&events, "a");
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerDown, {50, 50});
  f.host.RunFrames(1);
  EXPECT_TRUE(probe.IsHeld());
  // Moves 40 pixels. The hold ends here although the pointer is still down and inside the widget,
  // and although the probe takes no drags.
  f.Input(InputEvent::Type::PointerMove, {50, 90});
  f.host.RunFrames(1);
  EXPECT_FALSE(probe.IsHeld()) << "a drag is no longer a press";
  f.Input(InputEvent::Type::PointerUp, {50, 90});
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerDown, {50, 50});
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerUp, {50, 50});
  f.host.RunFrames(1);
  EXPECT_FALSE(probe.IsHeld());
}

TEST(PointerInput, DragGoesToTheNearestTargetThatTakesDragsAndTheButtonBelowGetsNoTap) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& list = f.MakeWidget(canvas, "List", {0, 0, 200, 200});
  // The last argument makes this probe accept drags; the row's probe leaves it out and so is
  // passed over when a drag looks for its target.
  auto& dragger = list.Add<Probe>(&events, "list", true);
  GameObject& row = f.MakeWidget(list, "Row", {0, 0, 200, 50});
  row.Add<Probe>(&events, "row");
  f.host.RunFrames(1);

  // Three steps of 20 pixels. The first one already passes the threshold, so it both begins the
  // drag and delivers its own delta, which gives three drag events and a sum of 60. The row was
  // pressed and therefore still gets its up, before the list's end.
  f.Drag({100, 25}, {100, 85}, 3);
  EXPECT_EQ(events, (Events{"row.down", "list.begin", "list.drag", "list.drag", "list.drag", "row.up",
                            "list.end"}));
  EXPECT_EQ(dragger.dragged, (Vec2{0, 60})) << "the drag deltas add up to the whole movement";
}

TEST(HitTest, TopmostWidgetAcrossCanvasesInSortOrder) {
  UiFixture f;
  Events events;
  // Created first but sorted above.
  GameObject& top = f.MakeCanvas("Top", 5);
  GameObject& bottom = f.MakeCanvas("Bottom", 0);
  GameObject& under = f.MakeWidget(bottom, "Under", {0, 0, 400, 800});
  under.Add<Probe>(&events, "under");
  GameObject& over = f.MakeWidget(top, "Over", {0, 0, 100, 100});
  over.Add<Image>();
  GameObject& overChild = f.MakeWidget(over, "Icon", {0, 0, 50, 50});
  overChild.Add<Image>();
  over.Add<Probe>(&events, "over");
  GameObject& sibling = f.MakeWidget(bottom, "Later", {300, 0, 100, 100});
  sibling.Add<Probe>(&events, "later");
  f.host.RunFrames(1);

  // Outside the 50 by 50 icon but inside Over. Under covers this point too and loses because its
  // canvas sorts lower.
  EXPECT_EQ(f.ui.HitTest({75, 75}), &over);
  EXPECT_EQ(f.ui.HitTest({25, 25}), &overChild) << "a child lies above its parent";
  EXPECT_EQ(f.ui.HitTest({350, 50}), &sibling) << "a later sibling lies above an earlier one";
  EXPECT_EQ(f.ui.HitTest({200, 400}), &under);

  // A tap on the child reaches the nearest target above it.
  f.Tap({25, 25});
  EXPECT_EQ(events, (Events{"over.down", "over.up", "over.tap"}));

  // Now below Bottom's 0, so Under covers both Over and its icon.
  top.Get<Canvas>()->sortOrder = -1;
  f.host.RunFrames(1);
  EXPECT_EQ(f.ui.HitTest({25, 25}), &under);

  // With Under inactive the icon is reachable again, and (200, 400) lies on no widget at all,
  // which gives null.
  under.SetActive(false);
  f.host.RunFrames(1);
  EXPECT_EQ(f.ui.HitTest({25, 25}), &overChild);
  EXPECT_EQ(f.ui.HitTest({200, 400}), nullptr);
}

TEST(HitTest, AlphaGroupsAndMasksShapeWhatCatchesThePointer) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& below = f.MakeWidget(canvas, "Below", {0, 0, 400, 800});
  below.Add<Probe>(&events, "below");
  GameObject& panel = f.MakeWidget(canvas, "Panel", {0, 0, 200, 200});
  // With the group's default settings the button below it reacts as usual, as the first tap shows.
  auto& group = panel.Add<AlphaGroup>();
  GameObject& button = f.MakeWidget(panel, "Button", {0, 0, 100, 100});
  button.Add<Probe>(&events, "button");
  GameObject& masked = f.MakeWidget(canvas, "Masked", {0, 300, 100, 100});
  masked.Add<Mask>();
  GameObject& overflow = f.MakeWidget(masked, "Overflow", {0, 0, 300, 100});
  overflow.Add<Probe>(&events, "overflow");
  f.host.RunFrames(1);

  f.Tap({50, 50});
  f.Tap({50, 350});
  f.Tap({250, 350});  // outside the mask: the overflowing child is clipped away
  EXPECT_EQ(events, (Events{"button.down", "button.up", "button.tap", "overflow.down", "overflow.up",
                            "overflow.tap", "below.down", "below.up", "below.tap"}));

  // Not interactable: the panel still catches the pointer, but nothing in it reacts.
  events.clear();
  // Set without running a frame in between; the tap sees the new value. Below also covers this
  // point and records nothing, so the press is swallowed rather than passed on.
  group.interactable = false;
  f.Tap({50, 50});
  EXPECT_EQ(events, Events{});

  // Not blocking: the pointer passes through to what lies below.
  group.blocksRaycasts = false;
  // The group is still not interactable here, so letting the pointer through is the work of
  // blocksRaycasts alone.
  f.Tap({50, 50});
  EXPECT_EQ(events, (Events{"below.down", "below.up", "below.tap"}));

  events.clear();
  group.blocksRaycasts = true;
  group.interactable = true;
  // The flag is now on the target itself. The search ends at it with no event, and the press does
  // not fall through to Below.
  button.Get<Probe>()->interactable = false;
  f.Tap({50, 50});
  EXPECT_EQ(events, Events{}) << "a target that is not interactable stops the search";
}

TEST(PointerInput, TargetDestroyedDuringThePressHearsNothingMore) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& a = f.MakeWidget(canvas, "A", {0, 0, 100, 100});
  a.Add<Probe>(&events, "a", true);
  f.host.RunFrames(1);
  f.Input(InputEvent::Type::PointerDown, {50, 50});
  // Sent in the same frame as the press: 30 pixels are enough to begin the drag, so the target
  // dies in the middle of a drag and not of a plain press.
  f.Input(InputEvent::Type::PointerMove, {50, 80});
  f.host.RunFrames(1);
  a.Destroy();
  f.host.RunFrames(1);
  // The press outlives its target. Neither an up nor an end may reach the destroyed probe, and
  // nothing else takes over the drag.
  f.Input(InputEvent::Type::PointerMove, {50, 90});
  f.Input(InputEvent::Type::PointerUp, {50, 90});
  f.host.RunFrames(1);
  EXPECT_EQ(events, (Events{"a.down", "a.begin", "a.drag"}));
}

TEST(PointerInput, DisabledTargetIsSkippedForTheNextOneUp) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Canvas");
  GameObject& outer = f.MakeWidget(canvas, "Outer", {0, 0, 200, 200});
  outer.Add<Probe>(&events, "outer");
  GameObject& inner = f.MakeWidget(outer, "Inner", {0, 0, 100, 100});
  auto& innerProbe = inner.Add<Probe>(&events, "inner");
  f.host.RunFrames(1);
  // Disabling the component differs from clearing interactable: the search carries on to the
  // parent's probe instead of stopping. The inner object stays active and is still what the
  // pointer hits.
  innerProbe.SetEnabled(false);
  f.Tap({50, 50});
  EXPECT_EQ(events, (Events{"outer.down", "outer.up", "outer.tap"}));
}

TEST(BackKey, RaisesBackPressedOncePerKey) {
  UiFixture f;
  int presses = 0;
  f.ui.backPressed.Connect([&] { ++presses; });
  f.Input(InputEvent::Type::BackKey, {});
  f.host.RunFrames(1);
  EXPECT_EQ(presses, 1);
  // Further frames without a new key event must not raise the signal again.
  f.host.RunFrames(3);
  EXPECT_EQ(presses, 1);
}

TEST(FindWidget, ByInterfaceIdOrPathAndTapsIt) {
  UiFixture f;
  Events events;
  GameObject& canvas = f.MakeCanvas("Menu");
  GameObject& panel = f.MakeWidget(canvas, "Panel", {100, 100, 200, 200});
  GameObject& ok = f.MakeWidget(panel, "Ok", {20, 20, 60, 40});
  // An interface id is found by itself, wherever the widget sits; a path spells out the object
  // names from the canvas down.
  ok.Get<UiRect>()->interfaceId = "okButton";
  ok.Add<Probe>(&events, "ok");
  GameObject& label = f.world().Create("Label", &ok);  // no rectangle: fills its parent

  EXPECT_EQ(f.ui.FindWidget("okButton"), &ok);
  EXPECT_EQ(f.ui.FindWidget("Menu/Panel/Ok"), &ok);
  EXPECT_EQ(f.ui.FindWidget("Menu/Panel/Ok/Label"), &label);
  EXPECT_EQ(f.ui.FindWidget("Menu/Panel/Cancel"), nullptr);
  EXPECT_EQ(f.ui.FindWidget("cancelButton"), nullptr);
  // The offsets add up, 100 + 20 = 120 on both axes, and the label takes the full 60 by 40 of its
  // parent. No frame has run yet.
  EXPECT_EQ(f.ui.ScreenRectOf("Menu/Panel/Ok/Label"), (Rect{120, 120, 60, 40}));

  // Taps work before the first frame: the rectangle is laid out on demand.
  ASSERT_TRUE(f.ui.QueueTap("okButton"));
  f.host.RunFrames(1);
  EXPECT_EQ(events, (Events{"ok.down", "ok.up", "ok.tap"}));

  // Hiding the parent hides the button from both kinds of lookup, and QueueTap reports the failure
  // instead of queueing a tap.
  panel.SetActive(false);
  EXPECT_EQ(f.ui.FindWidget("okButton"), nullptr);
  EXPECT_EQ(f.ui.FindWidget("Menu/Panel/Ok"), nullptr);
  EXPECT_FALSE(f.ui.QueueTap("okButton"));
}

TEST(UiSystem, CurrentIsTheNewestLiveSystemWhateverOrderTheyEndIn) {
  HeadlessHost host;
  auto first = std::make_unique<UiSystem>(host.GetEngine());
  auto second = std::make_unique<UiSystem>(host.GetEngine());
  EXPECT_EQ(UiSystem::Current(), second.get());
  // Ending the older system must leave the newer one current; clearing the pointer in any
  // destructor would break this.
  first.reset();
  EXPECT_EQ(UiSystem::Current(), second.get());
  second.reset();
  EXPECT_EQ(UiSystem::Current(), nullptr);
}

TEST(Button, ClickedOnTapAndOnClick) {
  UiFixture f;
  GameObject& canvas = f.MakeCanvas("Canvas");
  auto& button = f.MakeWidget(canvas, "Button", {0, 0, 100, 100}).Add<Button>();
  int clicks = 0;
  button.clicked.Connect([&] { ++clicks; });
  f.host.RunFrames(1);
  f.Tap({10, 10});
  // Raises the signal directly, without a pointer event. The drag of 80 pixels below starts and
  // ends on the button but adds no click, so the total is 2.
  button.Click();
  f.Drag({10, 10}, {10, 90}, 2);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace varnok::engine
