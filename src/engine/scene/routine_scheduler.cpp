/*
 * Keeps one entry per root routine and, in each pass, resumes the innermost nested routine of
 * those whose wait is satisfied. Starting a routine runs it at once, while stopping only marks its
 * entry. The sweep then destroys ended and stopped routines, but holds off while a pass or a
 * resume is on the stack, because game code called from there can start and stop routines itself.
 */
#include "engine/scene/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/exception_text.h"
#include "engine/core/logger.h"
#include "engine/scene/component.h"

namespace varnok::engine {
namespace {

const Logger log("Engine");

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries) e.root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto root = routine.Release();
  root.promise().scheduler = this;
  const uint64_t id = nextId++;
  entries.push_back(Entry{id, &owner, root, false});
  resume(entries.size() - 1);
  sweep();
  // Asks by id rather than by presence in the list: when called from a running routine, the sweep
  // is put off and an ended entry may still be listed.
  return IsRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : entries) {
    if (e.id == handle.id) e.stopped = true;
  }
  sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& e : entries) {
    if (e.owner == &owner) e.stopped = true;
  }
  sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.id == handle.id && !e.stopped && !e.root.done();
  });
}

bool RoutineScheduler::satisfied(const Routine::Wait& wait, FramePhase phase) const {
  using Kind = Routine::Wait::Kind;
  const bool laterFrame = time.frameCount > wait.frame;
  if (phase == FramePhase::EndOfFrame) {
    // A wait begun earlier in this frame ends in this frame's pass; one begun during the
    // end-of-frame phase needs a later frame, or it would be resumed again at once.
    return wait.kind == Kind::EndOfFrame && (laterFrame || wait.phase < FramePhase::EndOfFrame);
  }
  switch (wait.kind) {
    case Kind::NextFrame: return laterFrame;
    case Kind::Until: return laterFrame && wait.predicate();
    case Kind::Seconds: return laterFrame && time.time >= wait.due;
    default: return false;
  }
}

void RoutineScheduler::ResumeDue(FramePhase phase) {
  // Routines started during this pass have already run to their first wait.
  const size_t count = entries.size();
  ++passDepth;
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].stopped || entries[i].root.done()) continue;
    auto leaf = entries[i].root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    bool due;
    try {
      due = satisfied(leaf.promise().wait, phase);
    } catch (const std::exception& e) {
      // The wait stays in place, so the condition is tested again in the next pass.
      log.Error("Exception in the wait condition of a routine of " + entries[i].owner->TypeName() +
                ": " + e.what());
      continue;
    }
    if (due) {
      // Cleared before resuming, because the resumed code may store its next wait here.
      leaf.promise().wait = {};
      resume(i);
    }
  }
  --passDepth;
  sweep();
}

void RoutineScheduler::resume(size_t index) {
  // Copied out, since a routine that starts others can make the vector reallocate.
  const uint64_t id = entries[index].id;
  auto root = entries[index].root;
  auto leaf = root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  running.push_back(id);
  leaf.resume();
  running.pop_back();
  // A nested routine's exception is rethrown in its parent, so only one that leaves the root is
  // logged.
  if (root.done() && root.promise().error) {
    // `entries` may have grown while the routine ran; find the owner again.
    for (auto& e : entries) {
      if (e.id == id) {
        log.Error("Exception in a routine of " + e.owner->TypeName() + ": " +
                  ExceptionText(root.promise().error));
      }
    }
  }
}

bool RoutineScheduler::isRunning(uint64_t id) const {
  return std::find(running.begin(), running.end(), id) != running.end();
}

void RoutineScheduler::sweep() {
  // Entries are erased only outside a resume pass, which walks them by index.
  if (passDepth > 0 || !running.empty()) return;
  for (size_t i = 0; i < entries.size();) {
    auto& e = entries[i];
    if ((e.stopped || e.root.done()) && !isRunning(e.id)) {
      auto root = e.root;
      // Erased before the destroy: destructors of the routine's locals may call back into the
      // scheduler and must not find this entry again.
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      root.destroy();  // may end nested routines, never starts any
    } else {
      ++i;
    }
  }
}

}  // namespace varnok::engine
