// FullScreenFx: a pooled overlay with a clip. Taking it from its pool starts a new, empty list of
// finished callbacks and plays the clip from the start; in the first frame after the clip has
// stopped it runs the callbacks once and returns itself to the pool, which stops its animation.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/animation_player.h"
#include "engine/scene/component.h"
#include "engine/scene/object_pool.h"
#include "ui/callback_list.h"
#include "ui/live_ref.h"

namespace varnok::ui {

class FullScreenFx : public engine::Component, public engine::IPoolable {
 public:
  LiveRef<engine::AnimationPlayer> animation;
  std::string clip;

  // Runs once, when the clip has stopped; only for the current play.
  void AddFinishedCallback(std::function<void()> callback);
  // Between the take from the pool and the return.
  bool IsRunning() const { return running; }

  void OnPooledInit() override;
  void OnPooledRelease() override;
  void OnUpdate() override;

 private:
  CallbackList finished;
  bool running = false;
};

}  // namespace varnok::ui
