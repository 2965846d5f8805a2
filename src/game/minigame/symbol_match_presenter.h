// What a round shows and plays, called by the rules in the order the round unfolds. The views
// implement it; tests record it.
#pragma once

#include <vector>

#include "game/balancing/mini_game_balancing.h"

namespace varnok::minigame {

using Symbols = std::vector<const balancing::SymbolMatchSymbolConfig*>;

enum class SymbolMatchSound { Alarm, Explosion, Victory };

class ISymbolMatchPresenter {
 public:
  virtual ~ISymbolMatchPresenter() = default;
  virtual void ShowBoard(const Symbols& board) = 0;
  virtual void ShowCode(const Symbols& code) = 0;
  virtual void AdvancePreview() = 0;
  // The code that was open before the one just set, as the answer.
  virtual void PlayResolve(const Symbols& previousCode) = 0;
  // Takes its own picture draw; the ship is reset with it.
  virtual void FlyInEnemy() = 0;
  virtual void IncreaseCharge() = 0;
  virtual void Shoot() = 0;
  virtual void ResetShip() = 0;
  virtual void PlayCombo(bool isFast) = 0;
  virtual void PlaySound(SymbolMatchSound sound) = 0;
};

// Shows nothing: a round without views.
class NoSymbolMatchPresenter final : public ISymbolMatchPresenter {
 public:
  void ShowBoard(const Symbols&) override {}
  void ShowCode(const Symbols&) override {}
  void AdvancePreview() override {}
  void PlayResolve(const Symbols&) override {}
  void FlyInEnemy() override {}
  void IncreaseCharge() override {}
  void Shoot() override {}
  void ResetShip() override {}
  void PlayCombo(bool) override {}
  void PlaySound(SymbolMatchSound) override {}
};

}  // namespace varnok::minigame
