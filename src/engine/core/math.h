// Small value types for positions, rectangles and colours.
#pragma once

#include <cstdint>

namespace varnok::engine {

struct Vec2 {
  float x = 0;
  float y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Compares the floats exactly, so values reached by different arithmetic may count as unequal.
  constexpr bool operator==(const Vec2&) const = default;
};

// Screen rectangles in pixels, y growing downwards.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  // The left and top edges belong to the rectangle, the right and bottom ones do not: x = 0 with
  // width 10 holds 0 but not 10. Neighbours sharing an edge never both claim a point, and a
  // rectangle of zero size contains none.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace varnok::engine
