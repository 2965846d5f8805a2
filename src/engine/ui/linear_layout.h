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

  Axis GetAxis() const { return axis; }
  void SetAxis(Axis value) { ChangeLayoutInput(axis, value); }
  float Spacing() const { return spacing; }
  void SetSpacing(float value) { ChangeLayoutInput(spacing, value); }
  // Before the first child and after the last.
  float PaddingStart() const { return paddingStart; }
  float PaddingEnd() const { return paddingEnd; }
  void SetPadding(float start, float end) {
    ChangeLayoutInput(paddingStart, start);
    ChangeLayoutInput(paddingEnd, end);
  }
  // Sets this object's sizeDelta along the axis to the stacked length (meant for a rectangle
  // whose anchors along the axis coincide).
  bool FitsContent() const { return fitContent; }
  void SetFitContent(bool value) { ChangeLayoutInput(fitContent, value); }

  // Layout, called by the UI system children first: places the children (and fits this
  // rectangle).
  void Arrange();

 private:
  Axis axis = Axis::Vertical;
  float spacing = 0;
  float paddingStart = 0;
  float paddingEnd = 0;
  bool fitContent = false;
};

}  // namespace varnok::engine
