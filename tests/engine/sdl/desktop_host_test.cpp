// These open a real window: the CTest entry engine_sdl_window runs them under xvfb-run; elsewhere
// without a display they skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fakes/fake_platform.h"
#include "engine/sdl/desktop_display.h"
#include "engine/sdl/desktop_host.h"
#include "engine/sdl/pixel_image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace varnok::engine {
namespace {

constexpr Color Green{40, 200, 90, 255};

// Records the pause, resume and quit callbacks as strings in the order they arrive. The log is
// borrowed, so it has to outlive the component.
class AppEvents final : public Component {
 public:
  explicit AppEvents(std::vector<std::string>* log) : log(log) {}
  void OnAppPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
  void OnAppQuit() override { log->push_back("quit"); }

 private:
  std::vector<std::string>* log;
};

// SDL copies the event into its queue, so passing the address of the parameter is enough; the next
// RunFrame picks it up. SDL_PushEvent returns 1 on success and 0 when a filter drops the event. A
// failed ASSERT leaves only this helper, and the test body carries on.
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp before the host is made and keeps the test body from running, so
    // the tests may use host without checking it. The optional exists to delay construction until
    // after this check.
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    host.emplace(DesktopOptions{.display = {270, 480, FallbackDpi, 60}}, appInfo);
    host->GetWorld().Create("AppEvents").Add<AppEvents>(&log);
  }

  // Members are destroyed in reverse order: the host goes first, while the log its component
  // points to and the appInfo it was built with are still alive.
  FakeAppInfo appInfo;
  std::vector<std::string> log;
  std::optional<DesktopHost> host;
};

TEST_F(DesktopHostTest, ClosingTheWindowPausesThenQuitsThroughTheNormalPath) {
  host->RunFrame();
  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  host->RunFrame();
  EXPECT_TRUE(host->GetEngine().HasQuit());
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "quit"}));
}

TEST_F(DesktopHostTest, MinimisingPausesAndRestoringResumes) {
  host->RunFrame();
  push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  host->RunFrame();
  EXPECT_TRUE(host->GetEngine().IsPaused());
  push(windowEvent(SDL_WINDOWEVENT_RESTORED));
  host->RunFrame();
  host->RunFrame();
  EXPECT_FALSE(host->GetEngine().IsPaused());
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(DesktopHostTest, MouseTapsAndEscapeGoesBackAndTheWindowShowsTheFrame) {
  UiSystem ui(host->GetEngine());
  auto& canvas = host->GetWorld().Create("Canvas");
  canvas.Add<Canvas>();
  auto& widget = host->GetWorld().Create("Button", &canvas);
  // The button covers x 20 to 120 and y 30 to 90, so the tap at (70, 60) hits its centre and the
  // one at (200, 300) misses it.
  widget.Add<UiRect>().SetAnchored({0, 0}, {20, 30}, {100, 60});
  widget.Add<Image>(Green);
  int clicks = 0;
  // The handler captures a local by reference while the widget belongs to the host's world, which
  // outlives the test body, so no click may be delivered after the body ends.
  widget.Add<Button>().clicked.Connect([&] { ++clicks; });
  int backs = 0;
  ui.backPressed.Connect([&] { ++backs; });
  host->RunFrame();

  push(mouseButton(SDL_MOUSEBUTTONDOWN, 70, 60));
  push(mouseButton(SDL_MOUSEBUTTONUP, 70, 60));
  host->RunFrame();
  EXPECT_EQ(clicks, 1);
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 300));
  push(mouseButton(SDL_MOUSEBUTTONUP, 200, 300));
  host->RunFrame();
  EXPECT_EQ(clicks, 1) << "a tap beside the button";

  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  push(escape);
  host->RunFrame();
  EXPECT_EQ(backs, 1);

  const auto path = std::filesystem::path(::testing::TempDir()) / "desktop_host_test.png";
  host->WindowRenderer().SavePng(path.string());
  const PixelImage shot = LoadPng(path.string());
  std::filesystem::remove(path);
  // The picture is compared with the renderer's own output size rather than with the 270 x 480
  // asked for in SetUp.
  EXPECT_EQ(shot.width, host->WindowRenderer().OutputWidth());
  EXPECT_EQ(shot.height, host->WindowRenderer().OutputHeight());
  EXPECT_EQ(shot.At(70, 60), Green);
  EXPECT_NE(shot.At(200, 300), Green);
}

}  // namespace
}  // namespace varnok::engine
