// The application as it runs on the Linux desktop.
#pragma once

#include <string>
#include <utility>

#include "engine/platform/app_info.h"

namespace varnok::engine {

// Holds the strings and the frame rate that describe the running application. The version, build
// hash and engine version come from the caller, the other two names are fixed here. The string
// getters return references into this object, so it must outlive their use.
class LinuxAppInfo final : public AppInfo {
 public:
  LinuxAppInfo(std::string version, std::string buildHash, std::string engineVersion)
      : version(std::move(version)), buildHash(std::move(buildHash)), engineVersion(std::move(engineVersion)) {}

  const std::string& Version() const override { return version; }
  const std::string& BuildHash() const override { return buildHash; }
  const std::string& EngineVersion() const override { return engineVersion; }
  const std::string& ProductName() const override { return productName; }
  // The engine's name for a Linux desktop build.
  const std::string& PlatformName() const override { return platformName; }
  int TargetFrameRate() const override { return targetFrameRate; }
  // Only stored for TargetFrameRate to return; the value is not checked and nothing here paces
  // frames.
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }

 private:
  std::string version;
  std::string buildHash;
  std::string engineVersion;
  std::string productName = "Varnok Tower";
  std::string platformName = "LinuxPlayer";
  int targetFrameRate = 60;
};

}  // namespace varnok::engine
