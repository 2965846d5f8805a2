/*
 * Resolves anchors, pivot, position and size into a rectangle, one axis at a time, and maps
 * rectangles to pixels by scale and offset.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>

namespace varnok::engine {
namespace {

// One axis of the resolution: returns the start and the length.
std::pair<float, float> resolveAxis(float parentStart, float parentLength, float anchorMin,
                                    float anchorMax, float pivot, float position, float delta) {
  const float areaStart = parentStart + anchorMin * parentLength;
  const float areaLength = (anchorMax - anchorMin) * parentLength;
  const float length = areaLength + delta;
  // With a parent of 0 to 200, both anchors and the pivot at 0.5, position 10 and delta 40, the
  // pivot lies at 110 and the result starts at 90.
  const float pivotAt = areaStart + pivot * areaLength + position;
  return {pivotAt - pivot * length, length};
}

}  // namespace

Rect ScreenTransform::Apply(const Rect& r) const {
  const Vec2 a = Apply(Vec2{r.x, r.y});
  const Vec2 b = Apply(Vec2{r.x + r.width, r.y + r.height});
  // A negative scale mirrors; the rectangle keeps a positive size.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The pivot keeps its pixel: with scale 2, offset 0, p 50 and s 0.5, the new scale is 1 and the
// offset 50, so 50 still maps to 100.
ScreenTransform ScreenTransform::ScaledAbout(Vec2 p, Vec2 s) const {
  // local q maps to parent p + (q - p) * s, then through this transform.
  return {{scale.x * s.x, scale.y * s.y},
          {offset.x + scale.x * p.x * (1 - s.x), offset.y + scale.y * p.y * (1 - s.y)}};
}

void UiRect::SetAnchored(Vec2 anchor, Vec2 position, Vec2 size) {
  SetAnchorMin(anchor);
  SetAnchorMax(anchor);
  SetPivot(anchor);
  SetAnchoredPosition(position);
  SetSizeDelta(size);
}

void UiRect::SetStretch(float left, float top, float right, float bottom) {
  SetAnchorMin({0, 0});
  SetAnchorMax({1, 1});
  SetPivot({0.5f, 0.5f});
  // Insets 10 left and 30 right in a width of 200 give delta -40 and position -10, hence 10 to
  // 170.
  SetSizeDelta({-(left + right), -(top + bottom)});
  SetAnchoredPosition({(left - right) / 2, (top - bottom) / 2});
}

Rect UiRect::ResolveAt(const Rect& parent, Vec2 position) const {
  const auto [x, w] = resolveAxis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x,
                                  position.x, sizeDelta.x);
  const auto [y, h] = resolveAxis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y,
                                  position.y, sizeDelta.y);
  return {x, y, w, h};
}

Vec2 UiRect::PivotPoint(const Rect& local) const {
  return {local.x + pivot.x * local.width, local.y + pivot.y * local.height};
}

}  // namespace varnok::engine
