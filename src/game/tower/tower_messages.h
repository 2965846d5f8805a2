// The messages of the running tower's event bus. They are published only while a tower context
// exists; without one they are dropped.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::game {

// A floor's figures changed: an upgrade, a bought ship, or the crew aboard its ships.
struct FloorUpgradeMessage {
  std::string towerId;
  int32_t floorId = 0;
};

}  // namespace varnok::game
