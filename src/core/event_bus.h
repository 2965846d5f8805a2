// The typed publish/subscribe bus: listeners register for an exact message type and are called
// synchronously, in registration order, by Notify. Main thread only.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/event_listener.h"

namespace varnok::game {

class EventBus {
 public:
  // Appends listener for messages whose exact type is T; a listener added twice is called twice.
  template <class T>
    requires(!std::is_same_v<T, MessageRef>)
  void AddListener(const EventListener<T>& listener) {
    add(typeid(T), listener.Target());
  }
  // A generic listener, filed under T.
  template <class T>
    requires(!std::is_same_v<T, MessageRef>)
  void AddListener(const EventListener<MessageRef>& listener) {
    add(typeid(T), listener.Target());
  }

  // Removes every registration equal to listener, under every message type.
  template <class M>
  void RemoveListener(const EventListener<M>& listener) {
    remove(*listener.Target());
  }

  // Calls the listeners of the message's exact run-time type (never those of its bases). Listeners
  // added for that type during the dispatch are called in it too; an exception from a listener
  // ends the dispatch and reaches the caller.
  template <class M>
  void Notify(const M& message) {
    dispatch(MessageRef(message));
  }

 private:
  using Entry = std::shared_ptr<const ListenerTarget>;

  void add(std::type_index type, Entry entry);
  void remove(const ListenerTarget& listener);
  void dispatch(const MessageRef& message);

  // A type's list is created by its first listener and kept when it becomes empty.
  std::unordered_map<std::type_index, std::vector<Entry>> listeners;
};

// The process-wide bus, created on first access.
class GlobalEventBus {
 public:
  static EventBus& Instance();
};

}  // namespace varnok::game
