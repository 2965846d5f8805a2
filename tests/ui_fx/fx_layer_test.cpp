// The effect layer and its full-screen effects: a take plays the clip, the clip's end runs the
// finished callbacks once and returns the effect to its pool, one layer per scene, taps pass
// through, combos stand side by side; and the rotating widget on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/host/headless_host.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "support/log_capture.h"
#include "ui/fx/full_screen_fx.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/fx/fx_looks.h"
#include "ui/fx/rotating_widget.h"
#include "ui/pooled_object_manager.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

// A scene with object pools and an effect layer on a virtual clock of 0.1 s a frame, so ten frames
// make one second and clip lengths can be counted in frames. The pools are created before the
// layer plays anything, because the layer takes its effects from them.
struct FxFixture {
  FxFixture() : ui(host.GetEngine()) {
    host.GetEngine().SetSurfaceSize(540, 960);
    pools = &host.GetWorld().Create("Pools").Add<PooledObjectManager>();
    // The fixed seed makes the layer's random choices the same in every run.
    layer = &host.GetWorld().Create("FXLayer").Add<FXLayerManager>(std::make_unique<SeededRandomSource>(7));
  }
  // A pooled effect whose clip lasts `seconds`, counting how often it was taken.
  engine::PoolTemplate Probe(float seconds) {
    return {"Probe", "ProbeFx", [seconds](engine::GameObject& root) {
              auto& player = root.Add<engine::AnimationPlayer>();
              // The name has to match fx.clip below; an effect whose name is not found in its
              // player ends at once.
              player.AddClip(std::make_shared<engine::AnimationClip>("Play", seconds));
              auto& fx = root.Add<FullScreenFx>();
              fx.animation = &player;
              fx.clip = "Play";
            }};
  }
  // The effects running under the layer now.
  std::vector<FullScreenFx*> Running() const {
    std::vector<FullScreenFx*> running;
    // Direct children are enough, as the layer places the effects it plays right under itself and
    // a finished one moves back under its pool.
    for (auto* child : layer->Object().Children())
      if (auto* fx = child->Get<FullScreenFx>(); fx != nullptr && fx->IsRunning() && child->ActiveSelf())
        running.push_back(fx);
    return running;
  }

  varnok::testing::LogCapture log;
  engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = 0.1}};
  engine::UiSystem ui;
  PooledObjectManager* pools = nullptr;
  FXLayerManager* layer = nullptr;
};

TEST(FullScreenFx, PlaysWhenTakenCallsBackOnceWhenTheClipStopsThenReturnsToItsPool) {
  FxFixture f;
  auto& object = f.pools->GetObject(f.Probe(0.5f));
  auto& fx = *object.Get<FullScreenFx>();
  EXPECT_TRUE(fx.animation->IsPlaying(std::string("Play"))) << "taking it starts the clip";
  int finished = 0;
  fx.AddFinishedCallback([&] { ++finished; });
  // Adding 1 and 10 makes the total tell the callbacks apart: 11 means each ran once, while 2 or
  // 20 would mean one ran twice and the other not at all.
  fx.AddFinishedCallback([&] { finished += 10; });

  f.host.RunFrames(4);
  EXPECT_EQ(finished, 0) << "0.4 s of a 0.5 s clip";
  EXPECT_TRUE(object.ActiveSelf());
  f.host.RunFrames(2);
  EXPECT_EQ(finished, 11) << "each callback once, in the first frame after the clip";
  EXPECT_FALSE(object.ActiveSelf()) << "back in the pool";
  EXPECT_FALSE(fx.animation->IsPlaying());
  f.host.RunFrames(10);
  EXPECT_EQ(finished, 11);

  // The next take is the same copy with a new, empty list of callbacks.
  auto& again = f.pools->GetObject(f.Probe(0.5f));
  // Probe returns a new template on each call, yet the same copy comes back, so finding the pool
  // does not depend on keeping one template object.
  EXPECT_EQ(&again, &object);
  f.host.RunFrames(10);
  EXPECT_EQ(finished, 11) << "the callbacks of the earlier play do not run again";
}

