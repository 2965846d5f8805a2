#include "core/event_bus.h"

#include <algorithm>

namespace varnok::game {

void EventBus::add(std::type_index type, Entry entry) {
  listeners[type].push_back(std::move(entry));
}

void EventBus::remove(const ListenerTarget& listener) {
  for (auto& [type, list] : listeners) {
    std::erase_if(list, [&](const Entry& entry) { return entry->SameAs(listener); });
  }
}

void EventBus::dispatch(const MessageRef& message) {
  const auto found = listeners.find(message.Type());
  if (found == listeners.end()) return;
  // By position, re-reading the length each step: listeners may add and remove entries of this
  // very list while being called. The list itself stays put (lists are never erased and map
  // nodes do not move), and each entry is held for its call so that removing it is safe.
  const std::vector<Entry>& list = found->second;
  for (size_t position = 0; position < list.size(); ++position) {
    const Entry entry = list[position];
    entry->Invoke(message);
  }
}

EventBus& GlobalEventBus::Instance() {
  static EventBus bus;
  return bus;
}

}  // namespace varnok::game
