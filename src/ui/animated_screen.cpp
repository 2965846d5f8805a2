/*
 * Runs screen fades and calls the waiting callbacks when they end, in one variant for clips and
 * one for animator states. A fade plays its sound, queues the callback and starts the animation; a
 * check in the late update detects the end. Where nothing can be played or advanced, the callback
 * runs within the fade call itself, so callers must expect it before FadeIn or FadeOut returns.
 */
#include "ui/animated_screen.h"

#include "engine/ui/ui_system.h"

namespace varnok::ui {

bool AnimationsRun() { return engine::UiSystem::Current() != nullptr; }

void IAnimatedScreen::FadeIn(std::function<void()> callback) {
  fade(fadeInSound, fadeInAnim, std::move(callback));
}

void IAnimatedScreen::FadeOut(std::function<void()> callback) {
  fade(fadeOutSound, fadeOutAnim, std::move(callback));
}

void IAnimatedScreen::fade(const Sound& sound, const std::string& clip, std::function<void()> callback) {
  MenuSoundSource::Play(sound);
  auto* player = animationComp.Get();
  if (player == nullptr || clip.empty() || !player->HasClip(clip)) {
    callback();
    return;
  }
  isFading = true;
  // Queued before playing, so whatever ends the fade finds the callback.
  fadeCallbacks.Add(std::move(callback));
  player->Play(clip);
  // With an inactive player or no UI system this ends the fade at once instead of leaving it
  // waiting.
  checkFading();
}

void IAnimatedScreen::checkFading() {
  if (!isFading) return;
  auto* player = animationComp.Get();
  const bool advancing = player != nullptr && player->IsActiveAndEnabled() && AnimationsRun();
  if (advancing && player->IsPlaying()) return;
  FinishFades();
}

void IAnimatedScreen::FinishFades() {
  // Cleared before the callbacks, so a new fade started by one of them keeps its own flag.
  isFading = false;
  fadeCallbacks.Call();
}

void AnimatorScreen::FadeIn(std::function<void()> callback) {
  fade(fadeInSound, fadeIn, true, std::move(callback));
}

void AnimatorScreen::FadeOut(std::function<void()> callback) {
  fade(fadeOutSound, fadeOut, false, std::move(callback));
}

void AnimatorScreen::fade(const Sound& sound, const std::string& state, bool showFirstFrame,
                          std::function<void()> callback) {
  MenuSoundSource::Play(sound);
  if (state.empty()) {
    callback();
    return;
  }
  fadeCallbacks.Add(std::move(callback));
  fadingState = state;
  auto* machine = animator.Get();
  if (machine == nullptr || !machine->IsActiveAndEnabled() || !machine->Play(state, 0)) {
    OnFade();
    return;
  }
  if (!AnimationsRun()) {
    // Nothing advances the state: show where it ends and finish.
    machine->Play(state, 1);
    machine->Evaluate();
    OnFade();
    return;
  }
  // Applies the start of the state now, without waiting for the next animation update.
  if (showFirstFrame) machine->Evaluate();
}

void AnimatorScreen::OnFade() {
  // IsFading() reads this string, so it is emptied before the callbacks, which may start another
  // fade.
  fadingState.clear();
  fadeCallbacks.Call();
}

void AnimatorScreen::OnAnimEvent(std::string_view name) {
  if (name == FadeEvent && IsFading()) OnFade();
}

// Backs up the end event: a state that ran out, moved on or lost its animator ends the fade.
void AnimatorScreen::OnLateUpdate() {
  if (!IsFading()) return;
  auto* machine = animator.Get();
  const bool advancing = machine != nullptr && machine->IsActiveAndEnabled() && AnimationsRun();
  // All three must hold for the fade to go on; a switch to another state ends it even if that
  // state is playing.
  if (advancing && machine->CurrentState() == fadingState && machine->IsPlaying()) return;
  OnFade();
}

}  // namespace varnok::ui