// The player has no clips, so nothing can play. The callback must still run, or a caller waiting
// for the end of the effect would wait forever, and the copy must not stay out of its pool.
TEST(FullScreenFx, AnEffectWhoseClipIsMissingStillCallsBackAndReturns) {
  FxFixture f;
  const engine::PoolTemplate broken{"Broken", "BrokenFx", [](engine::GameObject& root) {
                                      auto& fx = root.Add<FullScreenFx>();
                                      fx.animation = &root.Add<engine::AnimationPlayer>();
                                      fx.clip = "Missing";
                                    }};
  auto& object = f.pools->GetObject(broken);
  int finished = 0;
  object.Get<FullScreenFx>()->AddFinishedCallback([&] { ++finished; });
  f.host.RunFrames(2);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(object.ActiveSelf());
}

TEST(FXLayerManager, ASecondLayerDestroysItselfAndLeavesTheFirstInPlace) {
  FxFixture f;
  auto& second = f.host.GetWorld().Create("SecondLayer");
  second.Add<FXLayerManager>();
  EXPECT_FALSE(second.IsAlive());
  EXPECT_EQ(FXLayerManager::Instance(), f.layer);
  // The frame lets the duplicate finish its destruction, which must not clear the shared instance
  // that belongs to the first layer.
  f.host.RunFrames(1);
  EXPECT_EQ(FXLayerManager::Instance(), f.layer) << "the duplicate's end leaves the instance alone";
  ASSERT_NE(f.layer->PlayBoostAnimation(), nullptr);
}

TEST(FXLayerManager, TheMissionFinishedAnimationCallsBackOnceWhenItHasPlayedAndGoesBackToItsPool) {
  FxFixture f;
  int finished = 0;
  auto* fx = f.layer->PlayMissionFinishedAnimation([&] { ++finished; });
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->Object().Parent(), &f.layer->Object()) << "placed on the layer";
  f.host.RunFrames(14);
  EXPECT_EQ(finished, 0) << "1.4 s of the 1.5 s clip";
  // 17 frames in all are 1.7 s, which leaves room after the 1.5 s clip for the frame that runs the
  // callback.
  f.host.RunFrames(3);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(f.Running().empty());
  EXPECT_NE(fx->Object().Parent(), &f.layer->Object()) << "back under its pool";
  f.host.RunFrames(20);
  EXPECT_EQ(finished, 1);
}

TEST(FXLayerManager, TheBoostAnimationPlaysOverTheScreenAndLetsTapsThrough) {
  FxFixture f;
  auto& canvas = f.host.GetWorld().Create("Below");
  canvas.Add<engine::Canvas>().referenceSize = {540, 960};
  int taps = 0;
  kit::AddButton(canvas, "Beneath", "Tap", {0, -60}, {300, 100}, false).Clicked.Connect([&](StatefulButton&) { ++taps; });

  auto* fx = f.layer->PlayBoostAnimation();
  ASSERT_NE(fx, nullptr);
  f.host.RunFrames(3);
  ASSERT_EQ(f.Running().size(), 1u);
  engine::DrawList list{540, 960};
  f.ui.Draw(list);
  // The banner is picked out by its accent red and green and by its width; the limit of 100 keeps
  // small quads of the same colour out of the count.
  const auto banner = std::count_if(list.commands.begin(), list.commands.end(), [](const engine::DrawCommand& c) {
    const auto* quad = std::get_if<engine::DrawQuad>(&c);
    return quad != nullptr && quad->color.r == kit::Accent.r && quad->color.g == kit::Accent.g && quad->rect.width > 100;
  });
  EXPECT_EQ(banner, 1) << "the banner is drawn";

  ASSERT_TRUE(f.ui.QueueTap("Beneath"));
  f.host.RunFrames(1);
  EXPECT_EQ(taps, 1) << "the effect takes no taps";
  // The length in seconds times 10 gives frames. The cast rounds down, but four frames have
  // already run, so together with the extra one this passes the end of the clip.
  f.host.RunFrames(static_cast<int>(fx_looks::BoostLength * 10) + 1);
  EXPECT_TRUE(f.Running().empty());
}

