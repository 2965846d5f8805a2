/*
 * Holds the table of platform names and the one process-wide value for the running platform. The
 * host sets that value at start-up, and later readers get whatever was set last.
 */
#include "statemachine/platform.h"

#include <array>

namespace com::varnokgames::statemachine {
namespace {

constexpr std::array<EnumName, 4> platformNames{{
    {static_cast<int32_t>(Platform::IPhone), "ios"},
    {static_cast<int32_t>(Platform::Android), "android"},
    {static_cast<int32_t>(Platform::LinuxDesktop), "linux"},
    {static_cast<int32_t>(Platform::HeadlessHost), "headless"},
}};

// Hands out the variable by reference, so the getter and the setter below share it.
Platform& runningPlatform() {
  static Platform platform = Platform::LinuxDesktop;
  return platform;
}

}  // namespace

std::span<const EnumName> PlatformNames() { return platformNames; }

Platform RunningPlatform() { return runningPlatform(); }
void SetRunningPlatform(Platform platform) { runningPlatform() = platform; }

}  // namespace com::varnokgames::statemachine
