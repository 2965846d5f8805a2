// HudFxLayer: the tower's credits-effect layer, over every floor of the stack: a delivery's credits
// rise from where the ship unloaded, in the look of its kind (a plain, a doubled or a critical
// delivery), and scroll with the tower. One per tower view.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/scene/object_pool.h"
#include "game/ships/flying_ship.h"
#include "ui/tower/effect_widgets.h"

namespace varnok::ui {

class HudFxLayer final : public engine::Component, public engine::InstanceSlot<HudFxLayer> {
 public:
  using CreditsFXType = game::FlyingShip::CreditsFXType;

  // Where the text starts from the delivery's position, in the layer's units: beside the ship,
  // clear of the tap indicator above it.
  static constexpr engine::Vec2 CreditsOffset{56, -14};

  // The pooled credits text of one kind.
  static engine::PoolTemplate CreditsFx(CreditsFXType type);

  // `text` rising from `screenPosition` (pixels); nullptr when the scene has no pools.
  FlyingTextUI* ShowCreditsFx(CreditsFXType type, engine::Vec2 screenPosition, const std::string& text);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  bool registered = false;
};

}  // namespace varnok::ui
