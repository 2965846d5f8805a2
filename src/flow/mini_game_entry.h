// The tower's way into the mini-game: the "MiniGameButton", shown while the mini-game is
// unlocked. With no whole energy it opens the tower's no-energy screen (whose shop button opens
// the shop's energy section), otherwise it switches to the mini-game scene. The button is an icon
// of the tower's top bar.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"

namespace varnok::game {

struct GameServices;

class MiniGameEntry final : public engine::Component {
 public:
  static constexpr const char* ButtonId = "MiniGameButton";
  static constexpr engine::Color MiniGameIconColor{200, 120, 255, 255};

  explicit MiniGameEntry(GameServices& services) : services(services) {}

  void OnStart() override;
  void OnUpdate() override;

  // The button's tap: the energy check, then the no-energy screen or the mini-game.
  void Enter();

 private:
  void showNoEnergy();

  GameServices& services;
  ui::LiveRef<ui::StatefulButton> button;
  bool switching = false;
};

}  // namespace varnok::game
