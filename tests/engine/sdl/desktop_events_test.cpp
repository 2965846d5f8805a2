/*
 * Feeds hand-built SDL events straight into a DesktopEventTranslator, with no window or event
 * queue, and checks the DesktopEvent that comes back. The builders fill only the union member that
 * belongs to the event type and leave the rest zero. A translator remembers its scale, whether the
 * one touch is down and where the pointer last was, so the order of Translate calls inside a test
 * matters and the tests do not share a translator. The closing test is separate: it checks the
 * WindowScale function against a table of densities and screen sizes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/sdl/desktop_display.h"
#include "engine/sdl/desktop_events.h"

namespace varnok::engine {
namespace {

using Kind = DesktopEvent::Kind;
using Type = InputEvent::Type;

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event key(SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Only preciseY carries the amount and the integer y stays 0, so an expected scroll of 1.5 can
// come only from the precise field. The pointer position is fixed at (30, 40), which the position
// checks in the tests rely on.
SDL_Event wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  e.wheel.direction = direction;
  e.wheel.mouseX = 30;
  e.wheel.mouseY = 40;
  return e;
}

TEST(DesktopEvents, LeftButtonIsTheSingleTouch) {
  DesktopEventTranslator t;
  EXPECT_EQ(t.Translate(motion(1, 1)).kind, Kind::Ignored) << "no move without a touch";
  EXPECT_EQ(t.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5)).kind, Kind::Ignored);

  const DesktopEvent down = t.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  ASSERT_EQ(down.kind, Kind::Input);
  EXPECT_EQ(down.input.type, Type::PointerDown);
  EXPECT_EQ(down.input.position, (Vec2{10, 20}));
  EXPECT_EQ(t.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)).kind, Kind::Ignored)
      << "a second press of the one touch";

  const DesktopEvent move = t.Translate(motion(15, 25));
  EXPECT_EQ(move.input.type, Type::PointerMove);
  EXPECT_EQ(move.input.position, (Vec2{15, 25}));
  // Releasing another button must leave the touch down, or the left release that follows would
  // come back as Ignored.
  EXPECT_EQ(t.Translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 15, 25)).kind, Kind::Ignored);

  const DesktopEvent up = t.Translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26));
  EXPECT_EQ(up.input.type, Type::PointerUp);
  // The position comes from the release event itself, (16, 26), not from the last move at (15,
  // 25).
  EXPECT_EQ(up.input.position, (Vec2{16, 26}));
  EXPECT_FALSE(t.PointerDown());
  EXPECT_EQ(t.Translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26)).kind, Kind::Ignored);
  EXPECT_EQ(t.Translate(motion(20, 20)).kind, Kind::Ignored);
}

TEST(DesktopEvents, PositionsAreScaledToSurfacePixels) {
  DesktopEventTranslator t;
  // The axes scale separately: the press at (10, 20) becomes (10 * 2, 20 * 1.5) = (20, 30), and
  // the wheel's (30, 40) becomes (60, 60).
  t.SetScale({2, 1.5f});
  EXPECT_EQ(t.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)).input.position,
            (Vec2{20, 30}));
  EXPECT_EQ(t.Translate(wheel(1)).input.position, (Vec2{60, 60}));
}

TEST(DesktopEvents, LosingFocusDuringATouchReleasesIt) {
  DesktopEventTranslator t;
  // With no touch down there is nothing to release, and a PointerUp here would have no matching
  // PointerDown.
  EXPECT_EQ(t.Translate(window(SDL_WINDOWEVENT_FOCUS_LOST)).kind, Kind::Ignored);
  t.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  t.Translate(motion(12, 22));
  const DesktopEvent lost = t.Translate(window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(lost.kind, Kind::Input);
  EXPECT_EQ(lost.input.type, Type::PointerUp);
  // A focus event carries no coordinates, so the release uses the last motion, (12, 22), and not
  // the press at (10, 20).
  EXPECT_EQ(lost.input.position, (Vec2{12, 22}));
  EXPECT_FALSE(t.PointerDown());
}

TEST(DesktopEvents, WheelScrollsAwayFromTheUserWhateverTheDirectionSetting) {
  DesktopEventTranslator t;
  const DesktopEvent up = t.Translate(wheel(1.5f));
  ASSERT_EQ(up.kind, Kind::Input);
  EXPECT_EQ(up.input.type, Type::Scroll);
  EXPECT_EQ(up.input.scroll, 1.5f);
  EXPECT_EQ(up.input.position, (Vec2{30, 40}));
  // SDL reports a flipped wheel with its sign reversed, so the translator negates the amount: 1.5
  // becomes -1.5.
  EXPECT_EQ(t.Translate(wheel(1.5f, SDL_MOUSEWHEEL_FLIPPED)).input.scroll, -1.5f);
  EXPECT_EQ(t.Translate(wheel(0)).kind, Kind::Ignored) << "horizontal-only wheel";
}

TEST(DesktopEvents, KeysAndWindowEventsMapToHostActions) {
  DesktopEventTranslator t;
  const DesktopEvent back = t.Translate(key(SDLK_ESCAPE));
  EXPECT_EQ(back.kind, Kind::Input);
  EXPECT_EQ(back.input.type, Type::BackKey);
  EXPECT_EQ(t.Translate(key(SDLK_ESCAPE, 1)).kind, Kind::Ignored) << "held keys repeat nothing";
  // The cases can share one translator because none of them presses the button, so no touch state
  // passes from one row to the next.
  const std::vector<std::pair<SDL_Event, Kind>> cases{
      {key(SDLK_F12), Kind::Screenshot},
      {key(SDLK_F9), Kind::TogglePause},
      {key(SDLK_a), Kind::Ignored},
      {window(SDL_WINDOWEVENT_MINIMIZED), Kind::Minimised},
      {window(SDL_WINDOWEVENT_RESTORED), Kind::Restored},
      {window(SDL_WINDOWEVENT_CLOSE), Kind::Close},
      {window(SDL_WINDOWEVENT_MOVED), Kind::Ignored},
  };
  for (const auto& [event, kind] : cases) EXPECT_EQ(t.Translate(event).kind, kind);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(t.Translate(quit).kind, Kind::Close);
}

TEST(WindowScale, FollowsTheDensityAndFitsTheScreen) {
  const DisplayValues base{540, 960};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The expected scales follow from dpi / 96, not below 1, limited by 0.9 * screen / base on both
  // axes, then held between 0.25 and 4. For 1366 x 768 the height decides: 0.9 * 768 / 960 = 0.72.
  // For 10 x 10 the fit is about 0.009, so the lower bound of 0.25 applies.
  const std::vector<std::tuple<float, int, int, float>> cases{
      {96, 1920, 1080, 1.0f},     // 960 fits 90 % of 1080
      {192, 3840, 2160, 2.0f},    // double density
      {192, 1920, 1080, 1.0125f}, // double density, shrunk to 0.9 * 1080 / 960
      {48, 1920, 1200, 1.0f},     // below the usual density: not shrunk for it
      {96, 1366, 768, 0.72f},     // a small laptop screen
      {1e9f, 100000, 100000, 4.0f},
      {nan, 0, 0, 1.0f},          // nothing known
      {-5, 10, 10, 0.25f},        // absurdly small screen: a floor
  };
  for (const auto& [dpi, w, h, scale] : cases) {
    EXPECT_NEAR(WindowScale(base, dpi, w, h), scale, 1e-4) << dpi << " " << w << "x" << h;
  }
}

}  // namespace
}  // namespace varnok::engine
