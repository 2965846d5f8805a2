/*
 * Owns a coroutine frame through its handle and stamps each wait with the frame and phase in which
 * it began.
 */
#include "engine/scene/routine.h"

#include "engine/scene/routine_scheduler.h"

namespace varnok::engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle) handle.destroy();
    handle = std::exchange(o.handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

void Routine::promise_type::suspendFor(Wait w) {
  const FrameTime& t = scheduler->Time();
  w.frame = t.frameCount;
  w.phase = t.phase;
  // Relative until here: Seconds(3) awaited at game time 10 is due at 13.
  if (w.kind == Wait::Kind::Seconds) w.due += t.time;
  wait = std::move(w);
}

}  // namespace varnok::engine
