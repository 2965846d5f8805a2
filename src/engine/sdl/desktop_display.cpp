/*
 * Checks that a display can be opened and sizes the desktop window for it. The measured density
 * and usable area give one scale, which is applied to both sides and to the density, so the window
 * keeps its proportions. Measurements that fail are passed on as zero and leave their part of the
 * scaling out.
 */
#include "engine/sdl/desktop_display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/sdl/sdl_library.h"

namespace varnok::engine {
namespace {

constexpr float MaxScale = 4.0f;
constexpr float MinScale = 0.25f;
// Room left for the window's frame and the desktop's panels.
constexpr float UsableShare = 0.9f;
constexpr float MaxSide = 65536.0f;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value != nullptr && value[0] != '\0';
}

// Clamped before the conversion: a float beyond the int range does not convert.
int scaledSide(int side, float scale) {
  return static_cast<int>(std::lround(std::clamp(static_cast<float>(side) * scale, 1.0f, MaxSide)));
}

}  // namespace

bool DisplayAvailable() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return false;
  try {
    const SdlVideo video;
    return SDL_GetNumVideoDisplays() > 0;
  } catch (const std::runtime_error&) {
    return false;
  }
}

float WindowScale(const DisplayValues& base, float measuredDpi, int usableWidth, int usableHeight) {
  float scale = 1.0f;
  if (std::isfinite(measuredDpi) && measuredDpi > 0) {
    // Twice the fallback density gives 2; a density below the fallback still gives 1.
    scale = std::clamp(measuredDpi / FallbackDpi, 1.0f, MaxScale);
  }
  if (usableWidth > 0 && usableHeight > 0 && base.width > 0 && base.height > 0) {
    // The tighter side decides: a 1000 x 2000 base on a usable 1920 x 1000 gives 1.728 and 0.45,
    // so 0.45 is used.
    const float fit = std::min(UsableShare * static_cast<float>(usableWidth) / static_cast<float>(base.width),
                               UsableShare * static_cast<float>(usableHeight) / static_cast<float>(base.height));
    scale = std::min(scale, fit);
  }
  // Applied last, so on a very small display the minimum wins over fitting.
  return std::max(scale, MinScale);
}

DisplayValues DesktopDisplayValues(const DisplayValues& base) {
  const SdlVideo video;
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const float scale = WindowScale(base, dpi, usable.w, usable.h);

  DisplayValues values = base;
  values.width = scaledSide(base.width, scale);
  values.height = scaledSide(base.height, scale);
  // Follows the scale in use rather than the measured density, so a window shrunk to fit also
  // reports a lower one.
  values.dpi = FallbackDpi * scale;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    values.refreshRateHz = mode.refresh_rate;
  }
  return values;
}

}  // namespace varnok::engine
