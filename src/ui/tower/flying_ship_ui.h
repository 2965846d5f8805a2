// FlyingShipUI: one dock's ship on screen. It runs the ship's round every frame, delivers its
// credits into the in-memory balance, tells the tower of every state change and answers taps: a
// real ship waiting at its dock flies out, a placeholder asks for the floor screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/object_pool.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/balancing/tower_balancing.h"
#include "game/ships/flying_ship.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"
#include "ui/tower/effect_widgets.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class FlyingShipUI final : public engine::Component, public engine::IPoolable {
 public:
  using State = game::FlyingShip::State;
  // How far a ship flies out of its dock, in canvas units.
  static constexpr float FlightDistance = 260;

  // The parts the ship's template makes.
  LiveRef<engine::UiRect> body;
  LiveRef<engine::Image> bodyImage;
  LiveRef<engine::Image> progressBar;
  LiveRef<StatefulButton> button;
  // The delivery's amount, rising from the dock.
  LiveRef<FlyingTextUI> creditsText;

  // A placeholder is tapped.
  engine::Signal<FlyingShipUI&> Clicked;

  // The scene's pool of ships: each copy is a ship with every part FlyingShipUI shows.
  static const engine::PoolTemplate& PoolTemplate();

  // Back to a fresh placeholder without identity, as a ship taken for a new dock.
  void Reset(const TowerViewServices& services);
  // The identity, the interface id "ship_<floor>_<index>", and the figures.
  void SetBalancing(const balancing::TowerBalancing* tower, int32_t floorId, int32_t shipIdx);
  void SetVip(bool vip) { isVip = vip; }
  // Recomputes the figures from the stored floor and the modifiers of the moment.
  void UpdateUI();
  void SetHoloMode(bool placeholder);
  bool HoloMode() const { return ship.HoloMode(); }
  void StartAnim();
  void StartStaticAnim();
  float Progress() const { return ship.Progress(); }
  // Needs the figures first (SetBalancing does them).
  void SetProgress(float progress) { ship.SetProgress(progress); }
  State ShipState() const { return ship.ShipState(); }
  const std::string& InterfaceId() const { return interfaceId; }
  const game::FlyingShip& Round() const { return ship; }

  void OnCreate() override;
  void OnUpdate() override;
  // Taken: a fresh placeholder at rest that answers taps. Released: it stops answering, lets its
  // progress bar go and gives its interface id up.
  void OnPooledInit() override;
  void OnPooledRelease() override;

 private:
  friend FlyingShipUI& TakeFlyingShip(engine::GameObject&, const TowerViewServices&);
  static FlyingShipUI& build(engine::GameObject& root);

  void onStateChanged(State previous, State next);
  void deliver();
  void onTap();
  void place();

  game::FlyingShip ship;
  TowerViewServices services;
  const balancing::TowerBalancing* tower = nullptr;
  int32_t floorId = -1;
  int32_t shipIdx = -1;
  bool isVip = false;
  std::string interfaceId;
  int tapConnection = 0;
};

// A fresh ship from the scene's pool under `parent`; a new one where the scene has no pool.
FlyingShipUI& TakeFlyingShip(engine::GameObject& parent, const TowerViewServices& services);

}  // namespace varnok::ui
