/*
 * Keeps a button's look, press feedback and taps in step with whether it is held, enabled or
 * locked. Each update reads the held state once, gives feedback when a press starts or ends,
 * writes the look to the renderer and advances tap-and-hold. Repeats go through HandleTap, so they
 * pass the same checks as a real tap.
 */
#include "ui/stateful_button.h"

#include "engine/scene/world.h"
#include "ui/haptics.h"

namespace varnok::ui {

void StatefulButton::OnStart() {
  ButtonBase::OnStart();
  applyLook();
}

void StatefulButton::HandleTap() {
  // A tap the tutorial refuses ends here, before the registry hears of it, unless ignoreTutorial
  // is set.
  if (!TutorialAllows() && !ignoreTutorial) return;
  UIManager::Instance().NotifyButtonClicked(InterfaceId());
  if (state) Clicked.Emit(*this);
}

void StatefulButton::SetState(bool enabled) {
  // Compared before state is overwritten: only going from enabled to disabled during a press
  // vibrates, not a repeated SetState(false).
  if (state && !enabled && IsHeld() && enableVibration) Haptics::Failure();
  state = enabled;
  applyLook();
}

// The looks are kept as configured and swapped only when shown, so a change while locked cannot
// invert them at the next unlock.
void StatefulButton::SetImages(const ButtonLook& image, const ButtonLook& pressedImage) {
  enabledImage = disabledImage = image;
  enabledPressedImage = disabledPressedImage = pressedImage;
  applyLook();
}

void StatefulButton::LockPressedState(bool locked) {
  if (locked == lockedPressedState) return;
  lockedPressedState = locked;
  applyLook();
}

// Held alone or locked alone gives the pressed look; both or neither gives the normal one, so
// pressing a locked button shows its normal look. The reference points into this button's own
// fields.
const ButtonLook& StatefulButton::CurrentLook() const {
  const ButtonLook& normal = state ? enabledImage : disabledImage;
  const ButtonLook& pressed = state ? enabledPressedImage : disabledPressedImage;
  // The sprite swap of a pressed press: held shows the pressed look, locked swaps the two.
  return (IsHeld() != lockedPressedState) ? pressed : normal;
}

void StatefulButton::applyLook() {
  if (auto* renderer = canvasRenderer.Get()) {
    const ButtonLook& look = CurrentLook();
    renderer->sprite = look.sprite;
    renderer->color = look.color;
  }
}

void StatefulButton::OnUpdate() {
  const bool held = IsHeld();
  updatePressedFeedback(held);
  applyLook();
  updateTapAndHold(held);
}

void StatefulButton::updatePressedFeedback(bool held) {
  // pressedState remembers that the feedback was given, so offset, sound and vibration come once
  // per press and not on every update. Locking counts as a press too: the next update plays the
  // sound even without a finger on the button. The offset is undone only when the button is
  // neither held nor locked.
  if ((held || lockedPressedState) && !pressedState) {
    pressedState = true;
    if (auto* content = contentTransform.Get()) content->SetAnchoredPosition(contentOffset);
    MenuSoundSource::Play(state ? enabledSound : disabledSound);
    if (enableVibration) state ? Haptics::LongTick() : Haptics::Failure();
  } else if (!held && !lockedPressedState && pressedState) {
    pressedState = false;
    if (auto* content = contentTransform.Get()) content->SetAnchoredPosition({});
  }
}

void StatefulButton::updateTapAndHold(bool held) {
  // With the default delays the first repeat comes 0.5 s after the first held update, later ones
  // 0.1 s apart. Letting go resets to None, so the next hold waits the long delay again.
  if (!enableTapAndHold) return;
  if (!held) {
    tapHoldState = TapAndHoldState::None;
    return;
  }
  const auto dt = static_cast<float>(GetWorld().Time().deltaTime);
  switch (tapHoldState) {
    case TapAndHoldState::None:
      tapHoldState = TapAndHoldState::InitialTapDelay;
      tapAndHoldTimer = initialTapDelay;
      break;
    case TapAndHoldState::InitialTapDelay:
    case TapAndHoldState::HoldDelay:
      tapAndHoldTimer -= dt;
      if (tapAndHoldTimer <= 0) {
        tapHoldState = TapAndHoldState::HoldDelay;
        // The timer restarts in full without carrying over the overshoot, so there is at most one
        // repeat per update: with updates 0.2 s apart, a 0.1 s delay repeats every 0.2 s.
        tapAndHoldTimer = holdDelay;
        HandleTap();
      }
      break;
  }
}

void StatefulButton::SetContentShown(bool shown) {
  if (auto* content = contentTransform.Get()) content->Object().SetActive(shown);
  if (auto* content = staticContentTransform.Get()) content->Object().SetActive(shown);
}

}  // namespace varnok::ui
