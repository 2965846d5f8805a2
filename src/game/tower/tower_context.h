// The running tower's scene controller: it takes the tower to show from the hand-over record and
// owns the tower's event bus. The tower simulation builds on it.
#pragma once

#include <string>

#include "core/event_bus.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"

namespace varnok::game {

// Hand-over record of a switch to a tower.
struct TowerContextConfig {
  std::string TowerId;
};

class TowerContext final : public engine::Component, public engine::InstanceSlot<TowerContext> {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // Empty when the scene started without a hand-over record.
  const std::string& TowerId() const { return towerId; }
  EventBus& Bus() { return bus; }

 private:
  std::string towerId;
  EventBus bus;
};

}  // namespace varnok::game
