// AlphaGroup: transparency for a whole subtree (multiplied with the groups above), and switches
// that take the subtree out of pointer input.
#pragma once

#include "engine/scene/component.h"

namespace varnok::engine {

class AlphaGroup : public Component {
 public:
  AlphaGroup() = default;
  explicit AlphaGroup(float alpha) : alpha(alpha) {}

  float alpha = 1;
  // False: pointers pass through the subtree to whatever lies below.
  bool blocksRaycasts = true;
  // False: the subtree still catches pointers but its targets ignore them.
  bool interactable = true;
};

}  // namespace varnok::engine
