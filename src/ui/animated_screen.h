// Screens that fade in and out by animation: IAnimatedScreen plays two clips on a clip player,
// AnimatorScreen enters two states of an animation state machine; AutoInitScreen adds a typed
// configuration.
//
// A fade always completes, so the layer's queue never stalls behind it: when its clip or state has
// run out or its end event ("OnFade") fired, and also when the player is missing, destroyed or
// inactive, or no UI system runs that would advance it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/anim_event_receiver.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "ui/callback_list.h"
#include "ui/live_ref.h"
#include "ui/menu_sound.h"
#include "ui/screen.h"

namespace varnok::ui {

class IAnimatedScreen : public IScreen {
 public:
  LiveRef<engine::AnimationPlayer> animationComp;
  std::string fadeInAnim;   // empty: no fade
  std::string fadeOutAnim;
  Sound fadeInSound;
  Sound fadeOutSound;

  void FadeIn(std::function<void()> callback) override;
  void FadeOut(std::function<void()> callback) override;
  bool IsFading() const { return isFading; }

  // After the animation phase, so a clip that ended this frame completes its fade this frame.
  void OnLateUpdate() override { checkFading(); }

 protected:
  void checkFading();
  void FinishFades() override;

 private:
  void fade(const Sound& sound, const std::string& clip, std::function<void()> callback);

  bool isFading = false;
  CallbackList fadeCallbacks;
};

class AnimatorScreen : public IScreen, public engine::IAnimEventReceiver {
 public:
  // The event the fade states raise from their last frame.
  static constexpr std::string_view FadeEvent = "OnFade";

  LiveRef<engine::Animator> animator;
  std::string fadeIn;   // state names; empty: no fade
  std::string fadeOut;
  Sound fadeInSound;
  Sound fadeOutSound;

  void FadeIn(std::function<void()> callback) override;
  void FadeOut(std::function<void()> callback) override;
  bool IsFading() const { return !fadingState.empty(); }
  // Completes the fade in flight.
  void OnFade();

  void OnAnimEvent(std::string_view name) override;
  void OnLateUpdate() override;

 protected:
  void FinishFades() override { OnFade(); }

 private:
  void fade(const Sound& sound, const std::string& state, bool showFirstFrame,
            std::function<void()> callback);

  std::string fadingState;
  CallbackList fadeCallbacks;
};

// `config` is the push data when it is a TConfig, none when there was none; data of another type
// is a programming error and fails the push.
template <class TConfig>
class AutoInitScreen : public AnimatorScreen {
 public:
  std::shared_ptr<TConfig> config;

  void Init(const std::shared_ptr<ScreenData>& data) override {
    config = std::dynamic_pointer_cast<TConfig>(data);
    if (data && !config) {
      throw std::invalid_argument("screen " + GetScreenId() + " was pushed with data of another type");
    }
  }
};

// True while a UI system advances animations.
bool AnimationsRun();

}  // namespace varnok::ui
