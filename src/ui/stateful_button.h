// StatefulButton: a button with an enabled and a disabled look, pressed feedback (sprite, content
// offset, sound, vibration) and optional tap-and-hold repetition. A disabled button still reports
// its taps to the registry, so tutorials waiting for a tap see them, but raises no Clicked.
#pragma once

#include <any>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/ui_rect.h"
#include "ui/button_base.h"
#include "ui/menu_sound.h"

namespace varnok::ui {

// What the button's renderer shows: a generated sprite (empty: a plain fill) in a colour.
struct ButtonLook {
  std::string sprite;
  engine::Color color;
  bool operator==(const ButtonLook&) const = default;
};

enum class TapAndHoldState { None = 0, InitialTapDelay = 1, HoldDelay = 2 };

class StatefulButton : public ButtonBase {
 public:
  explicit StatefulButton(std::string idPrefix = "") : ButtonBase(std::move(idPrefix)) {}

  bool ignoreTutorial = false;
  ButtonLook enabledImage;
  ButtonLook enabledPressedImage;
  ButtonLook disabledImage;
  ButtonLook disabledPressedImage;
  LiveRef<engine::UiRect> staticContentTransform;
  LiveRef<engine::UiRect> contentTransform;
  engine::Vec2 contentOffset;
  Sound enabledSound;
  Sound disabledSound;
  bool enableTapAndHold = false;
  float initialTapDelay = 0.5f;
  float holdDelay = 0.1f;
  bool enableVibration = false;

  // An accepted tap while enabled.
  engine::Signal<StatefulButton&> Clicked;

  void SetState(bool enabled);
  bool State() const { return state; }
  // Both states show these two looks from now on.
  void SetImages(const ButtonLook& image, const ButtonLook& pressedImage);
  // Holds the pressed look (a toggle group's selection): normal and pressed looks swap.
  void LockPressedState(bool locked);
  bool IsPressedStateLocked() const { return lockedPressedState; }
  const std::any& Payload() const { return payload; }
  void SetPayLoad(std::any value) { payload = std::move(value); }

  // The look the renderer shows now (also kept in the renderer when there is one).
  const ButtonLook& CurrentLook() const;
  bool PressedState() const { return pressedState; }
  TapAndHoldState TapHoldState() const { return tapHoldState; }

  void OnStart() override;
  void OnUpdate() override;

 protected:
  void HandleTap() override;
  void SetContentShown(bool shown) override;

 private:
  void applyLook();
  void updatePressedFeedback(bool held);
  void updateTapAndHold(bool held);

  std::any payload;
  bool state = true;
  bool pressedState = false;
  bool lockedPressedState = false;
  TapAndHoldState tapHoldState = TapAndHoldState::None;
  float tapAndHoldTimer = 0;
};

}  // namespace varnok::ui
