// The hook through which clip events reach the animated object: every component of the object
// that implements it hears each event, in component order.
#pragma once

#include <string_view>

namespace varnok::engine {

class GameObject;

class IAnimEventReceiver {
 public:
  virtual ~IAnimEventReceiver() = default;
  virtual void OnAnimEvent(std::string_view name) = 0;
};

// Delivers `name` to the receivers on `object`; an exception in one is logged and the others
// still hear it.
void SendAnimEvent(GameObject& object, std::string_view name);

}  // namespace varnok::engine
