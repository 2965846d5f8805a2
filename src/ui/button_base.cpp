/*
 * Keeps a button registered with the UI manager from OnCreate to OnDestroy and turns its clicks
 * into HandleTap. Hiding and showing switch the renderer, the derived class's content and
 * `interactable` together, while `hidden` remembers the wish for a renderer that arrives later. A
 * highlight marker is borrowed from the object pool and remembered by its instance id.
 */
#include "ui/button_base.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "ui/pooled_object_manager.h"

namespace varnok::ui {

void ButtonBase::OnCreate() {
  setInterfaceId(idPrefix);
  UIManager::Instance().RegisterUI(*this);
  clickConnection = clicked.Connect([this] { HandleTap(); });
}

void ButtonBase::OnStart() {
  if (hidden) HideUI();
}

void ButtonBase::OnDestroy() {
  clicked.Disconnect(clickConnection);
  UIManager::Instance().UnregisterUI(*this);
}

void ButtonBase::SetButtonId(const std::string& id) {
  std::string newId = idPrefix + id;
  if (newId == interfaceId) return;
  // The button leaves the registry while it still reports its old id and enters again once it
  // reports the new one.
  UIManager::Instance().UnregisterUI(*this);
  setInterfaceId(std::move(newId));
  UIManager::Instance().RegisterUI(*this);
}

// The widget rectangle carries the id too, so scripts and tests find the button by it.
void ButtonBase::setInterfaceId(std::string id) {
  interfaceId = std::move(id);
  if (auto* rect = Object().Get<engine::UiRect>()) rect->interfaceId = interfaceId;
}

void ButtonBase::EnableHighlight() {
  if (highlightObj != 0 || !highlightTemplate) return;
  auto* pools = PooledObjectManager::Instance();
  // Without a pool highlightObj stays 0, so a later call can try again.
  if (pools == nullptr) return;
  auto& marker = pools->GetObject(*highlightTemplate);
  marker.SetParent(&Object());
  highlightObj = marker.InstanceId();
}

void ButtonBase::DisableHighlight() {
  if (highlightObj == 0) return;
  // The id is cleared before the lookup, so the button counts as unhighlighted even when the
  // marker is already gone.
  auto* marker = GetWorld().Find(std::exchange(highlightObj, 0));
  auto* pools = PooledObjectManager::Instance();
  if (marker != nullptr && pools != nullptr) pools->ReleaseObject(*marker);
}

void ButtonBase::HideUI() {
  hidden = true;
  if (auto* renderer = canvasRenderer.Get()) renderer->SetEnabled(false);
  SetContentShown(false);
  interactable = false;
}

void ButtonBase::ShowUI() {
  hidden = false;
  if (auto* renderer = canvasRenderer.Get()) renderer->SetEnabled(true);
  SetContentShown(true);
  interactable = true;
}

bool ButtonBase::IsVisible() const {
  const auto* renderer = canvasRenderer.Get();
  return !hidden && renderer != nullptr && renderer->Enabled();
}

engine::Vec2 ButtonBase::Position() const {
  const auto* rect = Object().Get<engine::UiRect>();
  if (rect == nullptr) return {};
  return rect->ScreenRect().Center();
}

}  // namespace varnok::ui
