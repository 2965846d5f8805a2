// LinearLayout: stacks the active children that have a UiRect one after another, from the top
// (vertical) or the left (horizontal), in child order; optionally resizes its own rectangle to fit
// them, so a scroll view's content grows with its list. Along the stacking axis each child keeps
// its size (sizeDelta) and gets point anchors at the start; across it keeps its own anchors.
#pragma once

#include "engine/scene/component.h"

namespace varnok::engine {

class LinearLayout : public Component {
 public:
  enum class Axis { Vertical, Horizontal };

  Axis axis = Axis::Vertical;
  float spacing = 0;
  float paddingStart = 0;  // before the first child
  float paddingEnd = 0;    // after the last child
  // Sets this object's sizeDelta along the axis to the stacked length (meant for a rectangle
  // whose anchors along the axis coincide).
  bool fitContent = false;

  // Layout, called by the UI system children first: places the children (and fits this
  // rectangle).
  void Arrange();
};

}  // namespace varnok::engine
