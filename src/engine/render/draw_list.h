// What a frame draws, independent of how: solid and rounded quads, generated sprites, text runs and
// clip rectangles, in painting order. Every renderer (null, recording, SDL window, offscreen PNG)
// consumes the same list.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace varnok::engine {

enum class TextAlign { Start, Center, End };

// How far aligned content starts into its box when it leaves `room` to spare (integer room in
// whole pixels, rounding down).
template <class T>
constexpr T AlignOffset(TextAlign align, T room) {
  switch (align) {
    case TextAlign::Start: return 0;
    case TextAlign::Center: return room / 2;
    case TextAlign::End: return room;
  }
  return 0;
}

struct DrawQuad {
  Rect rect;
  Color color;
  float cornerRadius = 0;
  std::string sprite;  // name of a generated sprite; empty for a plain fill
  float rotation = 0;  // degrees, clockwise on screen, about the rectangle's centre
};

struct DrawText {
  Rect rect;
  std::string text;  // UTF-8
  float size = 16;   // pixels
  Color color;
  TextAlign horizontal = TextAlign::Start;
  TextAlign vertical = TextAlign::Start;
  bool wrap = false;
};

struct PushClip {
  Rect rect;
};
struct PopClip {};

struct RenderTarget;

// The picture of a render target, scaled into `rect` and tinted by `color`.
struct DrawTarget {
  Rect rect;
  Color color{255, 255, 255, 255};
  std::shared_ptr<const RenderTarget> target;
};

using DrawCommand = std::variant<DrawQuad, DrawText, PushClip, PopClip, DrawTarget>;

struct DrawList {
  int width = 0;  // the surface in pixels
  int height = 0;
  Color clear{0, 0, 0, 255};
  std::vector<DrawCommand> commands;

  void Clear() { commands.clear(); }
};

// An offscreen surface of a fixed size: what a camera drew into it last, kept as a draw list of
// its own in the target's pixels (its clear colour may be transparent). A renderer paints it
// offscreen at that size whenever a DrawTarget shows it; a target's own targets are not drawn.
struct RenderTarget {
  RenderTarget(int width, int height) : list{width, height, {0, 0, 0, 0}, {}} {}
  int Width() const { return list.width; }
  int Height() const { return list.height; }
  DrawList list;
};

}  // namespace varnok::engine
