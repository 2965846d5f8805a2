// The game in a window: the desktop host behind the run driver's interface. Time is the wall
// clock, so a script's waits are real seconds and warping is refused.
#pragma once

#include <vector>

#include "engine/sdl/desktop_host.h"
#include "game_host.h"

namespace varnok::app {

class WindowGameHost final : public GameHost {
 public:
  explicit WindowGameHost(engine::DesktopHost& host) : host(host) {}

  engine::Engine& GetEngine() override { return host.GetEngine(); }
  double Seconds() const override { return host.Elapsed(); }
  void RunFrame() override;
  void RunFor(double seconds, const std::function<bool()>& afterFrame) override;
  void JumpWallClock(double seconds) override;
  void SaveScreenshot(const std::string& path) override { host.WindowRenderer().SavePng(path); }

  // The work of every frame so far, in milliseconds (kept only when asked for).
  void KeepFrameTimes() { keepFrameTimes = true; }
  const std::vector<double>& FrameTimes() const { return frameTimes; }

 private:
  void runFrame();

  engine::DesktopHost& host;
  bool keepFrameTimes = false;
  std::vector<double> frameTimes;
};

}  // namespace varnok::app
