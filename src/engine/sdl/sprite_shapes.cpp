/*
 * Draws sprites from formulas on the unit square. A shape function answers a point with a shade,
 * or -1 outside; rasterise asks it at a grid of points in each pixel and turns the hits into grey
 * and alpha. GenerateSprite finds the function by name in a table that also supplies SpriteNames,
 * while GenerateCornerMask hands the same rasteriser a shape of its own.
 */
#include "engine/sdl/sprite_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace varnok::engine {
namespace {

// Shade (0..255) of a point of the unit square, v growing downwards; negative outside the shape.
using Shape = std::function<int(float u, float v)>;

// Samples per pixel side: 4 x 4 samples give 17 coverage levels, smooth enough for edges.
constexpr int Samples = 4;

// Points on the rim count as inside. The radii ru and rv must not be zero, as both are divisors.
bool inEllipse(float u, float v, float cu, float cv, float ru, float rv) {
  const float du = (u - cu) / ru;
  const float dv = (v - cv) / rv;
  return du * du + dv * dv <= 1.0f;
}

bool inBox(float u, float v, float u0, float v0, float u1, float v1) {
  return u >= u0 && u <= u1 && v >= v0 && v <= v1;
}

// Even-odd rule, so the star's polygon needs no triangulation.
template <size_t N>
bool inPolygon(float u, float v, const std::array<std::array<float, 2>, N>& points) {
  bool inside = false;
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const auto& a = points[i];
    const auto& b = points[j];
    // An edge counts when its ends lie on different sides of v and it crosses that height to the
    // right of u. Horizontal edges fail the first test, so the division never meets zero, and a
    // corner shared by two edges is not counted twice. For the diamond at (0.5, 0.5), one edge
    // crosses at 0.92 and flips the result, another at 0.08 does not: inside.
    if ((a[1] > v) != (b[1] > v) && u < (b[0] - a[0]) * (v - a[1]) / (b[1] - a[1]) + a[0]) {
      inside = !inside;
    }
  }
  return inside;
}

std::array<std::array<float, 2>, 10> starPoints() {
  std::array<std::array<float, 2>, 10> points{};
  for (size_t i = 0; i < points.size(); ++i) {
    // Even points are tips, odd ones the notches between them, 36 degrees apart. Point 0 has the
    // angle -90 degrees, which is up because v grows downwards, and lands at (0.5, 0.02).
    const float radius = i % 2 == 0 ? 0.5f : 0.2f;
    const float angle = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
    points[i] = {0.5f + radius * std::cos(angle), 0.52f + radius * std::sin(angle)};
  }
  return points;
}

int circle(float u, float v) { return inEllipse(u, v, 0.5f, 0.5f, 0.5f, 0.5f) ? 255 : -1; }

int star(float u, float v) {
  static const auto points = starPoints();
  return inPolygon(u, v, points) ? 255 : -1;
}

// A hull with a porthole, a fin above and below the tail and a flame-coloured exhaust.
int ship(float u, float v) {
  // The first hit decides the shade, so the porthole has to be tested before the hull that
  // surrounds it. The hull in turn hides the inner ends of the fins and the exhaust.
  if (inEllipse(u, v, 0.62f, 0.5f, 0.08f, 0.1f)) return 90;
  if (inEllipse(u, v, 0.52f, 0.5f, 0.46f, 0.22f)) return 255;
  static const std::array<std::array<float, 2>, 3> upperFin{{{0.1f, 0.4f}, {0.4f, 0.4f}, {0.12f, 0.06f}}};
  static const std::array<std::array<float, 2>, 3> lowerFin{{{0.1f, 0.6f}, {0.4f, 0.6f}, {0.12f, 0.94f}}};
  if (inPolygon(u, v, upperFin) || inPolygon(u, v, lowerFin)) return 200;
  if (inBox(u, v, 0.0f, 0.42f, 0.08f, 0.58f)) return 150;
  return -1;
}

