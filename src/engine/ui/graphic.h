// Graphic: a component that draws something in its widget's rectangle. Images, texts and particle
// emitters are graphics; the UI system draws them in tree order, and those that are raycast
// targets catch taps (an invisible full-screen image is how a screen swallows taps).
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace varnok::engine {

// Where and how a graphic draws this frame.
struct GraphicContext {
  Rect localRect;    // the widget's rectangle in its own units
  Rect screenRect;   // the same in pixels
  ScreenTransform toScreen;
  float alpha = 1;   // product of the alpha groups above
};

class Graphic : public Component {
 public:
  Color color;
  // Takes pointer hits in its rectangle.
  bool raycastTarget = true;

  virtual void Draw(const GraphicContext& context, DrawList& list) const = 0;

 protected:
  // `c` with its alpha multiplied by `alpha`.
  static Color Faded(Color c, float alpha);
};

}  // namespace varnok::engine
