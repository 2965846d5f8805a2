// Facts about the running application: its version, the platform it runs on and the frame rate
// the engine paces itself to.
#pragma once

#include <string>

namespace varnok::engine {

class AppInfo {
 public:
  virtual ~AppInfo() = default;

  virtual const std::string& Version() const = 0;
  // The commit the build was made from (the built-in "ClientBuildConfig" record); empty when the
  // build has none.
  virtual const std::string& BuildHash() const = 0;
  // The version of the engine layer the application runs on.
  virtual const std::string& EngineVersion() const = 0;
  // The name the application is installed under.
  virtual const std::string& ProductName() const = 0;
  // The platform's name as the engine spells it (for example "Android").
  virtual const std::string& PlatformName() const = 0;

  virtual int TargetFrameRate() const = 0;
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;
};

}  // namespace varnok::engine