// A body with a band, a domed lid and a lock.
int chest(float u, float v) {
  // The lock overlaps both band and body, so it comes first.
  if (inBox(u, v, 0.44f, 0.42f, 0.56f, 0.6f)) return 80;
  if (inBox(u, v, 0.08f, 0.42f, 0.92f, 0.48f)) return 140;
  if (inBox(u, v, 0.08f, 0.48f, 0.92f, 0.92f)) return 210;
  // The limit on v keeps the upper half of the ellipse, which peaks at v = 0.12.
  if (v <= 0.42f && inEllipse(u, v, 0.5f, 0.42f, 0.42f, 0.3f)) return 255;
  return -1;
}

int triangle(float u, float v) {
  static const std::array<std::array<float, 2>, 3> points{{{0.5f, 0.04f}, {0.97f, 0.92f}, {0.03f, 0.92f}}};
  return inPolygon(u, v, points) ? 255 : -1;
}

int diamond(float u, float v) {
  static const std::array<std::array<float, 2>, 4> points{{{0.5f, 0.0f}, {0.92f, 0.5f}, {0.5f, 1.0f}, {0.08f, 0.5f}}};
  return inPolygon(u, v, points) ? 255 : -1;
}

int hexagon(float u, float v) {
  static const std::array<std::array<float, 2>, 6> points{
      {{0.25f, 0.07f}, {0.75f, 0.07f}, {1.0f, 0.5f}, {0.75f, 0.93f}, {0.25f, 0.93f}, {0.0f, 0.5f}}};
  return inPolygon(u, v, points) ? 255 : -1;
}

int cross(float u, float v) {
  return inBox(u, v, 0.34f, 0.04f, 0.66f, 0.96f) || inBox(u, v, 0.04f, 0.34f, 0.96f, 0.66f) ? 255 : -1;
}

int ring(float u, float v) {
  return inEllipse(u, v, 0.5f, 0.5f, 0.5f, 0.5f) && !inEllipse(u, v, 0.5f, 0.5f, 0.27f, 0.27f) ? 255 : -1;
}

// A crescent: a disc with an offset disc cut out of it.
int moon(float u, float v) {
  return inEllipse(u, v, 0.5f, 0.5f, 0.48f, 0.48f) && !inEllipse(u, v, 0.72f, 0.38f, 0.4f, 0.4f) ? 255 : -1;
}

// The ship facing left, as the enemies fly.
int enemy(float u, float v) { return ship(1.0f - u, v); }

// A half disc on the bottom edge, dark at its top and bright at the bottom: the glow of a horizon.
int glow(float u, float v) {
  // The ellipse is wider than the square, which cuts off its sides. The shade grows with the
  // square of v: 63 at v = 0.5, 255 at the bottom.
  return inEllipse(u, v, 0.5f, 1.0f, 0.75f, 1.0f) ? static_cast<int>(v * v * 255.0f) : -1;
}

// A sloped roof with a mast and a beacon on top.
int roof(float u, float v) {
  if (inEllipse(u, v, 0.5f, 0.08f, 0.03f, 0.06f)) return 255;
  if (inBox(u, v, 0.485f, 0.1f, 0.515f, 0.45f)) return 170;
  static const std::array<std::array<float, 2>, 4> slope{{{0.0f, 1.0f}, {0.12f, 0.45f}, {0.88f, 0.45f}, {1.0f, 1.0f}}};
  return inPolygon(u, v, slope) ? 220 : -1;
}