TEST(FXLayerManager, TwoCombosInQuickSuccessionStandSideBySideEachWithItsOwnWords) {
  FxFixture f;
  auto* first = f.layer->PlayComboAnimation(true);
  // The first combo is still playing after one frame, so its copy is not free and its place on the
  // screen is taken.
  f.host.RunFrames(1);
  auto* second = f.layer->PlayComboAnimation(true);
  auto* slow = f.layer->PlayComboAnimation(false);
  ASSERT_TRUE(first && second && slow);
  EXPECT_NE(first, second) << "the second takes another copy";
  const auto at = [](SymbolMatchComboScreenFx* combo) { return combo->Object().Get<engine::UiRect>()->AnchoredPosition(); };
  EXPECT_NE(at(first).x, at(second).x);
  EXPECT_NE(at(second).x, at(slow).x);
  const auto in = [](const std::vector<std::string>& words, const std::string& text) {
    return std::find(words.begin(), words.end(), text) != words.end();
  };
  // The words are drawn at random, so the check is that each text comes from the right list and
  // not which word it is.
  EXPECT_TRUE(in(fx_looks::FastComboWords(), first->comboText->text)) << first->comboText->text;
  EXPECT_TRUE(in(fx_looks::FastComboWords(), second->comboText->text)) << second->comboText->text;
  EXPECT_TRUE(in(fx_looks::NormalComboWords(), slow->comboText->text)) << slow->comboText->text;
  EXPECT_EQ(f.Running().size(), 3u);
  // The two extra frames make up for the cast rounding down and for the frame in which a finished
  // effect is returned.
  f.host.RunFrames(static_cast<int>(fx_looks::ComboLength * 10) + 2);
  EXPECT_TRUE(f.Running().empty());
  auto* next = f.layer->PlayComboAnimation(false);
  EXPECT_EQ(at(next), at(first)) << "with none playing the next takes the first place again";
}

TEST(FXLayerManager, WithoutPoolsInTheSceneNothingIsShownAndTheErrorIsLogged) {
  // Built by hand because FxFixture creates pools. A caller of the layer has to expect null here:
  // the effect is skipped with a log entry and no exception.
  varnok::testing::LogCapture log;
  engine::HeadlessHost host;
  auto& layer = host.GetWorld().Create("FXLayer").Add<FXLayerManager>();
  EXPECT_EQ(layer.PlayBoostAnimation(), nullptr);
  EXPECT_TRUE(log.Contains("No object pools in the scene; the effect BoostFx is not shown."));
}

TEST(RotatingWidget, TurnsByItsRotationTimesTheFrameTimeAndItsImageShowsTheZAngle) {
  struct Case {
    const char* name;
    double frameStep;
    int frames;
    EulerAngles rotation;
    EulerAngles expected;
  };
  // The rotation is in degrees per second and the result stays within one turn. Twenty frames of
  // 0.25 s are 5 s, and 5 * 100 = 500, which wraps to 140; two such frames at -90 give -45, which
  // wraps to 315.
  const std::vector<Case> cases{
      {"ten frames of 0.1 s", 0.1, 10, {30, 0, 90}, {30, 0, 90}},
      {"thirty frames of 1/30 s", 1.0 / 30, 30, {0, 45, 90}, {0, 45, 90}},
      {"past a full turn it wraps", 0.25, 20, {0, 0, 100}, {0, 0, 140}},
      {"a negative rotation turns the other way", 0.25, 2, {0, 0, -90}, {0, 0, 315}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame step is fixed when the host is built, so each case needs its own.
    engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = c.frameStep}};
    auto& object = host.GetWorld().Create("Spinner");
    auto& image = object.Add<engine::Image>(engine::Color{255, 255, 255, 255});
    image.sprite = "star";
    auto& widget = object.Add<RotatingWidget>();
    widget.rotation = c.rotation;
    host.RunFrames(c.frames);
    // The angle is summed frame by frame, and steps such as 1/30 s are not exact in floating
    // point, hence the tolerance.
    EXPECT_NEAR(widget.Angles().x, c.expected.x, 0.01);
    EXPECT_NEAR(widget.Angles().y, c.expected.y, 0.01);
    EXPECT_NEAR(widget.Angles().z, c.expected.z, 0.01);
    // The image is flat and takes over the z angle alone; x and y can be read only from the
    // widget.
    EXPECT_FLOAT_EQ(image.rotation, widget.Angles().z);
  }
}

}  // namespace
}  // namespace varnok::ui
