/*
 * Keeps plain pointers to live interface elements in lists keyed by id and answers queries by
 * walking those lists. Nothing here owns an element, so each one must unregister before it dies,
 * under the id it registered with. Registering and unregistering change the list first and emit
 * signals afterwards, so a listener that queries the registry finds the new state. Reported taps
 * bypass the lists and go straight out as a signal.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "ui/stateful_button.h"

namespace varnok::ui {

UIManager::UIManager() : log("UIManager") {}

UIManager& UIManager::Instance() {
  static UIManager instance;
  return instance;
}

void UIManager::RegisterUI(IHighlightableUI& ui) {
  const std::string id = ui.InterfaceId();
  log.Debug("Registering UI Object with Id: " + id);
  auto& list = uiObjects[id];
  // A repeated registration emits nothing, so listeners don't hear of the same element twice.
  if (std::find(list.begin(), list.end(), &ui) != list.end()) {
    log.Error("Trying to add UI Object twice: " + id);
    return;
  }
  list.push_back(&ui);
  UIRegistered.Emit(ui);
  // The two interfaces are unrelated types, so only a runtime cast on the whole object can find
  // its button side.
  if (auto* button = dynamic_cast<IButton*>(&ui)) ButtonRegistered.Emit(*button);
}

// The element must still be whole here: called from a base class destructor, InterfaceId and the
// cast would no longer reach the derived class.
void UIManager::UnregisterUI(IHighlightableUI& ui) {
  const std::string id = ui.InterfaceId();
  const auto it = uiObjects.find(id);
  if (it == uiObjects.end()) {
    log.Warn("Trying to remove unknown UI Object: " + id);
    return;
  }
  std::erase(it->second, &ui);
  UIUnregistered.Emit(ui);
  if (auto* button = dynamic_cast<StatefulButton*>(&ui)) ButtonUnregistered.Emit(*button);
}

// Unregistering leaves an emptied list in the map, so finding the key alone doesn't prove that an
// element is present.
bool UIManager::IsRegistered(std::string_view id) const {
  const auto it = uiObjects.find(id);
  return it != uiObjects.end() && !it->second.empty();
}

bool UIManager::IsVisible(std::string_view id) const {
  const auto it = uiObjects.find(id);
  if (it == uiObjects.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](auto* ui) { return ui->IsVisible(); });
}

bool UIManager::GetPosition(std::string_view id, engine::Vec2& position) const {
  position = {};
  const auto it = uiObjects.find(id);
  if (it == uiObjects.end()) return false;
  for (auto* ui : it->second) {
    if (ui->IsVisible()) {
      position = ui->Position();
      return true;
    }
  }
  return false;
}

std::vector<IButton*> UIManager::GetButtons() const {
  std::vector<IButton*> buttons;
  for (const auto& [id, list] : uiObjects) {
    for (auto* ui : list) {
      if (auto* button = dynamic_cast<IButton*>(ui)) buttons.push_back(button);
    }
  }
  return buttons;
}

std::vector<IButton*> UIManager::GetButtons(std::string_view id) const {
  std::vector<IButton*> buttons;
  for (auto* ui : GetUIObjects(id)) {
    if (auto* button = dynamic_cast<IButton*>(ui)) buttons.push_back(button);
  }
  return buttons;
}

// Returns a copy, so the caller may register or unregister elements while walking it.
std::vector<IHighlightableUI*> UIManager::GetUIObjects(std::string_view id) const {
  const auto it = uiObjects.find(id);
  return it == uiObjects.end() ? std::vector<IHighlightableUI*>{} : it->second;
}

std::vector<IHighlightableUI*> UIManager::AllUIObjects() const {
  std::vector<IHighlightableUI*> all;
  for (const auto& [id, list] : uiObjects) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void UIManager::NotifyButtonClicked(const std::string& id) { ButtonClicked.Emit(id); }

}  // namespace varnok::ui
