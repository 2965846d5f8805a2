#include "engine/ui/linear_layout.h"

#include "engine/scene/game_object.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {

void LinearLayout::Arrange() {
  const bool vertical = axis == Axis::Vertical;
  float cursor = paddingStart;
  bool first = true;
  for (GameObject* child : Object().Children()) {
    UiRect* rect = child->Get<UiRect>();
    if (rect == nullptr || !child->ActiveSelf() || !child->IsAlive()) continue;
    if (!first) cursor += spacing;
    first = false;
    float& anchorMin = vertical ? rect->anchorMin.y : rect->anchorMin.x;
    float& anchorMax = vertical ? rect->anchorMax.y : rect->anchorMax.x;
    float& pivot = vertical ? rect->pivot.y : rect->pivot.x;
    float& position = vertical ? rect->anchoredPosition.y : rect->anchoredPosition.x;
    anchorMin = anchorMax = pivot = 0;
    position = cursor;
    cursor += vertical ? rect->sizeDelta.y : rect->sizeDelta.x;
  }
  if (!fitContent) return;
  if (UiRect* own = Object().Get<UiRect>()) {
    (vertical ? own->sizeDelta.y : own->sizeDelta.x) = cursor + paddingEnd;
  }
}

}  // namespace varnok::engine
