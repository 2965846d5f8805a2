/*
 * Drains the queue from a single endless routine that awaits each entry to its end before taking
 * the next. Instance creates the worker on first use, and the loop begins in OnStart, so routines
 * queued earlier wait in the deque.
 */
#include "flow/routine_worker.h"

#include "engine/core/logger.h"

namespace varnok::game {
namespace {

const Logger log("RoutineWorker");

}  // namespace

RoutineWorker& RoutineWorker::Instance(engine::World& world) {
  if (auto* existing = InstanceSlot::Instance()) return *existing;
  auto& object = world.Create("RoutineWorker");
  object.MarkPersistent();
  return object.Add<RoutineWorker>();
}

void RoutineWorker::OnCreate() { ClaimInstance(*this); }

void RoutineWorker::OnStart() { StartRoutine(run()); }

void RoutineWorker::OnDestroy() { ReleaseInstance(*this); }

engine::Routine RoutineWorker::run() {
  for (;;) {
    if (routines.empty()) {
      co_await engine::EndOfFrame{};
      continue;
    }
    engine::Routine next = std::move(routines.front());
    routines.pop_front();
    // The running routine has already left the deque, so without this flag Idle() would answer
    // true while it still runs.
    busy = true;
    // A failing switch must not stop the switches queued after it.
    try {
      co_await std::move(next);
    } catch (const std::exception& e) {
      log.Error(std::string("Queued routine failed: ") + e.what());
    }
    busy = false;
    co_await engine::EndOfFrame{};
  }
}

}  // namespace varnok::game
