// The mini-game scene's view as its session controller drives it: the round's presentation, the
// round-finished effect, and the taps it reports back.
#pragma once

#include <functional>

#include "game/minigame/symbol_match_presenter.h"

namespace varnok::minigame {

class SymbolMatchGame;

class ISymbolMatchView : public ISymbolMatchPresenter {
 public:
  // The game whose timer and score the view shows and whose board it taps; `onClose` is the
  // round view's close button.
  virtual void Bind(SymbolMatchGame& game, std::function<void()> onClose) = 0;
  // Calls `finished` when the effect has played; at once when there is nothing to play.
  virtual void PlayMissionFinished(std::function<void()> finished) = 0;
};

}  // namespace varnok::minigame
