// The screen the game runs on: size, density, refresh rate and the screen-sleep setting, plus the
// drag threshold derived from the density.
#pragma once

namespace varnok::engine {

// Values of Display::SetSleepTimeout besides a number of seconds.
inline constexpr int SleepTimeoutNever = -1;
inline constexpr int SleepTimeoutSystemSetting = -2;

class Display {
 public:
  virtual ~Display() = default;

  virtual int Width() const = 0;   // pixels
  virtual int Height() const = 0;  // pixels
  // Dots per inch as the platform reports it; may be 0, negative, NaN or infinite when unknown.
  virtual float Dpi() const = 0;
  // Of the current resolution, in Hz; 0 when unknown.
  virtual int RefreshRateHz() const = 0;

  virtual int SleepTimeout() const = 0;
  virtual void SetSleepTimeout(int timeout) = 0;
};

// Used when the platform reports no usable density: the usual desktop value.
inline constexpr float FallbackDpi = 96.0f;

// Pixels a pointer must move before a press becomes a drag: dpi / 11.5 truncated, at least 1.
// Densities that are not finite and positive are replaced by FallbackDpi; a quotient beyond the
// int range saturates instead of being converted (that conversion would be undefined behaviour).
int DragThresholdPixels(float dpi);

}  // namespace varnok::engine
