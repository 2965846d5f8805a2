// Text: a UTF-8 label drawn in its widget's rectangle. It breaks into lines at newlines and, with
// `wrap`, to fit the rectangle's width, measured with the current font metrics; the lines are
// aligned as a block inside the rectangle and go to the draw list one run per line, so every
// renderer shows the same breaks.
#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace varnok::engine {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string text, float size = 16) : text(std::move(text)), size(size) {
    raycastTarget = false;
  }

  std::string text;
  float size = 16;  // canvas units
  TextAlign horizontal = TextAlign::Start;
  TextAlign vertical = TextAlign::Start;
  bool wrap = false;

  // The lines and their extent in canvas units when laid out `width` units wide (wrapping only
  // with `wrap`); a layout that fits a rectangle to its label asks this.
  TextBlock Measure(float width) const;

  void Draw(const GraphicContext& context, DrawList& list) const override;
};

}  // namespace varnok::engine
