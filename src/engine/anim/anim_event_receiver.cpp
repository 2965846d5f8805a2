#include "engine/anim/anim_event_receiver.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace varnok::engine {

void SendAnimEvent(GameObject& object, std::string_view name) {
  // By index: a receiver may add components while it handles the event.
  for (size_t i = 0; i < object.Components().size(); ++i) {
    Component* c = object.Components()[i].get();
    if (auto* receiver = dynamic_cast<IAnimEventReceiver*>(c)) {
      World::Invoke(*c, "OnAnimEvent", [receiver, name] { receiver->OnAnimEvent(name); });
    }
  }
}

}  // namespace varnok::engine
