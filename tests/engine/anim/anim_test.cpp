/*
 * Checks the animation code in layers: a track turns a time into a value, a clip applies its
 * tracks to objects found by path, AnimationPlayer runs clips and queues, and Animator moves
 * between states that hold clips. The player and animator tests attach the component to one "Ship"
 * object and advance a headless host by whole frames. They then read the result from the object's
 * UiRect and AlphaGroup and from the list of events that EventLog received. Expected values follow
 * from the frame step of 0.125 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_event_receiver.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/host/headless_host.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "support/log_capture.h"

namespace varnok::engine {
namespace {

using Events = std::vector<std::string>;
using Clip = std::shared_ptr<const AnimationClip>;

// Records clip events; may react to one by calling `onEvent`.
class EventLog : public Component, public IAnimEventReceiver {
 public:
  explicit EventLog(Events* events) : events(events) {}
  // Records the name before calling onEvent, so the list is already up to date when the handler
  // starts another clip.
  void OnAnimEvent(std::string_view name) override {
    events->emplace_back(name);
    if (onEvent) onEvent(name);
  }
  std::function<void(std::string_view)> onEvent;

 private:
  // Not owned; in these tests it points to the fixture's list.
  Events* events;
};

// Frames of 1/8 s, exact in binary, so clip times come out exactly.
struct AnimFixture {
  static constexpr double Step = 0.125;

  // The object gets its AlphaGroup at 0 and an EventLog, so the fades have something to write to
  // and the clip events a receiver.
  AnimFixture() : host(HeadlessOptions{.frameStep = Step}) {
    object.Add<UiRect>();
    group = &object.Add<AlphaGroup>(0.0f);
    object.Add<EventLog>(&events);
  }

  // Members are initialised in this order: ui and object are both made from host, so host has to
  // stay first.
  HeadlessHost host;
  UiSystem ui{host.GetEngine()};
  GameObject& object = host.GetWorld().Create("Ship");
  AlphaGroup* group;
  Events events;
};

// Builds a clip that blends alpha from one value to the other on the object itself, which the
// empty path stands for, and fires "OnFade" at its very end. With the default length it takes four
// frames.
Clip fade(std::string name, float from, float to, float length = 0.5f) {
  auto clip = std::make_shared<AnimationClip>(std::move(name), length);
  clip->AddTrack("", AnimProperty::Alpha, {{0, from}, {length, to}}).AddEvent(length, "OnFade");
  return clip;
}

TEST(AnimTrack, EvaluatesKeysWithTheirEasing) {
  // An easing belongs to the stretch that starts at its key. At time 2 the stretch from 10 to 30
  // is still linear and gives 20; at time 4, halfway from 30 to 50, InQuad gives 0.5 * 0.5 = 0.25,
  // so 30 + 0.25 * 20 = 35.
  const AnimTrack linear{"", AnimProperty::PositionX, {{1, 10}, {3, 30, Easing::InQuad}, {5, 50}}};
  EXPECT_FLOAT_EQ(linear.Evaluate(0), 10) << "before the first key";
  EXPECT_FLOAT_EQ(linear.Evaluate(2), 20);
  EXPECT_FLOAT_EQ(linear.Evaluate(4), 35) << "InQuad from the second key: a quarter of the way";
  EXPECT_FLOAT_EQ(linear.Evaluate(9), 50) << "after the last key";
  const AnimTrack active{"", AnimProperty::Active, {{0, 0}, {1, 1}}};
  EXPECT_EQ(active.Evaluate(0.99f), 0) << "activation steps, it does not blend";
  EXPECT_EQ(active.Evaluate(1), 1);
  // A track without keys yields 0 instead of reading a key that isn't there.
  EXPECT_EQ((AnimTrack{"", AnimProperty::Alpha, {}}).Evaluate(1), 0);
}

TEST(AnimationClip, AppliesTracksToTheObjectAndItsDescendantsByPath) {
  HeadlessHost host;
  GameObject& root = host.GetWorld().Create("Root");
  GameObject& panel = host.GetWorld().Create("Panel", &root);
  GameObject& icon = host.GetWorld().Create("Icon", &panel);
  auto& iconRect = icon.Add<UiRect>();
  auto& rootGroup = root.Add<AlphaGroup>();
  GameObject& flag = host.GetWorld().Create("Flag", &root);
  AnimationClip clip("show", -1);
  EXPECT_EQ(clip.Length(), 0) << "a negative length counts as zero";
  // Paths are object names joined by slashes, starting below the object given to Apply. The last
  // track points to an object that doesn't exist and must be skipped without disturbing the
  // others.
  clip.AddTrack("Panel/Icon", AnimProperty::Scale, {{1, 2}, {0, 0}})
      .AddTrack("Panel/Icon", AnimProperty::PositionY, {{0, -100}, {1, 0, Easing::Linear}})
      .AddTrack("", AnimProperty::Alpha, {{0, 0}, {1, 1}})
      .AddTrack("Flag", AnimProperty::Active, {{0, 0}, {0.5f, 1}})
      .AddTrack("Panel/Missing", AnimProperty::Alpha, {{0, 5}});
  // The time is used as given, although the clip's length is 0. At 0.25 the scale is a quarter of
  // the way from 0 to 2, so 0.5, and y is -100 + 25 = -75. Flag switches on only at 0.5.
  clip.Apply(root, 0.25f);
  EXPECT_EQ(iconRect.Scale(), (Vec2{0.5f, 0.5f})) << "keys given out of order are sorted";
  EXPECT_FLOAT_EQ(iconRect.AnchoredPosition().y, -75);
  EXPECT_FLOAT_EQ(rootGroup.alpha, 0.25f);
  EXPECT_FALSE(flag.ActiveSelf());
  clip.Apply(root, 0.5f);
  EXPECT_TRUE(flag.ActiveSelf());
}

TEST(AnimationPlayer, PlaysAClipToItsEndAndFiresEachEventOnce) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  auto clip = std::make_shared<AnimationClip>("fadeIn", 0.5f);
  // The events are added out of order on purpose; they have to fire by time.
  clip->AddTrack("", AnimProperty::Alpha, {{0, 0}, {0.5f, 1}})
      .AddEvent(0.5f, "OnFade")
      .AddEvent(0, "Begin")
      .AddEvent(0.25f, "Middle");
  player.AddClip(clip);
  ASSERT_TRUE(player.Play("fadeIn"));
  EXPECT_TRUE(player.IsPlaying("fadeIn"));
  // One frame is 0.125 s of 0.5 s, hence alpha 0.25. The event at time 0 belongs to this first
  // step.
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.group->alpha, 0.25f);
  EXPECT_EQ(f.events, Events{"Begin"});
  f.host.RunFrames(3);
  EXPECT_FLOAT_EQ(f.group->alpha, 1);
  EXPECT_EQ(f.events, (Events{"Begin", "Middle", "OnFade"}));
  EXPECT_FALSE(player.IsPlaying());
  // An ended clip remains the current one, so callers must use IsPlaying to learn whether it still
  // runs.
  EXPECT_EQ(player.CurrentClip(), "fadeIn");
  f.host.RunFrames(3);
  EXPECT_EQ(f.events.size(), 3u) << "an ended clip fires nothing more";
  EXPECT_FLOAT_EQ(player.NormalizedTime(), 1);
  EXPECT_FLOAT_EQ(player.FindClip("fadeIn")->Length(), 0.5f);
  EXPECT_EQ(player.FindClip("other"), nullptr);
}

TEST(AnimationPlayer, QueuedClipsFollowOneAnother) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  player.AddClip(fade("in", 0, 1, 0.25f));
  player.AddClip(fade("out", 1, 0, 0.25f));
  ASSERT_TRUE(player.PlayQueued("in")) << "nothing plays: starts at once";
  ASSERT_TRUE(player.PlayQueued("out"));
  EXPECT_TRUE(player.IsPlaying("in"));
  // Two frames use up the 0.25 s of "in". The queue has moved on to "out", whose first pose is
  // also alpha 1, so nothing jumps.
  f.host.RunFrames(2);
  EXPECT_EQ(player.CurrentClip(), "out");
  EXPECT_FLOAT_EQ(f.group->alpha, 1);
  f.host.RunFrames(2);
  EXPECT_FLOAT_EQ(f.group->alpha, 0);
  EXPECT_EQ(f.events, (Events{"OnFade", "OnFade"}));
  EXPECT_FALSE(player.IsPlaying());

  // Play replaces the queue.
  player.Play("in");
  player.PlayQueued("out");
  player.Play("in");
  // Four frames would be enough for both clips, so "in" still being current shows that the second
  // Play dropped the queued "out".
  f.host.RunFrames(4);
  EXPECT_EQ(player.CurrentClip(), "in");

  testing::LogCapture log;
  EXPECT_FALSE(player.Play("missing"));
  EXPECT_FALSE(player.PlayQueued("missing"));
  EXPECT_EQ(log.Count("Unknown animation clip \"missing\" on Ship."), 2);
}

TEST(AnimationPlayer, SetTimeContinuesFromThereWithoutTheSkippedEvents) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  auto clip = std::make_shared<AnimationClip>("flyOut", 1.0f);
  clip->AddTrack("", AnimProperty::PositionX, {{0, 0}, {1, 100}}).AddEvent(0.25f, "Skipped").AddEvent(0.75f, "Late");
  player.AddClip(clip);
  player.Play("flyOut");
  // Jumps over the event at 0.25, which must not fire afterwards. The next frame continues from
  // 0.5 to 0.625, so x is 62.5.
  player.SetTime(0.5f);
  EXPECT_FLOAT_EQ(player.Time(), 0.5f);
  EXPECT_FLOAT_EQ(player.NormalizedTime(), 0.5f);
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.object.Get<UiRect>()->AnchoredPosition().x, 62.5f);
  // These four frames pass the event at 0.75 and run beyond the length of 1, which ends the clip.
  f.host.RunFrames(4);
  EXPECT_EQ(f.events, Events{"Late"});
  EXPECT_FALSE(player.IsPlaying());

  player.Play("flyOut");
  player.SetTime(7);
  EXPECT_FLOAT_EQ(player.Time(), 1) << "clamped to the length";
  player.Stop();
  f.host.RunFrames(1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(f.events, Events{"Late"}) << "a stopped clip fires nothing";
}

TEST(AnimationPlayer, LoopingClipFiresEachEventOncePerPass) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  auto hover = std::make_shared<AnimationClip>("hover", 0.5f, true);
  hover->AddTrack("", AnimProperty::PositionY, {{0, 0}, {0.25f, 10}, {0.5f, 0}})
      .AddEvent(0, "top")
      .AddEvent(0.25f, "bottom");
  player.AddClip(hover);
  player.Play("hover");
  f.host.RunFrames(8);  // two passes
  // Eight frames are 1 s, two passes of 0.5 s. "top" comes three times because each wrap reaches
  // time 0 again, and the second wrap falls exactly on the last frame; that is also why Time is 0
  // and not 0.5.
  EXPECT_EQ(f.events, (Events{"top", "bottom", "top", "bottom", "top"}));
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0);
}

TEST(AnimationPlayer, EventHandlerThatStartsAnotherClipEndsTheStep) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  auto first = std::make_shared<AnimationClip>("first", 1.0f);
  // Both events lie inside the first frame of 0.125 s. Once the handler for "switch" has started
  // another clip, "after" belongs to a clip that no longer plays and must not fire.
  first->AddEvent(0.1f, "switch").AddEvent(0.12f, "after");
  player.AddClip(first);
  player.AddClip(fade("second", 0, 1, 0.25f));
  f.object.Get<EventLog>()->onEvent = [&](std::string_view name) {
    if (name == "switch") player.Play("second");
  };
  player.Play("first");
  f.host.RunFrames(1);
  EXPECT_EQ(f.events, Events{"switch"});
  EXPECT_EQ(player.CurrentClip(), "second");
  // Two frames are the full 0.25 s of "second", so it has to start from its beginning and not from
  // the time of "first".
  f.host.RunFrames(2);
  EXPECT_EQ(f.events, (Events{"switch", "OnFade"}));
  EXPECT_FLOAT_EQ(f.group->alpha, 1);
}

TEST(AnimationPlayer, InactiveObjectsDoNotAdvance) {
  AnimFixture f;
  auto& player = f.object.Add<AnimationPlayer>();
  player.AddClip(fade("in", 0, 1));
  player.Play("in");
  f.object.SetActive(false);
  // Ten frames are 1.25 s, more than the clip's 0.5 s, yet the time stays at 0. Playback is only
  // paused: after reactivation four frames finish it without another Play.
  f.host.RunFrames(10);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0);
  f.object.SetActive(true);
  f.host.RunFrames(4);
  EXPECT_FALSE(player.IsPlaying());
}

// The ships' machine: fly in, hover until told to leave, fly out; and the screens' fades.
std::shared_ptr<AnimatorController> shipController() {
  auto flyIn = std::make_shared<AnimationClip>("flyIn", 0.5f);
  flyIn->AddTrack("", AnimProperty::PositionX, {{0, -100}, {0.5f, 0, Easing::OutQuad}});
  auto hover = std::make_shared<AnimationClip>("hover", 1.0f, true);
  hover->AddTrack("", AnimProperty::PositionY, {{0, 0}, {0.5f, 5}, {1, 0}});
  auto flyOut = std::make_shared<AnimationClip>("flyOut", 0.5f);
  flyOut->AddTrack("", AnimProperty::PositionX, {{0, 0}, {0.5f, 100}}).AddEvent(0.5f, "Gone");
  auto controller = std::make_shared<AnimatorController>();
  // A state lists its name, clip, speed and the state that follows its end; the fades name no
  // follower and so stay on their last pose. A transition lists source, target, trigger, flag and
  // the flag's wanted value, where an empty source means any state.
  controller->AddState({"FlyIn", flyIn, 1, "Hover"})
      .AddState({"Hover", hover})
      .AddState({"FlyOut", flyOut, 2})
      .AddState({"FadeIn", fade("fadeIn", 0, 1)})
      .AddState({"FadeOut", fade("fadeOut", 1, 0)})
      .AddState({"Empty", nullptr, 1, "Hover"})
      .AddTransition({"Hover", "FlyOut", "leave"})
      .AddTransition({"", "FadeOut", "", "closing", true});
  return controller;
}

TEST(Animator, EntersTheDefaultStateAndFollowsTheNextState) {
  AnimFixture f;
  auto& animator = f.object.Add<Animator>(shipController());
  EXPECT_EQ(animator.CurrentState(), "FlyIn") << "entered when enabled";
  // Three frames are 0.375 s of the 0.5 s clip; the fourth ends it and enters Hover in that same
  // frame.
  f.host.RunFrames(3);
  EXPECT_EQ(animator.CurrentState(), "FlyIn");
  EXPECT_TRUE(animator.IsPlaying());
  f.host.RunFrames(1);
  EXPECT_EQ(animator.CurrentState(), "Hover") << "the clip ended: its next state";
  EXPECT_FLOAT_EQ(f.object.Get<UiRect>()->AnchoredPosition().x, 0);
  f.host.RunFrames(20);
  EXPECT_EQ(animator.CurrentState(), "Hover") << "a looping state stays";
  EXPECT_TRUE(animator.IsPlaying());

  // A trigger is kept until a transition uses it, then it is gone.
  animator.SetTrigger("leave");
  // The transition is taken and the new state already advances within this frame: 0.125 s at speed
  // 2 is 0.25 s, half of the clip, so x is 50.
  f.host.RunFrames(1);
  EXPECT_EQ(animator.CurrentState(), "FlyOut");
  EXPECT_FLOAT_EQ(f.object.Get<UiRect>()->AnchoredPosition().x, 50) << "the state's speed of 2";
  f.host.RunFrames(1);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(f.events, Events{"Gone"});
  // Back in the state that "leave" starts from; a trigger still set would lead to FlyOut again on
  // the next frame.
  animator.Play("Hover");
  f.host.RunFrames(1);
  EXPECT_EQ(animator.CurrentState(), "Hover") << "the trigger was used up";

  // A state without a clip ends at once.
  animator.Play("Empty");
  EXPECT_FALSE(animator.IsPlaying());
  f.host.RunFrames(1);
  EXPECT_EQ(animator.CurrentState(), "Hover");
}

TEST(Animator, FadeStateShowsItsFirstFrameAtOnceAndSignalsItsEnd) {
  AnimFixture f;
  auto& animator = f.object.Add<Animator>(shipController());
  // A value that the fade doesn't begin with, so the 0 below can only come from Evaluate.
  f.group->alpha = 0.7f;
  ASSERT_TRUE(animator.Play("FadeIn"));
  animator.Evaluate();
  EXPECT_FLOAT_EQ(f.group->alpha, 0) << "evaluated at zero elapsed time";
  f.host.RunFrames(2);
  EXPECT_FLOAT_EQ(f.group->alpha, 0.5f);
  EXPECT_TRUE(f.events.empty());
  f.host.RunFrames(2);
  EXPECT_EQ(f.events, Events{"OnFade"});
  f.host.RunFrames(5);
  EXPECT_EQ(f.events, Events{"OnFade"}) << "once";
  EXPECT_EQ(animator.CurrentState(), "FadeIn");

  // A flag transition from any state.
  animator.SetBool("closing", true);
  EXPECT_TRUE(animator.GetBool("closing"));
  f.host.RunFrames(4);
  EXPECT_EQ(animator.CurrentState(), "FadeOut");
  EXPECT_FLOAT_EQ(f.group->alpha, 0);
  EXPECT_EQ(f.events, (Events{"OnFade", "OnFade"}));
  f.host.RunFrames(4);
  EXPECT_EQ(f.events.size(), 2u) << "the transition does not re-enter its own target";
}

TEST(Animator, JumpingToTheEndShowsTheLastPoseNextFrame) {
  AnimFixture f;
  auto& animator = f.object.Add<Animator>(shipController());
  // The second argument is the starting position, here the end of the state. Alpha is changed
  // after Play, so the 0 below shows that the next frame writes the pose. The event at the end
  // still fires, unlike those that SetTime skips.
  ASSERT_TRUE(animator.Play("FadeOut", 1));
  f.group->alpha = 0.5f;
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(f.group->alpha, 0);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(f.events, Events{"OnFade"});

  testing::LogCapture log;
  // An unknown state is reported and refused, and the current one stays in place.
  EXPECT_FALSE(animator.Play("Missing"));
  EXPECT_TRUE(log.Contains("Unknown animator state \"Missing\" on Ship."));
  EXPECT_EQ(animator.CurrentState(), "FadeOut");
}

}  // namespace
}  // namespace varnok::engine
