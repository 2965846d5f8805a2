/*
 * Lends out reusable objects and takes them back, remembering them by instance id, so that a copy
 * the world no longer finds is skipped instead of leaving a dangling pointer. Within a pool, one
 * list settles ownership and the other holds what may be taken: Prefetch adds to both, Take pops
 * from the free list and Release pushes onto it. ObjectPools picks the pool by pooling id when
 * taking and by ownership when releasing.
 */
#include "engine/scene/object_pool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace varnok::engine {
namespace {

template <class Hook>
void notify(GameObject& instance, const char* callback, Hook hook) {
  // Goes by index and rereads the size, because a hook that adds a component can reallocate the
  // vector; a poolable newcomer is then visited as well.
  for (size_t i = 0; i < instance.Components().size(); ++i) {
    Component* c = instance.Components()[i].get();
    // IPoolable is no base of Component, so this casts across to the other base of a class that
    // derives from both.
    if (auto* poolable = dynamic_cast<IPoolable*>(c)) {
      World::Invoke(*c, callback, [&] { hook(*poolable); });
    }
  }
}

}  // namespace

ObjectPool::ObjectPool(World& world, PoolTemplate poolTemplate, GameObject& container,
                       const Logger& log)
    : world(world),
      poolTemplate(std::move(poolTemplate)),
      containerId(container.InstanceId()),
      containerParentId(container.Parent() != nullptr ? container.Parent()->InstanceId() : 0),
      log(log) {}

GameObject& ObjectPool::container() {
  if (GameObject* c = world.Find(containerId)) return *c;
  // The container went with its scene; a new one keeps the pool usable.
  GameObject* parent = containerParentId != 0 ? world.Find(containerParentId) : nullptr;
  // If the former parent is gone too, Find gives nullptr and the new container has no parent.
  GameObject& c = world.Create(poolTemplate.name, parent);
  containerId = c.InstanceId();
  return c;
}

void ObjectPool::Prefetch(int count) {
  for (int i = 0; i < count; ++i) {
    GameObject& instance = world.Create(poolTemplate.name, &container());
    // Inactive before building, so the components hear OnEnable only when the copy is taken.
    instance.SetActive(false);
    if (poolTemplate.build) poolTemplate.build(instance);
    free.push_back(instance.InstanceId());
    all.push_back(instance.InstanceId());
    ++prefetchCount;
  }
}

GameObject& ObjectPool::Take(GameObject* parent) {
  GameObject* instance = nullptr;
  while (instance == nullptr) {
    // Running dry while skipping destroyed copies makes a new one rather than returning nothing.
    if (free.empty()) Prefetch(1);
    // With free ids 4 and 7 and copy 7 gone, the first round pops 7 and finds nothing, and the
    // second returns 4. Had 4 gone too, Prefetch(1) would supply the next id.
    instance = world.Find(free.back());
    free.pop_back();
  }
  if (parent != nullptr) instance->SetParent(parent);
  // Runs while the copy is still inactive, so what the hook prepares is in place when OnEnable
  // arrives.
  notify(*instance, "OnPooledInit", [](IPoolable& p) { p.OnPooledInit(); });
  instance->SetActive(true);
  ++pooledCount;
  return *instance;
}

void ObjectPool::Release(GameObject& instance) {
  if (!instance.IsAlive()) return;
  if (!Owns(instance)) {
    log.Error("Object has no pool: " + instance.Name());
    return;
  }
  const uint64_t id = instance.InstanceId();
  if (std::find(free.begin(), free.end(), id) != free.end()) {
    log.Warn("Object released twice: " + instance.Name());
    return;
  }
  notify(instance, "OnPooledRelease", [](IPoolable& p) { p.OnPooledRelease(); });
  GameObject& home = container();
  // SetParent also gives the copy the container's scene. Left under its user, it would be
  // destroyed along with that object.
  if (instance.Parent() != &home) instance.SetParent(&home);
  instance.SetActive(false);
  free.push_back(id);
}

// Copies in use are destroyed too. The two counters keep their totals, and the pool stays usable,
// since the next Take finds the free list empty and builds a copy.
void ObjectPool::Clear() {
  for (uint64_t id : all) {
    if (GameObject* instance = world.Find(id)) instance->Destroy();
  }
  all.clear();
  free.clear();
}

bool ObjectPool::Owns(const GameObject& instance) const {
  return std::find(all.begin(), all.end(), instance.InstanceId()) != all.end();
}

ObjectPools::ObjectPools(GameObject& root, std::string logTag)
    : world(root.GetWorld()), rootId(root.InstanceId()), log(std::move(logTag)) {}

ObjectPool& ObjectPools::Register(PoolTemplate poolTemplate) {
  if (auto it = pools.find(poolTemplate.poolingId); it != pools.end()) return *it->second;
  GameObject& container = world.Create(poolTemplate.name, world.Find(rootId));
  // Copied first, because the next line moves the template, id included, into the pool.
  std::string id = poolTemplate.poolingId;
  auto pool = std::make_unique<ObjectPool>(world, std::move(poolTemplate), container, log);
  return *pools.emplace(std::move(id), std::move(pool)).first->second;
}

ObjectPool* ObjectPools::Find(std::string_view poolingId) {
  const auto it = pools.find(poolingId);
  return it != pools.end() ? it->second.get() : nullptr;
}

GameObject& ObjectPools::Take(std::string_view poolingId, GameObject* parent) {
  ObjectPool* pool = Find(poolingId);
  if (pool == nullptr) throw std::out_of_range("No object pool for: " + std::string(poolingId));
  return pool->Take(parent);
}

void ObjectPools::Release(GameObject& instance) {
  // An object does not record its pool, so each pool is asked in turn; the search grows with the
  // number of copies made.
  for (auto& [id, pool] : pools) {
    if (pool->Owns(instance)) {
      pool->Release(instance);
      return;
    }
  }
  log.Error("Object has no pool: " + instance.Name());
}

void ObjectPools::Clear() {
  // The pools stay registered, so references obtained from Register remain valid.
  for (auto& [id, pool] : pools) pool->Clear();
}

}  // namespace varnok::engine
