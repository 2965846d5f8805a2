// FlyingShipUI: one dock's ship on screen. It runs the ship's round every frame, delivers its
// credits into the in-memory balance, tells the tower of every state change, shows its effects
// (the jet while it flies; the frame and the tap indicator while a real ship without crew waits;
// the burst when it is bought; the tutorial's highlight) and answers taps: a real ship waiting at
// its dock flies out, a placeholder asks for the floor screen, a ship on its round refuses.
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
#include "ui/button_base.h"
#include "ui/live_ref.h"
#include "ui/menu_sound.h"
#include "ui/tower/effect_widgets.h"
#include "ui/tower/ship_effects.h"
#include "ui/tower/ship_progress_bar.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class FlyingShipUI;

// The ship as the registry and the tutorial see it, under the ship's interface id: its taps (a
// tap the tutorial's blocking refuses is ignored entirely), its highlight and its position. A
// tutorial cannot hide a ship: it is always visible to them.
class ShipButton final : public ButtonBase {
 public:
  LiveRef<FlyingShipUI> ship;

  void EnableHighlight() override;
  void DisableHighlight() override;
  void ShowUI() override {}
  void HideUI() override {}
  bool IsVisible() const override { return true; }

 protected:
  void HandleTap() override;
};

class FlyingShipUI final : public engine::Component, public engine::IPoolable {
 public:
  using State = game::FlyingShip::State;
  // How far a ship flies out of its dock, in canvas units.
  static constexpr float FlightDistance = 260;

  // The parts the ship's template makes.
  LiveRef<engine::UiRect> body;
  LiveRef<engine::Image> bodyImage;
  // Where the unloading's bar goes (the ship itself when unset), and its size there.
  ObjectRef progressBarContainer;
  engine::Vec2 progressBarSize{60, 10};
  LiveRef<ShipButton> button;
  // The delivery's amount, rising from the dock.
  // The flame behind the hull, shown while the ship flies.
  LiveRef<engine::UiRect> jet;
  // Drawn under the hull: the frame of a real ship without crew waiting for a tap goes here.
  ObjectRef underHull;
  // Where the tap indicator goes (above the floor's buttons, say); the ship itself when unset.
  ObjectRef tapIndicatorContainer;
  Sound acceptedTapSound;
  Sound refusedTapSound;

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
  // The burst of a ship just bought.
  void PlaySpawnAnim();
  // The tutorial's ring around the ship, attached once; the first attach says so in the log.
  void EnableHighlight();
  void DisableHighlight();
  bool IsHighlighted() const { return highlightMarker != 0; }
  // The effects shown now, if any.
  ShipTapIndicator* TapIndicator() const;
  bool ShowsHighlightFrame() const { return highlightFrame != 0; }
  ShipSpawnBurst* SpawnBurst() const;
  // The unloading's bar while the ship has one: from the start of an unloading until its fade-out
  // after it has ended.
  ShipProgressBar* ProgressBar() const;
  float Progress() const { return ship.Progress(); }
  // Needs the figures first (SetBalancing does them).
  void SetProgress(float progress) { ship.SetProgress(progress); }
  State ShipState() const { return ship.ShipState(); }
  const std::string& InterfaceId() const { return interfaceId; }
  const game::FlyingShip& Round() const { return ship; }

  void OnCreate() override;
  void OnUpdate() override;
  // Taken: a fresh placeholder at rest that answers taps. Released: it stops answering, lets its
  // progress bar, tap indicator and highlight go and gives its interface id up.
  void OnPooledInit() override;
  void OnPooledRelease() override;

 private:
  friend class ShipButton;
  friend FlyingShipUI& TakeFlyingShip(engine::GameObject&, const TowerViewServices&);
  static FlyingShipUI& build(engine::GameObject& root);

  void onStateChanged(State previous, State next);
  // A real ship without crew waits for its tap.
  bool waitsForTap(State state) const;
  void showTapIndicator();
  void showUnloadProgress();
  void releaseProgressBar();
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
  bool answersTaps = false;
  // Instance ids of the pooled effects while shown.
  uint64_t tapIndicator = 0;
  uint64_t highlightMarker = 0;
  uint64_t highlightFrame = 0;
  uint64_t spawnBurst = 0;
  uint64_t progressBar = 0;
};

// A fresh ship from the scene's pool under `parent`; a new one where the scene has no pool.
FlyingShipUI& TakeFlyingShip(engine::GameObject& parent, const TowerViewServices& services);

}  // namespace varnok::ui
