/*
 * Walks the children with a cursor along one axis, pinning each to the start of that axis and
 * moving on by its size.
 */
#include "engine/ui/linear_layout.h"

#include "engine/scene/game_object.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {
namespace {

Vec2 along(bool vertical, Vec2 v, float value) {
  return vertical ? Vec2{v.x, value} : Vec2{value, v.y};
}

}  // namespace

void LinearLayout::Arrange() {
  const bool vertical = axis == Axis::Vertical;
  float cursor = paddingStart;
  bool first = true;
  for (GameObject* child : Object().Children()) {
    UiRect* rect = child->Get<UiRect>();
    if (rect == nullptr || !child->ActiveSelf() || !child->IsAlive()) continue;
    // Spacing goes between children: with start padding 10, spacing 5 and sizes 20 and 30, the
    // cursor places them at 10 and 35 and ends at 65.
    if (!first) cursor += spacing;
    first = false;
    rect->SetAnchorMin(along(vertical, rect->AnchorMin(), 0));
    rect->SetAnchorMax(along(vertical, rect->AnchorMax(), 0));
    rect->SetPivot(along(vertical, rect->Pivot(), 0));
    rect->SetAnchoredPosition(along(vertical, rect->AnchoredPosition(), cursor));
    cursor += vertical ? rect->SizeDelta().y : rect->SizeDelta().x;
  }
  if (!fitContent) return;
  if (UiRect* own = Object().Get<UiRect>()) {
    own->SetSizeDelta(along(vertical, own->SizeDelta(), cursor + paddingEnd));
  }
}

}  // namespace varnok::engine
