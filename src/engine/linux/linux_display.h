// The desktop's display: the values the host configures (window size, assumed density).
#pragma once

#include "engine/platform/display.h"

namespace varnok::engine {

struct DisplayValues {
  int width = 540;  // the portrait desktop window
  int height = 960;
  float dpi = FallbackDpi;
  int refreshRateHz = 60;
};

// The sleep timeout is only kept: the desktop's own screen saver rules apply.
class LinuxDisplay final : public Display {
 public:
  explicit LinuxDisplay(const DisplayValues& values) : values(values) {}

  int Width() const override { return values.width; }
  int Height() const override { return values.height; }
  float Dpi() const override { return values.dpi; }
  int RefreshRateHz() const override { return values.refreshRateHz; }
  int SleepTimeout() const override { return sleepTimeout; }
  void SetSleepTimeout(int timeout) override { sleepTimeout = timeout; }

 private:
  DisplayValues values;
  int sleepTimeout = SleepTimeoutSystemSetting;
};

}  // namespace varnok::engine
