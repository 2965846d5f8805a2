/*
 * Hands out and takes back pooled scene objects by delegating to an engine::ObjectPools, which
 * this component creates only after claiming the scene's instance slot.
 */
#include "ui/pooled_object_manager.h"

#include "engine/ui/ui_rect.h"

namespace varnok::ui {

void PooledObjectManager::OnCreate() {
  // Without the claim pools stays null, so GetObject, ReleaseObject and Clear must not be called
  // on such a component.
  if (!ClaimInstance(*this)) return;
  pools = std::make_unique<engine::ObjectPools>(Object(), "PooledObjectManager");
}

void PooledObjectManager::OnDestroy() { ReleaseInstance(*this); }

engine::GameObject& PooledObjectManager::GetObject(const engine::PoolTemplate& poolTemplate) {
  return pools->Register(poolTemplate).Take();
}

engine::GameObject& PooledObjectManager::GetObject(const engine::PoolTemplate& poolTemplate,
                                                   engine::Vec2 position) {
  auto& instance = GetObject(poolTemplate);
  if (auto* rect = instance.Get<engine::UiRect>()) rect->SetAnchoredPosition(position);
  return instance;
}

void PooledObjectManager::ReleaseObject(engine::GameObject& instance) { pools->Release(instance); }

void PooledObjectManager::Clear() { pools->Clear(); }

}  // namespace varnok::ui
