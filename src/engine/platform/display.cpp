#include "engine/platform/display.h"

#include <climits>
#include <cmath>

namespace varnok::engine {

int DragThresholdPixels(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0.0f) dpi = FallbackDpi;
  const float pixels = dpi / 11.5f;
  // 2^31 is exactly representable; every float below it truncates into int range.
  if (pixels >= 2147483648.0f) return INT_MAX;
  const int truncated = static_cast<int>(pixels);
  return truncated < 1 ? 1 : truncated;
}

}  // namespace varnok::engine
