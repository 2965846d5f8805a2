// UiRect: a widget's rectangle relative to its parent's, from anchors, a pivot, an offset and a
// size, plus a scale about the pivot. The UI system resolves it to screen pixels in the frames
// after a change (the setters mark what changed; see GameObject::MarkLayoutChanged).
//
// Coordinates are canvas units with y growing downwards: anchor and pivot (0, 0) are the top-left
// corner, (1, 1) the bottom-right. An object without a UiRect fills its parent's rectangle.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace varnok::engine {

// Per axis: screen = local * scale + offset. Widgets are never rotated, so this is all the
// transform a widget needs.
struct ScreenTransform {
  Vec2 scale{1, 1};
  Vec2 offset;

  bool operator==(const ScreenTransform&) const = default;

  Vec2 Apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  Rect Apply(const Rect& r) const;
  // Scaling by `s` about `pivot` (a point in local units), applied before this transform.
  ScreenTransform ScaledAbout(Vec2 pivot, Vec2 s) const;
};

class UiRect : public Component {
 public:
  // The rectangle of the parent that the anchors pick: each edge at anchorMin ... anchorMax of the
  // parent. Equal anchors give a point, (0, 0)-(1, 1) the whole parent.
  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  void SetAnchorMin(Vec2 value) { ChangeLayoutInput(anchorMin, value); }
  void SetAnchorMax(Vec2 value) { ChangeLayoutInput(anchorMax, value); }
  // The point of this rectangle that the anchored position places and the scale keeps fixed.
  Vec2 Pivot() const { return pivot; }
  void SetPivot(Vec2 value) { ChangeLayoutInput(pivot, value); }
  // From the anchor reference point (the pivot's share of the anchored area) to the pivot.
  Vec2 AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(Vec2 value) { ChangeLayoutInput(anchoredPosition, value); }
  void SetAnchoredPositionX(float x) { ChangeLayoutInput(anchoredPosition.x, x); }
  void SetAnchoredPositionY(float y) { ChangeLayoutInput(anchoredPosition.y, y); }
  // Added to the size of the anchored area: the size itself for point anchors.
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(Vec2 value) { ChangeLayoutInput(sizeDelta, value); }
  void SetSizeDeltaX(float x) { ChangeLayoutInput(sizeDelta.x, x); }
  void SetSizeDeltaY(float y) { ChangeLayoutInput(sizeDelta.y, y); }
  Vec2 Scale() const { return scale; }
  void SetScale(Vec2 value) { ChangeLayoutInput(scale, value); }

  // The name tests, tutorials and scripts find this widget by; empty for none.
  std::string interfaceId;

  // Point anchors at `anchor` (also the pivot), placed at `position` with `size`.
  void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size);
  // Fills the parent, inset by `left`, `top`, `right`, `bottom`.
  void SetStretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  // This rectangle within `parent` (both in the parent's units), before scaling.
  Rect Resolve(const Rect& parent) const { return ResolveAt(parent, anchoredPosition); }
  // The same with another anchored position.
  Rect ResolveAt(const Rect& parent, Vec2 position) const;
  // The pivot as a point of `local` (a rectangle from Resolve).
  Vec2 PivotPoint(const Rect& local) const;

  // Results of the last layout: the rectangle in its own units, in pixels, and the transform from
  // its own units to pixels (children are laid out in the same units).
  const Rect& LocalRect() const { return localRect; }
  const Rect& ScreenRect() const { return screenRect; }
  const ScreenTransform& ToScreen() const { return toScreen; }

 private:
  friend class UiSystem;

  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta;
  Vec2 scale{1, 1};

  Rect localRect;
  Rect screenRect;
  ScreenTransform toScreen;
};

}  // namespace varnok::engine
