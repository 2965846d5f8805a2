/*
 * Holds the on/off state of switches and the selection of a button group, and reports changes
 * through signals. The slider reacts to pointer events itself, while the toggle button and the
 * group listen to the Clicked of stateful buttons. The slider emits on every SetState; the other
 * two emit only for clicks, so changing them from code is silent.
 */
#include "ui/toggles.h"

#include <algorithm>

namespace varnok::ui {

void SliderToggleButton::SetState(bool value) {
  state = value;
  if (auto* a = animator.Get()) a->SetBool(ActivatedFlag, value);
  // Emitted even when the value is unchanged, so a handler of Toggeled must not call SetState on
  // the same slider.
  Toggeled.Emit(value);
}

void SliderToggleButton::OnEnable() {
  if (auto* a = animator.Get()) {
    a->SetBool(ActivatedFlag, state);
    a->Play(state ? ActivationState : DeactivationState, 1);
  }
}

void SliderToggleButton::toggleIfAllowed() {
  if (tutorialCheckDelegate && !tutorialCheckDelegate(*this)) return;
  SetState(!state);
}

void SliderToggleButton::OnTap(const engine::PointerEvent&) {
  // A drag has already flipped the switch at its start; a tap arriving before the drag ends would
  // flip it back.
  if (!isDragging) toggleIfAllowed();
}

void SliderToggleButton::OnBeginDrag(const engine::PointerEvent&) {
  if (isDragging) return;
  isDragging = true;
  toggleIfAllowed();
}

void SliderToggleButton::OnEndDrag(const engine::PointerEvent&) { isDragging = false; }

void ToggleButton::SetState(bool value) {
  if (value == state) return;
  state = value;
  showContent();
}

void ToggleButton::showContent() {
  if (auto* on = OnContent.Get()) on->SetActive(state);
  if (auto* off = OffContent.Get()) off->SetActive(!state);
}

void ToggleButton::OnStart() {
  // SetState ignores an unchanged value, so the contents must be matched to the initial state
  // here.
  showContent();
  if (auto* b = button.Get()) {
    connection = b->Clicked.Connect([this](StatefulButton&) {
      SetState(!state);
      Toggeled.Emit(state);
    });
  }
}

void ToggleButton::OnDestroy() {
  if (auto* b = button.Get()) b->Clicked.Disconnect(connection);
}

void ToggleGroup::OnShow() {
  // Dropping old connections first keeps a second OnShow without an OnHide from connecting each
  // button twice.
  OnHide();
  for (auto* button : buttons) {
    const int id = button->Clicked.Connect([this](StatefulButton& clicked) {
      select(clicked);
      Changed.Emit();
    });
    connections.emplace_back(button, id);
  }
  if (!buttons.empty()) select(*buttons.front());
}

void ToggleGroup::OnHide() {
  // The pointers are raw, so the buttons must stay alive until the group is hidden.
  for (auto& [button, id] : connections) button->Clicked.Disconnect(id);
  connections.clear();
}

void ToggleGroup::SelectButtonIdx(int index) {
  if (buttons.empty()) return;
  // With three buttons, 7 becomes 2 and -1 becomes 0. The empty list is ruled out above because
  // std::clamp needs an upper bound not below the lower one.
  index = std::clamp(index, 0, static_cast<int>(buttons.size()) - 1);
  select(*buttons[index]);
}

int ToggleGroup::SelectedButton() const {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->Object().InstanceId() == selectedInstanceId) return static_cast<int>(i);
  }
  return 0;
}

void ToggleGroup::select(const StatefulButton& button) {
  // Remembering the object's id and not its index keeps the selection right if the list is
  // reordered.
  selectedInstanceId = button.Object().InstanceId();
  for (auto* b : buttons) b->LockPressedState(b == &button);
}

}  // namespace varnok::ui
