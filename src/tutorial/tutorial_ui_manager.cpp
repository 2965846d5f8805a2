/*
 * Holds the tutorial's button blocking and its per-id display wishes, and applies both to
 * interface elements. Buttons are given a delegate that asks this object at the time of the check,
 * so later changes to the blocking need no new delegates. Display wishes are stored first, then
 * pushed to the elements present under the id; elements that register later receive them through
 * the UIRegistered signal.
 */
#include "tutorial/tutorial_ui_manager.h"

namespace varnok::tutorial {

TutorialUIManager& TutorialUIManager::Instance() {
  static TutorialUIManager instance;
  return instance;
}

// Buttons registered before the first use get the check too, so blocking reaches every button.
TutorialUIManager::TutorialUIManager() {
  auto& registry = ui::UIManager::Instance();
  for (ui::IButton* button : registry.GetButtons()) giveCheck(*button);
  // Both handlers capture `this`, so the manager has to stay alive as long as they can be called.
  registry.ButtonRegistered.Connect([this](ui::IButton& button) { giveCheck(button); });
  registry.UIRegistered.Connect([this](ui::IHighlightableUI& ui) { applyStoredState(ui); });
}

void TutorialUIManager::giveCheck(ui::IButton& button) {
  button.SetCheckDelegate([this](ui::IButton& asking) { return checkButtons(asking); });
}

bool TutorialUIManager::checkButtons(ui::IButton& button) const {
  const auto* element = dynamic_cast<const ui::IHighlightableUI*>(&button);
  return AllowsButton(element != nullptr ? element->InterfaceId() : std::string());
}

bool TutorialUIManager::AllowsButton(std::string_view id) const {
  return !blockButtons || allowedButtons.contains(id);
}

void TutorialUIManager::Reset() {
  // Only the stored data is cleared; elements already hidden or highlighted are not touched here.
  blockButtons = false;
  allowedButtons.clear();
  uiStates.clear();
}

void TutorialUIManager::BlockButtons() {
  blockButtons = true;
  // Allow buttons after this call, not before, since it empties the set. BlockButtons() then
  // AllowButton("shop") lets "shop" through and refuses "play".
  allowedButtons.clear();
}

void TutorialUIManager::AllowButton(const std::string& id) { allowedButtons.insert(id); }

// The allowed set stays but has no effect until the next BlockButtons() empties it.
void TutorialUIManager::UnblockButtons() { blockButtons = false; }

void TutorialUIManager::HideUI(const std::string& id) {
  // A first wish creates the whole state with defaults, so hiding a new id also stores "not
  // highlighted" for elements that register later.
  uiStates[id].visible = false;
  for (auto* ui : ui::UIManager::Instance().GetUIObjects(id)) ui->HideUI();
}

void TutorialUIManager::ShowUI(const std::string& id) {
  uiStates[id].visible = true;
  for (auto* ui : ui::UIManager::Instance().GetUIObjects(id)) ui->ShowUI();
}

void TutorialUIManager::HighlightUI(const std::string& id) {
  uiStates[id].highlighted = true;
  for (auto* ui : ui::UIManager::Instance().GetUIObjects(id)) ui->EnableHighlight();
}

void TutorialUIManager::UnhighlightUI(const std::string& id) {
  uiStates[id].highlighted = false;
  for (auto* ui : ui::UIManager::Instance().GetUIObjects(id)) ui->DisableHighlight();
}

const UIState* TutorialUIManager::StateOf(std::string_view id) const {
  const auto it = uiStates.find(id);
  return it != uiStates.end() ? &it->second : nullptr;
}

void TutorialUIManager::applyStoredState(ui::IHighlightableUI& ui) {
  const UIState* state = StateOf(ui.InterfaceId());
  if (state == nullptr) return;
  state->visible ? ui.ShowUI() : ui.HideUI();
  state->highlighted ? ui.EnableHighlight() : ui.DisableHighlight();
}

}  // namespace varnok::tutorial
