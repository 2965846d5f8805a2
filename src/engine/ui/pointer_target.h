// Pointer targets: widgets that receive the pointer. The UI system delivers, to the nearest target
// at or above the topmost widget under the pointer:
//   OnPointerDown / OnPointerUp  press and release (always paired, also when the press was dragged)
//   OnTap                        release on the same target without a drag
// and, to the nearest target at or above it that takes them, drags (begin, move, end) and wheel
// scrolls; so a button inside a scroll view lets the view scroll. A target that is not
// interactable still stops the search but receives nothing.
#pragma once

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace varnok::engine {

struct PointerEvent {
  Vec2 position;       // pixels
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous drag event (drags only)
  float scroll = 0;    // wheel steps, positive away from the user (scrolls only)
};

class PointerTarget : public Component {
 public:
  bool interactable = true;

  // Pressed, and the press has not turned into a drag.
  bool IsHeld() const { return held; }

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnTap(const PointerEvent& /*event*/) {}

  virtual bool TakesDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}

  virtual bool TakesScroll() const { return false; }
  virtual void OnScroll(const PointerEvent& /*event*/) {}

  void OnDisable() override { held = false; }

 private:
  friend class UiSystem;
  bool held = false;
};

// A tappable widget.
class Button : public PointerTarget {
 public:
  Signal<> clicked;

  // A tap in code, as tutorials and scripts inject them.
  void Click() { clicked.Emit(); }

  void OnTap(const PointerEvent& /*event*/) override { Click(); }
};

}  // namespace varnok::engine
