// Toggles: the slider toggle (an animated switch flipped by a tap or a drag), the toggle button
// (a stateful button that flips between an on and an off content) and the toggle group (stateful
// buttons of which exactly one shows as selected).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/signal.h"
#include "engine/ui/pointer_target.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"
#include "ui/ui_manager.h"

namespace varnok::ui {

class SliderToggleButton final : public engine::PointerTarget, public IButton, public IHighlightableUI {
 public:
  static constexpr const char* ActivatedFlag = "activated";
  static constexpr const char* ActivationState = "SliderActivation";
  static constexpr const char* DeactivationState = "SliderDeactivation";

  LiveRef<engine::Animator> animator;
  engine::Signal<bool> Toggeled;

  void SetState(bool value);
  bool State() const { return state; }
  void SetTutorialCheckDelegate(ButtonCheckDelegate check) { tutorialCheckDelegate = std::move(check); }

  // The slider is not registered with the registry; these do nothing.
  void InjectClick() override {}
  void SetCheckDelegate(ButtonCheckDelegate) override {}
  std::string InterfaceId() const override { return {}; }
  void EnableHighlight() override {}
  void DisableHighlight() override {}
  void ShowUI() override {}
  void HideUI() override {}
  bool IsVisible() const override { return false; }
  engine::Vec2 Position() const override { return {}; }

  // Shows the current state at once, without animating.
  void OnEnable() override;
  void OnTap(const engine::PointerEvent& event) override;
  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const engine::PointerEvent& event) override;
  void OnEndDrag(const engine::PointerEvent& event) override;

 private:
  void toggleIfAllowed();

  ButtonCheckDelegate tutorialCheckDelegate;
  bool isDragging = false;
  bool state = false;
};

class ToggleButton final : public engine::Component {
 public:
  LiveRef<StatefulButton> button;
  ObjectRef OnContent;
  ObjectRef OffContent;
  engine::Signal<bool> Toggeled;

  void SetState(bool value);
  bool State() const { return state; }

  // Listens to the button's Clicked, so a disabled button does not toggle.
  void OnStart() override;
  void OnDestroy() override;

 private:
  void showContent();

  bool state = true;
  int connection = 0;
};

class ToggleGroup final : public engine::Component {
 public:
  std::vector<StatefulButton*> buttons;  // StatefulButtonList
  // A click selected another button.
  engine::Signal<> Changed;

  // Listens to the buttons and selects the first.
  void OnShow();
  void OnHide();
  // Clamped to the buttons there are; raises no Changed.
  void SelectButtonIdx(int index);
  // The selected button's index, 0 when none matches.
  int SelectedButton() const;

 private:
  void select(const StatefulButton& button);

  uint64_t selectedInstanceId = 0;
  std::vector<std::pair<StatefulButton*, int>> connections;
};

}  // namespace varnok::ui
