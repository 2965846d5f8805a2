// What the run driver needs from a host: frames, the run's clock, the application's trips to the
// background, quitting and pictures of the screen. The headless host is here; the window host
// lives with the executable, the only part that links the window backend.
#pragma once

#include <functional>
#include <string>

#include "engine/host/engine.h"
#include "engine/host/headless_host.h"

namespace varnok::app {

class GameHost {
 public:
  virtual ~GameHost() = default;

  virtual engine::Engine& GetEngine() = 0;
  // Seconds since the host was made: simulated headless, wall-clock in a window.
  virtual double Seconds() const = 0;
  // One frame; nothing once the engine has quit.
  virtual void RunFrame() = 0;
  // Runs frames for `seconds`, calling `afterFrame` after each; stops early once the engine quit
  // or `afterFrame` returned false.
  virtual void RunFor(double seconds, const std::function<bool()>& afterFrame) = 0;
  // Moves the clock on without frames. Throws std::logic_error where time is real.
  virtual void JumpWallClock(double seconds) = 0;
  // Writes the last frame drawn as a PNG file. Throws std::runtime_error naming the file.
  virtual void SaveScreenshot(const std::string& path) = 0;

  void Pause() { GetEngine().Pause(); }
  void Resume() { GetEngine().Resume(); }
  // Quits through the engine's normal path (the game goes to the background first), at once,
  // without another frame.
  void Quit() { GetEngine().Quit(); }
};

// The headless host on its virtual clock. Screenshots go to `screenshot`, which the executable
// points at an offscreen renderer; without one they fail.
class HeadlessGameHost final : public GameHost {
 public:
  using Screenshotter = std::function<void(const std::string& path)>;

  explicit HeadlessGameHost(engine::HeadlessHost& host, Screenshotter screenshot = {});

  // Called before every frame; it may hold the frame back (real time for a peer to answer).
  void SetFramePacer(std::function<void()> pacer) { this->pacer = std::move(pacer); }

  engine::Engine& GetEngine() override { return host.GetEngine(); }
  double Seconds() const override { return host.Clock().Monotonic() - start; }
  void RunFrame() override {
    if (pacer) pacer();
    host.RunFrames(1);
  }
  void RunFor(double seconds, const std::function<bool()>& afterFrame) override;
  void JumpWallClock(double seconds) override { host.JumpWallClock(seconds); }
  void SaveScreenshot(const std::string& path) override;

 private:
  engine::HeadlessHost& host;
  Screenshotter screenshot;
  std::function<void()> pacer;
  double start;
};

}  // namespace varnok::app
