// ScrollView: a viewport that moves one content child by dragging and by the wheel, clamped so
// the content never leaves a gap at either end, and clips the content to its rectangle. The view
// places the content itself: at offset zero the content's top-left corner lies on the viewport's.
// Released from a drag, the content glides on at the finger's speed and slows down; touching the
// view, the wheel or setting the offset stops it.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui/animated_component.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {

class GameObject;

class ScrollView : public PointerTarget, public IAnimatedComponent {
 public:
  // The axes it scrolls along: vertical only unless set otherwise.
  bool Horizontal() const { return horizontal; }
  bool Vertical() const { return vertical; }
  void SetHorizontal(bool value) { ChangeLayoutInput(horizontal, value); }
  void SetVertical(bool value) { ChangeLayoutInput(vertical, value); }
  // Canvas units per wheel step.
  float wheelStep = 40;
  // Whether the content glides on after a drag, and the fraction of its speed it keeps after
  // gliding for a second.
  bool inertia = true;
  float decelerationRate = 0.135f;

  // The scrolled child (it needs a UiRect).
  void SetContent(GameObject& content);
  GameObject* Content() const;

  // How far the content is scrolled, in canvas units: 0 at the start (top, left), MaxOffset at
  // the end (bottom, right).
  Vec2 Offset() const { return offset; }
  void SetOffset(Vec2 value);
  // From the last layout.
  Vec2 MaxOffset() const { return maxOffset; }
  // Offset / MaxOffset per axis (0 where the content fits); a value set before the first layout
  // applies at that layout.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 value);

  // Scrolls so that `item`, a descendant of the content, starts at the viewport's start (top or
  // left) as far as the content allows. Uses the rectangles of the last layout.
  void ScrollTo(const GameObject& item);

  bool IsDragging() const { return dragging; }
  // The gliding speed in canvas units per second; while dragging, the finger's smoothed speed.
  Vec2 Velocity() const { return velocity; }

  bool TakesDrag() const override { return true; }
  bool TakesScroll() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDisable() override;
  void Advance(double deltaTime) override;

  // Layout, called by the UI system after this view's rectangle is resolved and before its
  // children: clamps the offset and places the content.
  void ArrangeContent(const Rect& viewport, const ScreenTransform& toScreen);

 private:
  // Every change of the offset goes through here, so the content is placed again.
  void setOffset(Vec2 value);
  void moveBy(Vec2 units);
  Vec2 clamped(Vec2 value) const;
  void glide(float seconds);

  bool horizontal = false;
  bool vertical = true;
  uint64_t contentId = 0;
  Vec2 offset;
  Vec2 maxOffset;
  Vec2 pixelsPerUnit{1, 1};
  std::optional<Vec2> pendingNormalized;
  bool dragging = false;
  Vec2 velocity;
  // Canvas units dragged since the last frame's speed estimate.
  Vec2 draggedSinceFrame;
};

}  // namespace varnok::engine
