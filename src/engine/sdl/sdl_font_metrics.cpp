/*
 * Measures text through SDL_ttf at a whole pixel size and scales the result back, and swaps the
 * engine's current metrics for a guard's lifetime.
 */
#include "engine/sdl/sdl_font_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace varnok::engine {
namespace {

bool measurable(float size) { return std::isfinite(size) && size > 0; }

}  // namespace

float SdlFontMetrics::Width(std::string_view text, float size) const {
  if (!measurable(size) || text.empty()) return 0;
  const int pixels = FontPixels(size);
  int width = 0;
  // The copy supplies the terminating zero that a string_view may lack.
  if (TTF_SizeUTF8(fonts.Get(pixels), std::string(text).c_str(), &width, nullptr) != 0) return 0;
  // If size 20.5 were measured at 20 pixels, a width of 100 would become 102.5.
  return static_cast<float>(width) * size / static_cast<float>(pixels);
}

float SdlFontMetrics::LineHeight(float size) const {
  if (!measurable(size)) return 0;
  const int pixels = FontPixels(size);
  return static_cast<float>(TTF_FontLineSkip(fonts.Get(pixels))) * size / static_cast<float>(pixels);
}

FontMetricsInstallation::FontMetricsInstallation(const IFontMetrics& metrics) : metrics(metrics) {
  SetFontMetrics(&metrics);
}

FontMetricsInstallation::~FontMetricsInstallation() {
  if (&CurrentFontMetrics() == &metrics) SetFontMetrics(nullptr);
}

}  // namespace varnok::engine
