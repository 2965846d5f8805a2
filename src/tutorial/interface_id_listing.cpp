/*
 * Takes a snapshot of the registered interface elements and turns it into tab-separated text or a
 * file. Listing asks the UI manager for the elements and works out path, visibility and tap state
 * for each; formatting uses only those entries. The tap state combines the button's own condition
 * with the tutorial's blocking.
 */
#include "tutorial/interface_id_listing.h"

#include <fstream>
#include <stdexcept>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "tutorial/tutorial_ui_manager.h"
#include "ui/button_base.h"
#include "ui/stateful_button.h"
#include "ui/ui_manager.h"

namespace varnok::tutorial {
namespace {

std::string pathOf(const engine::GameObject& object) {
  // Built from the leaf upwards, each parent put in front: "Play", then "Menu/Play", then
  // "Root/Menu/Play".
  std::string path = object.Name();
  for (const auto* up = object.Parent(); up != nullptr; up = up->Parent()) {
    path = up->Name() + "/" + path;
  }
  return path;
}

bool actsOnTap(const ui::ButtonBase& button) {
  if (!button.interactable || !button.IsActiveAndEnabled()) return false;
  const auto* stateful = dynamic_cast<const ui::StatefulButton*>(&button);
  if (stateful != nullptr && !stateful->State()) return false;
  // The exemption skips only the tutorial's blocking; the checks above still apply to such a
  // button.
  const bool exempt = stateful != nullptr && stateful->ignoreTutorial;
  return exempt || TutorialUIManager::Instance().AllowsButton(button.InterfaceId());
}

}  // namespace

std::vector<InterfaceIdEntry> ListInterfaceIds() {
  std::vector<InterfaceIdEntry> entries;
  for (auto* element : ui::UIManager::Instance().AllUIObjects()) {
    InterfaceIdEntry entry{element->InterfaceId(), "", element->IsVisible(), false, false};
    if (entry.id.empty()) continue;
    // An element that is no component keeps an empty path and its own visibility.
    if (const auto* component = dynamic_cast<const engine::Component*>(element)) {
      entry.path = pathOf(component->Object());
      entry.visible = entry.visible && component->Object().ActiveInHierarchy();
    }
    if (const auto* button = dynamic_cast<const ui::ButtonBase*>(element)) {
      entry.isButton = true;
      entry.enabled = actsOnTap(*button);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string FormatInterfaceIds(const std::vector<InterfaceIdEntry>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry.id + "\t" + entry.path + "\t" + (entry.visible ? "visible" : "hidden") + "\t" +
            (!entry.isButton ? "-" : entry.enabled ? "enabled" : "disabled") + "\n";
  }
  return text;
}

void WriteInterfaceIds(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << FormatInterfaceIds(ListInterfaceIds());
  // Flushing first brings buffered write errors into the stream state, so the test below catches
  // them as well as a failed open.
  out.flush();
  if (!out) throw std::runtime_error("Cannot write the interface ids to " + path);
}

}  // namespace varnok::tutorial
