/*
 * Keeps at most one scope current: a second one is refused until the holder leaves or is
 * destroyed.
 */
#include "game/tower/tower_scope.h"

namespace varnok::game {

TowerScope* TowerScope::current = nullptr;

TowerScope::~TowerScope() { LeaveScope(); }

bool TowerScope::EnterScope() {
  if (current != nullptr && current != this) return false;
  current = this;
  return true;
}

void TowerScope::LeaveScope() {
  if (current == this) current = nullptr;
}

}  // namespace varnok::game
