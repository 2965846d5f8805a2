// Runs the routines of all components: starts them, resumes those whose wait is satisfied in the
// routine and end-of-frame phases, and ends them with their owners.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/frame_time.h"
#include "engine/scene/routine.h"

namespace varnok::engine {

class Component;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameTime& time) : time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. A routine that ends there returns an empty
  // handle.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Resumes every routine whose wait is satisfied in `phase` (Routines or EndOfFrame).
  void ResumeDue(FramePhase phase);

  const FrameTime& Time() const { return time; }

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    Routine::Handle root;
    bool stopped;
  };

  bool satisfied(const Routine::Wait& wait, FramePhase phase) const;
  void resume(size_t index);
  bool isRunning(uint64_t id) const;
  void sweep();

  const FrameTime& time;
  std::vector<Entry> entries;
  std::vector<uint64_t> running;  // ids being resumed, innermost last
  uint64_t nextId = 1;
  int passDepth = 0;
};

}  // namespace varnok::engine
