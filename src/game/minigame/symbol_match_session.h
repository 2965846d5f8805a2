// The running mini-game visit as the tutorial commands reach it: the scene's session controller
// takes the slot while it lives.
#pragma once

#include "game/minigame/symbol_match_presenter.h"

namespace varnok::minigame {

class ISymbolMatchSession {
 public:
  virtual ~ISymbolMatchSession() = default;
  // A scripted round on the given board and code.
  virtual void StartTutorial(const Symbols& boardLayout, const Symbols& codeList) = 0;
  // Lets the round timer run again.
  virtual void ResumeGame() = 0;

  // The live session, or null outside the mini-game scene.
  static ISymbolMatchSession* Current() { return current; }

 protected:
  static void SetCurrent(ISymbolMatchSession* session) { current = session; }

 private:
  static inline ISymbolMatchSession* current = nullptr;
};

}  // namespace varnok::minigame
