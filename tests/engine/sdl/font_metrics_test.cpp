/*
 * Checks text measurements against the pixels the software renderer really paints. Creating a
 * SoftwareRenderer makes an SdlFontMetrics the current one, so the first test builds the renderer
 * before it asks for CurrentFontMetrics, while the second builds its own metrics over a FontCache.
 * The last test follows the installed metrics through a renderer's life and expects the earlier
 * ones back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/sdl/font_cache.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "engine/sdl/software_renderer.h"

namespace varnok::engine {
namespace {

constexpr Color Background{0, 0, 0, 255};
constexpr Color White{255, 255, 255, 255};

// The columns holding anything but the background.
std::pair<int, int> inkColumns(const PixelImage& image) {
  // These starting values make a blank image return first > last, which the caller's ASSERT_LE
  // catches.
  int first = image.width;
  int last = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != Background) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST(SdlFontMetrics, MeasuresWhatThePainterDraws) {
  SoftwareRenderer renderer;
  const IFontMetrics& metrics = CurrentFontMetrics();
  for (const float size : {12.0f, 20.0f, 33.0f}) {
    const std::string text = "Varnok Tower";
    renderer.Submit(DrawList{600, 100, Background, {DrawText{{0, 0, 600, 100}, text, size, White}}});
    const auto [first, last] = inkColumns(renderer.Snapshot());
    ASSERT_LE(first, last) << "something was drawn at " << size;
    // The advance includes the side bearings, which carry no ink.
    const float width = metrics.Width(text, size);
    // The text starts at x 0, so last + 1 is the distance from the origin to the end of the ink.
    // At size 20 the measured width may exceed it by at most 5 pixels.
    EXPECT_GE(width, static_cast<float>(last + 1)) << size;
    EXPECT_LE(width, static_cast<float>(last + 1) + 0.25f * size) << size;
    EXPECT_GT(metrics.LineHeight(size), size);
    EXPECT_LT(metrics.LineHeight(size), 1.5f * size);
  }
  EXPECT_GT(metrics.Width("WWW", 20), metrics.Width("iii", 20)) << "proportional, not fixed advance";
}

TEST(SdlFontMetrics, FractionalSizesScaleAndUnusableOnesMeasureNothing) {
  FontCache fonts;
  const SdlFontMetrics metrics(fonts);
  const float at20 = metrics.Width("tower", 20);
  // The glyphs are measured at the whole size 20 and the result is multiplied by 20.4 / 20 = 1.02.
  EXPECT_NEAR(metrics.Width("tower", 20.4f), at20 * 20.4f / 20, 1e-3) << "drawn at 20 pixels";
  EXPECT_EQ(metrics.Width("", 20), 0);
  for (const float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(metrics.Width("tower", bad), 0) << bad;
    EXPECT_EQ(metrics.LineHeight(bad), 0) << bad;
  }
  EXPECT_GT(metrics.Width("tower", 5000), 0) << "huge sizes are clamped, not refused";
}

TEST(SdlFontMetrics, RenderersInstallThemWhileTheyLive) {
  // No other renderer may be alive at this point, since the test ends by expecting
  // DefaultFontMetrics to be current again.
  const IFontMetrics* before = &CurrentFontMetrics();
  {
    SoftwareRenderer renderer;
    EXPECT_NE(&CurrentFontMetrics(), before);
    EXPECT_NE(dynamic_cast<const SdlFontMetrics*>(&CurrentFontMetrics()), nullptr);
  }
  EXPECT_EQ(&CurrentFontMetrics(), before);
  EXPECT_NE(dynamic_cast<const DefaultFontMetrics*>(&CurrentFontMetrics()), nullptr);
}

}  // namespace
}  // namespace varnok::engine
