// Object pools: reusable copies of templates, keyed by pooling id, so views that come and go
// (list rows, ships, markers, effects) are built once and then only activated and deactivated.
// Free copies wait deactivated under a container object; taking one re-parents and activates it,
// releasing deactivates it and puts it back. Components of a copy's root that implement IPoolable
// hear both.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/logger.h"

namespace varnok::engine {

class GameObject;
class World;

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // Taken from the pool, before it is activated.
  virtual void OnPooledInit() {}
  // Returned to the pool, before it is deactivated.
  virtual void OnPooledRelease() {}
};

// How the copies of one pool are made: `build` fills a new, still inactive root object named
// `name`.
struct PoolTemplate {
  std::string poolingId;
  std::string name;
  std::function<void(GameObject& root)> build;
};

// The copies of one template.
class ObjectPool {
 public:
  ObjectPool(World& world, PoolTemplate poolTemplate, GameObject& container, const Logger& log);

  // A free copy (the one released last), or a new one when none is free, activated under
  // `parent` (the container when none). Copies destroyed while free are skipped.
  GameObject& Take(GameObject* parent = nullptr);
  // Makes `count` more free copies now.
  void Prefetch(int count);
  // Puts a copy of this pool back. A destroyed copy is ignored; one that is free already is
  // logged and ignored, so that two later takes cannot share it; an object this pool did not make
  // is logged as "Object has no pool: " + its name and left as it is.
  void Release(GameObject& instance);
  // Destroys every copy still alive and forgets them.
  void Clear();

  bool Owns(const GameObject& instance) const;
  const PoolTemplate& Template() const { return poolTemplate; }
  int FreeCount() const { return static_cast<int>(free.size()); }
  // Diagnostics: copies taken from the pool, copies made.
  int PooledCount() const { return pooledCount; }
  int PrefetchCount() const { return prefetchCount; }

 private:
  GameObject& container();

  World& world;
  PoolTemplate poolTemplate;
  uint64_t containerId;
  uint64_t containerParentId;
  Logger log;
  std::vector<uint64_t> free;  // instance ids, used as a stack
  std::vector<uint64_t> all;
  int pooledCount = 0;
  int prefetchCount = 0;
};

// The pools of a scene (or of the process), by pooling id. Containers are created under `root`,
// one per pool, named after the template.
class ObjectPools {
 public:
  // Log lines go out under `logTag`.
  ObjectPools(GameObject& root, std::string logTag = "ObjectPool");

  // The pool of the template's id, created on first use (a later template of the same id uses
  // the first one's builder).
  ObjectPool& Register(PoolTemplate poolTemplate);
  ObjectPool* Find(std::string_view poolingId);

  // Throws std::out_of_range for an id without a pool.
  GameObject& Take(std::string_view poolingId, GameObject* parent = nullptr);
  // Logs the error "Object has no pool: " + its name for an object no pool made, and leaves it.
  void Release(GameObject& instance);
  void Clear();

 private:
  World& world;
  uint64_t rootId;
  Logger log;
  std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> pools;
};

}  // namespace varnok::engine
