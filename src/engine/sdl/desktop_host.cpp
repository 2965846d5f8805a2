/*
 * Drives the engine from an SDL window: each pass drains the event queue, passes on the surface
 * size, runs one engine frame and sleeps until the next is due. Events go through the translator
 * to handle(), which queues input or pauses, resumes, quits or saves a screenshot. The passes
 * share the schedule in nextFrameSeconds, which pace() advances, and the minimised flag. Once the
 * engine has quit, remaining events are dropped.
 */
#include "engine/sdl/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/core/logger.h"
#include "engine/sdl/sdl_error.h"

namespace varnok::engine {
namespace {

// A frame that falls further behind than this starts a new schedule instead of a burst of
// catch-up frames.
constexpr double MaxLagFrames = 2;
// F12 numbers its files; past this many it overwrites the last.
constexpr int MaxNumberedScreenshots = 9999;

SDL_Window* openWindow(const DesktopOptions& options) {
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.display.width,
                                        options.display.height, SDL_WINDOW_SHOWN);
  if (window == nullptr) ThrowSdlError("Cannot open the window");
  return window;
}

}  // namespace

void DesktopHost::WindowCloser::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

// Members are initialised in the order the class declares them: SDL's video before the window, the
// window before its renderer, and the clock before startSeconds reads it. Destruction runs
// backwards, so the renderer goes before its window.
DesktopHost::DesktopHost(const DesktopOptions& options, const AppInfo& appInfo)
    : options(options),
      appInfo(appInfo),
      window(openWindow(options)),
      renderer(window.get()),
      engine(clock, timeZone, options.engine),
      startSeconds(clock.Monotonic()),
      nextFrameSeconds(startSeconds) {
  engine.SetRenderer(&renderer);
  engine.SetDragThreshold(DragThresholdPixels(options.display.dpi));
  Logger("Engine").Info("Window opened: " + std::to_string(renderer.OutputWidth()) + "x" +
                        std::to_string(renderer.OutputHeight()) + " pixels, drawn by " +
                        renderer.BackendName());
}

void DesktopHost::RunFrame() {
  const double start = clock.Monotonic();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(translator.Translate(event));
  if (engine.HasQuit()) return;

  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window.get(), &windowWidth, &windowHeight);
  const int width = renderer.OutputWidth();
  const int height = renderer.OutputHeight();
  // A window side of 0 would divide by zero, so the last scale is kept. An 800-wide window with
  // 1600 output pixels gives a scale of 2.
  if (windowWidth > 0 && windowHeight > 0) {
    translator.SetScale({static_cast<float>(width) / static_cast<float>(windowWidth),
                         static_cast<float>(height) / static_cast<float>(windowHeight)});
  }
  engine.SetSurfaceSize(width, height);
  engine.Frame();
  lastFrameSeconds = clock.Monotonic() - start;
  pace();
}

void DesktopHost::Run(const std::function<bool()>& stop) {
  while (!engine.HasQuit() && !(stop && stop())) RunFrame();
}

void DesktopHost::Close() { engine.Quit(); }

void DesktopHost::handle(const DesktopEvent& event) {
  if (engine.HasQuit()) return;
  const Logger log("Engine");
  switch (event.kind) {
    case DesktopEvent::Kind::Ignored: break;
    case DesktopEvent::Kind::Input: engine.QueueInput(event.input); break;
    case DesktopEvent::Kind::Minimised:
      minimised = true;
      engine.Pause();
      break;
    case DesktopEvent::Kind::Restored:
      // Only a restore that follows a minimise resumes, so other restore events leave a pause made
      // with F9 in place.
      if (minimised) engine.Resume();
      minimised = false;
      break;
    case DesktopEvent::Kind::Close: Close(); break;
    case DesktopEvent::Kind::Screenshot: saveNumberedScreenshot(); break;
    case DesktopEvent::Kind::TogglePause:
      if (engine.IsPaused()) {
        log.Info("Simulated resume");
        engine.Resume();
      } else {
        log.Info("Simulated pause");
        engine.Pause();
      }
      break;
  }
}

void DesktopHost::saveNumberedScreenshot() {
  const std::filesystem::path directory(options.screenshotDirectory);
  std::filesystem::path path;
  // Takes the first number without a file, so gaps left by deleted screenshots are filled again.
  // The error_code overload returns false instead of throwing, which ends the search at that path.
  for (int n = 1; n <= MaxNumberedScreenshots; ++n) {
    path = directory / ("varnok-screenshot-" + std::to_string(n) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(path, error)) break;
  }
  try {
    renderer.SavePng(path.string());
    Logger("Engine").Info("Screenshot saved: " + path.string());
  } catch (const std::runtime_error& e) {
    Logger("Engine").Error(e.what());
  }
}

void DesktopHost::pace() {
  int rate = appInfo.TargetFrameRate();
  if (rate <= 0) rate = options.display.refreshRateHz > 0 ? options.display.refreshRateHz : 60;
  const double interval = 1.0 / std::clamp(rate, 1, 1000);
  const double now = clock.Monotonic();
  nextFrameSeconds += interval;
  // At 50 frames a second the interval is 0.02 s. Being 0.03 s late keeps the schedule and skips
  // the sleep, so later frames catch up; being 0.05 s late exceeds two intervals and restarts the
  // schedule from now.
  if (now - nextFrameSeconds > MaxLagFrames * interval) nextFrameSeconds = now;
  if (nextFrameSeconds > now) {
    std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameSeconds - now));
  }
}

}  // namespace varnok::engine
