/*
 * Plays a clip once per take from the pool, then reports the end and hands the object back.
 */
#include "ui/fx/full_screen_fx.h"

#include "ui/pooled_object_manager.h"

namespace varnok::ui {

void FullScreenFx::AddFinishedCallback(std::function<void()> callback) { finished.Add(std::move(callback)); }

void FullScreenFx::OnPooledInit() {
  finished = {};
  running = true;
  if (auto* player = animation.Get()) player->Play(clip);
}

void FullScreenFx::OnPooledRelease() {
  running = false;
  if (auto* player = animation.Get()) player->Stop();
}

void FullScreenFx::OnUpdate() {
  if (!running) return;
  // A missing player counts as a stopped clip, so such an effect finishes on its first update
  // instead of staying forever.
  if (const auto* player = animation.Get(); player != nullptr && player->IsPlaying()) return;
  // Cleared first, so callbacks already see the effect as not running.
  running = false;
  finished.Call();
  // A callback may have left the scene, pools and all.
  if (auto* pools = PooledObjectManager::Instance(); pools != nullptr && Object().IsAlive()) {
    pools->ReleaseObject(Object());
  }
}

}  // namespace varnok::ui
