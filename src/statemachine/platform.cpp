#include "statemachine/platform.h"

#include <array>
#include <utility>

namespace com::varnokgames::statemachine {
namespace {

constexpr std::array<std::pair<Platform, std::string_view>, 4> platformNames{{
    {Platform::IPhone, "ios"},
    {Platform::Android, "android"},
    {Platform::LinuxDesktop, "linux"},
    {Platform::HeadlessHost, "headless"},
}};

Platform& runningPlatform() {
  static Platform platform = Platform::LinuxDesktop;
  return platform;
}

}  // namespace

std::optional<std::string_view> PlatformName(int32_t platform) {
  for (const auto& [p, name] : platformNames)
    if (static_cast<int32_t>(p) == platform) return name;
  return std::nullopt;
}

std::optional<Platform> ParsePlatformName(std::string_view name) {
  for (const auto& [platform, n] : platformNames)
    if (n == name) return platform;
  return std::nullopt;
}

Platform RunningPlatform() { return runningPlatform(); }
void SetRunningPlatform(Platform platform) { runningPlatform() = platform; }

}  // namespace com::varnokgames::statemachine
