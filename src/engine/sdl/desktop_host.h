// DesktopHost: runs the engine in a window on the real clocks, paced to the application's target
// frame rate. The left mouse button is the single touch, the wheel scrolls, Escape is the back
// key; minimising pauses and restoring resumes; closing the window pauses, then quits through the
// engine's normal quit path. F12 saves a screenshot, F9 simulates a trip to the background.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/time_zone.h"
#include "engine/host/engine.h"
#include "engine/linux/linux_display.h"
#include "engine/platform/app_info.h"
#include "engine/sdl/desktop_events.h"
#include "engine/sdl/sdl_library.h"
#include "engine/sdl/sdl_window_renderer.h"

struct SDL_Window;

namespace varnok::engine {

struct DesktopOptions {
  std::string title = "Varnok Tower";
  DisplayValues display;               // the window's size, from DesktopDisplayValues
  std::string screenshotDirectory = ".";  // where F12 writes
  EngineOptions engine;
};

class DesktopHost {
 public:
  // Opens the window; `appInfo` (the target frame rate) must outlive the host. Throws
  // std::runtime_error when the window cannot be opened.
  DesktopHost(const DesktopOptions& options, const AppInfo& appInfo);
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  Engine& GetEngine() { return engine; }
  World& GetWorld() { return engine.GetWorld(); }
  // The window's renderer, which the engine draws through unless told otherwise.
  SdlWindowRenderer& WindowRenderer() { return renderer; }
  // Wall-clock seconds since the host was made.
  double Elapsed() const { return clock.Monotonic() - startSeconds; }

  // Handles the window's events, runs one frame, then sleeps until the next is due.
  void RunFrame();
  // Wall-clock seconds the last RunFrame worked (events, the frame, presenting), without the
  // sleep that paces it.
  double LastFrameSeconds() const { return lastFrameSeconds; }
  // Runs frames until the engine has quit (the window was closed) or `stop` holds.
  void Run(const std::function<bool()>& stop);
  // What closing the window does: the engine quits through its normal path. Idempotent.
  void Close();

 private:
  void handle(const DesktopEvent& event);
  void saveNumberedScreenshot();
  void pace();

  DesktopOptions options;
  const AppInfo& appInfo;
  struct WindowCloser {
    void operator()(SDL_Window* window) const;
  };

  SdlVideo video;
  std::unique_ptr<SDL_Window, WindowCloser> window;
  SdlWindowRenderer renderer;
  SystemClock clock;
  SystemTimeZone timeZone;
  Engine engine;
  DesktopEventTranslator translator;
  double startSeconds;
  double nextFrameSeconds;
  double lastFrameSeconds = 0;
  bool minimised = false;
};

}  // namespace varnok::engine
