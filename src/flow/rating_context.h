// RatingContext: the tower scene's rating prompt. After a ship purchase it queues the prompt when
// the player has not rated, the day since the last prompt has passed, a store page exists and the
// configured condition holds; the prompt appears once the menu layer is empty.
#pragma once

#include <string>

#include "core/event_bus.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "settings/rating_prompt.h"
#include "statemachine/condition_list.h"

namespace varnok::game {

struct GameServices;

class RatingContext final : public engine::Component, public engine::InstanceSlot<RatingContext> {
 public:
  explicit RatingContext(GameServices& services);

  // Configured: the prompt is queued only while this holds (an empty list holds).
  com::varnokgames::statemachine::conditions::ConditionList condition;
  // Configured: seconds the prompt's close button stays disabled.
  float closeWait = 3;
  // The store page of the running platform; without one the prompt is never queued.
  std::string storeLink;

  bool QueuedPopup() const { return queuedPopup; }

  // Checks after every message of type M on `bus` (the tower's ship purchases) until destroyed.
  template <class M>
  void ListenToShipPurchases(EventBus& bus) {
    stopListening();
    bus.AddListener<M>(listener);
    listenedBus = &bus;
  }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void onShipBought(const MessageRef& message);
  void show();
  void stopListening();

  GameServices& services;
  settings::RatingPrompt prompt;
  bool queuedPopup = false;
  EventListener<MessageRef> listener{this, &RatingContext::onShipBought};
  EventBus* listenedBus = nullptr;
};

}  // namespace varnok::game
