// The single-instance rule of scene controllers: the first live one becomes the instance; a newcomer
// while one lives removes its own object and stays out; destroying the instance clears the slot, a
// destroyed duplicate leaves it alone.
#pragma once

#include "engine/scene/game_object.h"

namespace varnok::engine {

template <class T>
class InstanceSlot {
 public:
  static T* Instance() { return instance; }

 protected:
  // Call from OnCreate. Returns false for a duplicate, whose object is then destroyed.
  bool ClaimInstance(T& self) {
    if (instance != nullptr && instance != &self) {
      self.Object().Destroy();
      return false;
    }
    instance = &self;
    return true;
  }
  // Call from OnDestroy.
  void ReleaseInstance(T& self) {
    if (instance == &self) instance = nullptr;
  }

 private:
  static inline T* instance = nullptr;
};

}  // namespace varnok::engine
