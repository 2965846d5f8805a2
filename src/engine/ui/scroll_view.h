// ScrollView: a viewport that moves one content child by dragging and by the wheel, clamped so
// the content never leaves a gap at either end, and clips the content to its rectangle. The view
// places the content itself: at offset zero the content's top-left corner lies on the viewport's.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {

class GameObject;

class ScrollView : public PointerTarget {
 public:
  bool horizontal = false;
  bool vertical = true;
  // Canvas units per wheel step.
  float wheelStep = 40;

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

  bool TakesDrag() const override { return true; }
  bool TakesScroll() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;

  // Layout, called by the UI system after this view's rectangle is resolved and before its
  // children: clamps the offset and places the content.
  void ArrangeContent(const Rect& viewport, const ScreenTransform& toScreen);

 private:
  void moveBy(Vec2 units);
  Vec2 clamped(Vec2 value) const;

  uint64_t contentId = 0;
  Vec2 offset;
  Vec2 maxOffset;
  Vec2 pixelsPerUnit{1, 1};
  std::optional<Vec2> pendingNormalized;
  bool dragging = false;
};

}  // namespace varnok::engine