// A row of towers of several heights with lit windows, for the distant city.
int skyline(float u, float v) {
  // Each value is the v where a tower begins, so smaller means taller: 0.15 is the highest.
  static constexpr std::array<float, 12> tops{0.35f, 0.6f, 0.2f, 0.5f, 0.7f, 0.3f,
                                              0.55f, 0.15f, 0.45f, 0.65f, 0.25f, 0.5f};
  // The minimum keeps u = 1 in the last column instead of one past the end.
  const auto column = std::min(static_cast<size_t>(u * tops.size()), tops.size() - 1);
  if (v < tops[column]) return -1;
  // The fractional parts give the place within a window cell, four cells across a tower and 24
  // down the image.
  const float cellU = u * tops.size() * 4 - std::floor(u * tops.size() * 4);
  const float cellV = v * 24 - std::floor(v * 24);
  // A window fills the middle of its cell, and the remainder test leaves some dark. At (0.51, 0.6)
  // the column is 6 and the row 14; 42 + 14 leaves 2, so it is lit. Row 15 of that tower leaves 0
  // and stays dark.
  const bool window = cellU > 0.3f && cellU < 0.7f && cellV > 0.3f && cellV < 0.7f &&
                      (column * 7 + static_cast<size_t>(v * 24)) % 3 != 0;
  return window ? 255 : 90;
}

struct NamedShape {
  std::string_view name;
  int (*shape)(float, float);
};

// The count must match the rows: a larger one would compile and leave an entry with an empty name
// and a null function.
constexpr std::array<NamedShape, 14> shapes{{
    {"circle", circle},
    {"star", star},
    {"ship", ship},
    {"chest", chest},
    {"triangle", triangle},
    {"diamond", diamond},
    {"hexagon", hexagon},
    {"cross", cross},
    {"ring", ring},
    {"moon", moon},
    {"enemy", enemy},
    {"glow", glow},
    {"roof", roof},
    {"skyline", skyline},
}};

// Static storage, so the span that SpriteNames returns stays valid.
constexpr std::array<std::string_view, shapes.size()> names = [] {
  std::array<std::string_view, shapes.size()> all{};
  for (size_t i = 0; i < shapes.size(); ++i) all[i] = shapes[i].name;
  return all;
}();

// Both sides must be at least 1; the callers clamp them, which also limits the buffer to 4 MiB.
SpriteImage rasterise(int width, int height, const Shape& shape) {
  SpriteImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      int shadeSum = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          // Samples sit at the centres of their sub-cells: for x = 0 and width 4 the first u is
          // 0.125 / 4 = 0.03125.
          const float u = (static_cast<float>(x) + (sx + 0.5f) / Samples) / static_cast<float>(width);
          const float v = (static_cast<float>(y) + (sy + 0.5f) / Samples) / static_cast<float>(height);
          const int shade = shape(u, v);
          if (shade >= 0) {
            ++covered;
            shadeSum += shade;
          }
        }
      }
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // The mean covers only the samples that hit, so edges fade through alpha without darkening.
      // With 6 of 16 samples at 255, the shade stays 255 and alpha becomes 95.
      const auto shade = static_cast<uint8_t>(covered > 0 ? shadeSum / covered : 0);
      p[0] = p[1] = p[2] = shade;
      p[3] = static_cast<uint8_t>(covered * 255 / (Samples * Samples));
    }
  }
  return image;
}

}  // namespace

std::span<const std::string_view> SpriteNames() { return names; }

std::optional<SpriteImage> GenerateSprite(std::string_view name, int width, int height) {
  const auto found = std::find_if(shapes.begin(), shapes.end(),
                                  [&](const NamedShape& s) { return s.name == name; });
  if (found == shapes.end()) return std::nullopt;
  return rasterise(std::clamp(width, 1, MaxSpriteSide), std::clamp(height, 1, MaxSpriteSide),
                   found->shape);
}

SpriteImage GenerateCornerMask(int radius) {
  const int side = std::clamp(radius, 1, MaxSpriteSide);
  // Centre (1, 1) with radius 1 leaves just the disc's top-left quarter in the square.
  return rasterise(side, side, [](float u, float v) {
    return inEllipse(u, v, 1.0f, 1.0f, 1.0f, 1.0f) ? 255 : -1;
  });
}

}  // namespace varnok::engine
