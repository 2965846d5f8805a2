// The running tower as the rules and views below its scene controller see it: its event bus, its
// balancing, and the boosts of the moment that its ships earn with. The tower's scene controller
// is the one scope; while no tower runs there is none, and tower messages are dropped.
#pragma once

#include "core/event_bus.h"
#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"

namespace varnok::game {

class TowerScope {
 public:
  virtual ~TowerScope();

  // The running tower's scope, or null.
  static TowerScope* Current() { return current; }
  // Publishes on the running tower's bus; without a running tower the message is dropped.
  template <class M>
  static void Publish(const M& message) {
    if (current != nullptr) current->Bus().Notify(message);
  }

  EventBus& Bus() { return bus; }
  // Null when the scene started without a known tower.
  virtual const balancing::TowerBalancing* CurrentTower() const = 0;
  // What the ships earn with right now: crew perks, premium amounts, global factors.
  virtual EarningModifiers Modifiers() const = 0;
  // The credits boosted by the global credits factor when that is above 1.
  double GetBoostedTowerCredits(double credits) const {
    return BoostedTowerCredits(credits, Modifiers().towerCreditsFactor);
  }

 protected:
  // Makes this the running tower's scope, unless another one is.
  bool EnterScope();
  void LeaveScope();

 private:
  static TowerScope* current;
  EventBus bus;
};

}  // namespace varnok::game
