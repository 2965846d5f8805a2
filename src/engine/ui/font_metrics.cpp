/*
 * Estimates text size from code point counts and holds the process-wide choice of metrics.
 */
#include "engine/ui/font_metrics.h"

namespace varnok::engine {
namespace {

const DefaultFontMetrics defaultMetrics;
// Not owned; null selects defaultMetrics.
const IFontMetrics* installed = nullptr;

}  // namespace

float DefaultFontMetrics::Width(std::string_view text, float size) const {
  int codePoints = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes (10xxxxxx) belong to the code point before them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
  }
  // "né" is three bytes but two code points, so at size 10 it measures 2 * 0.6 * 10 = 12.
  return static_cast<float>(codePoints) * AdvancePerPixel * size;
}

float DefaultFontMetrics::LineHeight(float size) const { return LineHeightPerPixel * size; }

const IFontMetrics& CurrentFontMetrics() {
  if (installed != nullptr) return *installed;
  return defaultMetrics;
}

void SetFontMetrics(const IFontMetrics* metrics) { installed = metrics; }

}  // namespace varnok::engine
