/*
 * Drives one container object: showing and hiding set its active flag, and a container that is
 * gone turns both calls into no-ops.
 */
#include "ui/highlightable_ui.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace varnok::ui {

void HighlightableUI::ShowUI() {
  if (auto* c = container.Get()) c->SetActive(true);
}

void HighlightableUI::HideUI() {
  if (auto* c = container.Get()) c->SetActive(false);
}

bool HighlightableUI::IsVisible() const {
  const auto* c = container.Get();
  // An active container still counts as hidden while one of its parents is inactive.
  return c != nullptr && c->ActiveInHierarchy();
}

engine::Vec2 HighlightableUI::Position() const {
  const auto* rect = Object().Get<engine::UiRect>();
  if (rect == nullptr) return {};
  return rect->ScreenRect().Center();
}

}  // namespace varnok::ui
