/*
 * Turns SDL events into the engine's desktop events, making the left mouse button act as a single
 * touch. Two pieces of state link the calls: whether the touch is down, which decides if moves and
 * releases count, and the last pointer position, which is attached to key events and to a touch
 * ended by losing focus. Events must therefore be passed in the order they arrive.
 */
#include "engine/sdl/desktop_events.h"

#include <SDL.h>

namespace varnok::engine {

DesktopEvent DesktopEventTranslator::pointer(InputEvent::Type type, int x, int y) {
  // Window coordinates are scaled to the engine's: with a scale of 0.5, x = 200 becomes 100.
  lastPosition = {static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y};
  return {DesktopEvent::Kind::Input, InputEvent{type, lastPosition}};
}

DesktopEvent DesktopEventTranslator::arrow(ArrowKey key, bool down) {
  InputEvent input{down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, lastPosition};
  input.key = key;
  return {DesktopEvent::Kind::Input, input};
}

DesktopEvent DesktopEventTranslator::Translate(const SDL_Event& event) {
  using Kind = DesktopEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Other buttons are ignored, as is a second press while the touch is down, so presses and
      // releases stay paired.
      if (event.button.button != SDL_BUTTON_LEFT || pointerDown) break;
      pointerDown = true;
      return pointer(InputEvent::Type::PointerDown, event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
      // A touch only moves while it touches.
      if (!pointerDown) break;
      return pointer(InputEvent::Type::PointerMove, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONUP:
      // A release without a known press is dropped, such as one that follows a loss of focus.
      if (event.button.button != SDL_BUTTON_LEFT || !pointerDown) break;
      pointerDown = false;
      return pointer(InputEvent::Type::PointerUp, event.button.x, event.button.y);
    case SDL_MOUSEWHEEL: {
      float steps = event.wheel.preciseY;
      // SDL negates the values when the direction is flipped; this restores the usual sign.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      // A purely horizontal scroll has no vertical steps.
      if (steps == 0) break;
      // Also moves the last position to where the wheel was turned.
      DesktopEvent scroll = pointer(InputEvent::Type::Scroll, event.wheel.mouseX, event.wheel.mouseY);
      scroll.input.scroll = steps;
      return scroll;
    }
    case SDL_KEYDOWN:
      // Holding a key sends repeats; only the first press counts.
      if (event.key.repeat != 0) break;
      switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: return {Kind::Input, InputEvent{InputEvent::Type::BackKey, lastPosition}};
        case SDLK_F12: return {Kind::Screenshot, {}};
        case SDLK_F9: return {Kind::TogglePause, {}};
        case SDLK_UP: return arrow(ArrowKey::Up, true);
        case SDLK_DOWN: return arrow(ArrowKey::Down, true);
        default: break;
      }
      break;
    case SDL_KEYUP:
      // Only the arrows report a release; the other keys act once, on the press.
      switch (event.key.keysym.sym) {
        case SDLK_UP: return arrow(ArrowKey::Up, false);
        case SDLK_DOWN: return arrow(ArrowKey::Down, false);
        default: break;
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: return {Kind::Minimised, {}};
        case SDL_WINDOWEVENT_RESTORED: return {Kind::Restored, {}};
        case SDL_WINDOWEVENT_CLOSE: return {Kind::Close, {}};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The button may come up where we never hear of it: end the touch instead of leaving
          // a press that never releases.
          if (!pointerDown) break;
          pointerDown = false;
          // Uses the last position, as a focus event carries none.
          return {Kind::Input, InputEvent{InputEvent::Type::PointerUp, lastPosition}};
        default: break;
      }
      break;
    case SDL_QUIT: return {Kind::Close, {}};
    default: break;
  }
  // Whatever was not translated above yields a default event.
  return {};
}

}  // namespace varnok::engine
