// HighlightableUI: an element that tutorials can hide and show by interface id; hiding
// deactivates its container. Highlighting it does nothing.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/live_ref.h"
#include "ui/ui_manager.h"

namespace varnok::ui {

class HighlightableUI final : public engine::Component, public IHighlightableUI {
 public:
  // The id is needed when the element registers, as it is added.
  explicit HighlightableUI(std::string interfaceId = "") : interfaceId(std::move(interfaceId)) {}

  ObjectRef container;

  std::string InterfaceId() const override { return interfaceId; }
  void EnableHighlight() override {}
  void DisableHighlight() override {}
  void ShowUI() override;
  void HideUI() override;
  bool IsVisible() const override;
  engine::Vec2 Position() const override;

  void OnCreate() override { UIManager::Instance().RegisterUI(*this); }
  void OnDestroy() override { UIManager::Instance().UnregisterUI(*this); }

 private:

  const std::string interfaceId;
};

}  // namespace varnok::ui
