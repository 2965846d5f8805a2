/*
 * Generates sprites and a corner mask and judges them by the alpha byte of their RGBA pixels. The
 * shape tests measure how much of the square is covered, compare shapes in pairs and try unknown
 * names and odd sizes. The mask test samples single pixels, then checks symmetry and the rise of
 * alpha towards the bottom right.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "engine/sdl/sprite_shapes.h"

namespace varnok::engine {
namespace {

// Starts at byte 3 and steps by 4, so it reads alpha at bytes 3, 7, 11 and so on. A faint
// antialiased pixel counts as covered.
int coveredPixels(const SpriteImage& image) {
  int n = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 0 ? 1 : 0;
  return n;
}

TEST(SpriteShapes, EveryNamedShapeCoversPartOfItsSquareAndIsRepeatable) {
  ASSERT_EQ(SpriteNames().size(), 14u);
  for (const auto name : SpriteNames()) {
    const auto image = GenerateSprite(name, 64, 48);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    ASSERT_EQ(image->rgba.size(), 64u * 48u * 4u);
    const int covered = coveredPixels(*image);
    EXPECT_GT(covered, 64 * 48 / 5) << name;
    EXPECT_LT(covered, 64 * 48) << name;
    EXPECT_EQ(image->rgba, GenerateSprite(name, 64, 48)->rgba) << name;
  }
}

TEST(SpriteShapes, TheMiniGameSymbolsTellApartPixelByPixel) {
  // A player matches them at a glance: every two of them differ in a good share of their pixels.
  const char* const symbols[] = {"circle", "star", "triangle", "diamond", "hexagon", "cross", "ring", "moon"};
  for (size_t i = 0; i < std::size(symbols); ++i) {
    for (size_t j = i + 1; j < std::size(symbols); ++j) {
      const char* a = symbols[i];
      const char* b = symbols[j];
      const auto imageA = GenerateSprite(a, 48, 48);
      const auto imageB = GenerateSprite(b, 48, 48);
      ASSERT_TRUE(imageA && imageB) << a << " " << b;
      int differing = 0;
      // Splitting alpha at 127 compares silhouettes rather than edge shading; more than 230 of the
      // 2304 pixels must differ. This i hides the outer one, which is harmless because a and b are
      // already chosen.
      for (size_t i = 3; i < imageA->rgba.size(); i += 4)
        differing += (imageA->rgba[i] > 127) != (imageB->rgba[i] > 127) ? 1 : 0;
      EXPECT_GT(differing, 48 * 48 / 10) << a << " and " << b;
    }
  }
}

TEST(SpriteShapes, UnknownNamesHaveNoSpriteAndSizesAreClamped) {
  EXPECT_FALSE(GenerateSprite("dragon", 10, 10));
  EXPECT_FALSE(GenerateSprite("", 10, 10));
  // Width and height are clamped separately: a bad size still yields a sprite, unlike a bad name.
  const auto huge = GenerateSprite("circle", 1 << 30, -5);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->width, MaxSpriteSide);
  EXPECT_EQ(huge->height, 1);
}

TEST(SpriteShapes, CornerMaskIsAQuarterDiscAroundTheBottomRightCorner) {
  const SpriteImage mask = GenerateCornerMask(8);
  ASSERT_EQ(mask.width, 8);
  // Rows are 8 pixels of 4 bytes: (2, 2) reads byte (2 * 8 + 2) * 4 + 3 = 75.
  auto alpha = [&](int x, int y) { return mask.rgba[(static_cast<size_t>(y) * 8 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(7, 7), 255);
  EXPECT_EQ(alpha(7, 0), 255) << "the rim touches the top edge above the centre";
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_GT(alpha(2, 2), 0) << "antialiased rim";
  EXPECT_LT(alpha(2, 2), 255);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(alpha(x, y), alpha(y, x)) << "symmetric about the diagonal at " << x << "," << y;
      if (x > 0) {
        EXPECT_LE(alpha(x - 1, y), alpha(x, y)) << "grows towards the centre";
      }
    }
  }
  EXPECT_EQ(GenerateCornerMask(0).width, 1);
}

}  // namespace
}  // namespace varnok::engine
