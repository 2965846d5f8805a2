/*
 * Shifts an element horizontally until its chosen edge meets the main canvas's, measuring in
 * screen pixels once the countdown set by Allign() runs out.
 */
#include "ui/screen_aligned_ui.h"

#include "engine/core/logger.h"
#include "engine/scene/game_object.h"
#include "ui/canvas_reference.h"

namespace varnok::ui {

void ScreenAllignedUI::OnCreate() {
  rect = Object().Get<engine::UiRect>();
  if (rect == nullptr) Logger("ScreenAllignedUI").Error("No rectangle on " + Object().Name());
}

void ScreenAllignedUI::OnUpdate() {
  if (dirtyCounter <= 0) return;
  // From 2, the first update leaves 1 and the second aligns; another Allign() in between restarts
  // the count.
  if (--dirtyCounter == 0) align();
}

// Screen pixels are converted back to the element's own units through its parent's scale.
void ScreenAllignedUI::align() {
  auto* canvas = CanvasReference::GetReference(CanvasReferenceType::MainCanvas);
  if (rect == nullptr || canvas == nullptr || canvas->Rect() == nullptr) return;
  const auto& element = rect->ScreenRect();
  const auto& screen = canvas->Rect()->ScreenRect();
  const float pixels = type == ScreenAlignment::Right
                           ? (screen.x + screen.width) - (element.x + element.width)
                           : screen.x - element.x;
  if (rect->Scale().x == 0) return;
  // Dividing out the element's own scale leaves the parent's: 3 / 1.5 = 2, so a gap of 40 pixels
  // becomes a move of 20 units.
  const float parentScale = rect->ToScreen().scale.x / rect->Scale().x;
  if (parentScale != 0) rect->SetAnchoredPositionX(rect->AnchoredPosition().x + pixels / parentScale);
}

}  // namespace varnok::ui
