// Whether a display can be used, and the window the desktop opens on it.
#pragma once

#include "engine/linux/linux_display.h"

namespace varnok::engine {

// True when DISPLAY or WAYLAND_DISPLAY is set and SDL's video subsystem starts on it. Checking
// the variables first keeps SDL from falling back to an offscreen driver.
bool DisplayAvailable();

// `base` (the portrait window at the usual desktop density) scaled by the primary display's
// density, then shrunk if needed to fit its usable area; density and refresh rate as measured,
// with fallbacks where the display reports none. Throws std::runtime_error without a display.
DisplayValues DesktopDisplayValues(const DisplayValues& base);

// The pure part of the above: the scale for a measured density and a usable area (0 or less
// when unknown); at most 4, shrunk to fit, never below 0.25.
float WindowScale(const DisplayValues& base, float measuredDpi, int usableWidth, int usableHeight);

}  // namespace varnok::engine
