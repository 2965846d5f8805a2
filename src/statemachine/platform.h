// The platform numbers that PlatformCondition stores, and the platform this process runs on. The
// one table shared by the game and the content tool; the numbers are part of authored blobs and
// never change.
#pragma once

#include <cstdint>
#include <span>

#include "statemachine/enum_name.h"

namespace com::varnokgames::statemachine {

enum class Platform : int32_t {
  IPhone = 8,
  Android = 11,
  LinuxDesktop = 13,
  // The project's own number for the headless host (tests, scripted runs), clear of the others.
  HeadlessHost = 100,
};

// "ios", "android", "linux", "headless".
std::span<const EnumName> PlatformNames();

// LinuxDesktop until the host says otherwise at start-up.
Platform RunningPlatform();
void SetRunningPlatform(Platform platform);

}  // namespace com::varnokgames::statemachine
