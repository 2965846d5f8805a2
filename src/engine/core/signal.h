// A multicast notification for the main thread: listeners may connect and disconnect while it is
// being emitted (a disconnected listener is not called again; a new one waits for the next emit).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace varnok::engine {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  int Connect(Listener listener) {
    const int id = nextId++;
    slots.push_back(std::make_shared<Slot>(Slot{id, std::move(listener), true}));
    return id;
  }

  void Disconnect(int id) {
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->connected = false;
        slots.erase(it);
        return;
      }
    }
  }

  void Emit(Args... args) const {
    const auto snapshot = slots;
    for (const auto& slot : snapshot) {
      if (slot->connected) slot->listener(args...);
    }
  }

  bool Empty() const { return slots.empty(); }

 private:
  struct Slot {
    int id;
    Listener listener;
    bool connected;
  };
  std::vector<std::shared_ptr<Slot>> slots;
  int nextId = 1;
};

}  // namespace varnok::engine
