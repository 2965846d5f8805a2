// What SDL's events mean to the desktop host: the left mouse button is the single touch, the
// wheel scrolls, Escape is the back key, the up and down arrows are held to scroll, and window
// events pause, resume or close the game.
#pragma once

#include "engine/core/input_event.h"

union SDL_Event;

namespace varnok::engine {

struct DesktopEvent {
  enum class Kind {
    Ignored,
    Input,        // `input` holds the event for the engine
    Minimised,    // pause
    Restored,     // resume
    Close,        // pause, then quit
    Screenshot,   // F12
    TogglePause,  // F9: a developer's simulated trip to the background
  };
  Kind kind = Kind::Ignored;
  InputEvent input;
};

class DesktopEventTranslator {
 public:
  // Surface pixels per window coordinate: above 1 where the drawable is denser than the window.
  void SetScale(Vec2 pixelsPerPoint) { scale = pixelsPerPoint; }

  DesktopEvent Translate(const SDL_Event& event);

  bool PointerDown() const { return pointerDown; }

 private:
  DesktopEvent pointer(InputEvent::Type type, int x, int y);
  DesktopEvent arrow(ArrowKey key, bool down);

  Vec2 scale{1, 1};
  bool pointerDown = false;
  Vec2 lastPosition;
};

}  // namespace varnok::engine
