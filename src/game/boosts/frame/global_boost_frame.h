// Marks the boost managers dirty once a frame, so that each recomputes at most once a frame and
// only when read.
#pragma once

#include "engine/scene/component.h"
#include "game/boosts/global_boost_manager.h"

namespace varnok::boosts {

class GlobalBoostFrame final : public engine::Component {
 public:
  explicit GlobalBoostFrame(GlobalBoostManager& boosts) : boosts(boosts) {}
  void OnUpdate() override { boosts.SetDirty(); }

 private:
  GlobalBoostManager& boosts;
};

}  // namespace varnok::boosts
