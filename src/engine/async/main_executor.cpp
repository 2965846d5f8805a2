/*
 * Queues work from any thread and runs it on the thread that calls DrainDue. Timers are split in
 * two: a heap orders them by due time and id, and a map holds their work, so canceling only erases
 * from the map. One mutex guards the queues, the clock and the roots, and it is released while
 * work runs, so that work can post, add timers or end tasks. Executors nest, and must be destroyed
 * in reverse order of construction for the current pointer to be restored properly.
 */
#include "engine/async/main_executor.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

MainExecutor* current = nullptr;
const Logger log("Engine");

}  // namespace

MainExecutor::MainExecutor() : previous(current) { current = this; }

MainExecutor::~MainExecutor() {
  // Comes before the pointer is restored, so code that runs as task frames are destroyed still
  // finds this executor as the current one.
  Shutdown();
  current = previous;
}

MainExecutor& MainExecutor::Current() {
  if (current == nullptr) throw std::logic_error("No main executor is running.");
  return *current;
}

bool MainExecutor::HasCurrent() { return current != nullptr; }

void MainExecutor::Post(std::function<void()> work) {
  std::lock_guard lock(mutex);
  if (shutDown) return;
  posted.push_back(std::move(work));
}

uint64_t MainExecutor::AddTimer(double dueSeconds, std::function<void()> work) {
  std::lock_guard lock(mutex);
  const uint64_t id = nextSequence++;
  // The id is still unique, but its work is dropped and canceling it does nothing.
  if (shutDown) return id;
  timers.push(Timer{dueSeconds, id});
  timerWork.emplace(id, std::move(work));
  return id;
}

void MainExecutor::CancelTimer(uint64_t id) {
  std::lock_guard lock(mutex);
  timerWork.erase(id);  // its heap entry is skipped when it comes up
}

double MainExecutor::Now() const {
  std::lock_guard lock(mutex);
  return now;
}

// The caller must hold the mutex. With now at 5 and timers due at 3 (canceled), 4 and 7, this
// discards the first, hands out the second and leaves the third.
bool MainExecutor::popDueTimer(std::function<void()>& work) {
  while (!timers.empty() && timers.top().due <= now) {
    const uint64_t id = timers.top().sequence;
    timers.pop();
    if (auto it = timerWork.find(id); it != timerWork.end()) {
      work = std::move(it->second);
      timerWork.erase(it);
      return true;
    }
  }
  return false;
}

int MainExecutor::DrainDue(double drainNow, int cap) {
  {
    std::lock_guard lock(mutex);
    // The clock never runs backwards; an earlier time leaves it as it is.
    if (drainNow > now) now = drainNow;
  }
  int ran = 0;
  while (ran < cap) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex);
      // Timers are looked at again before each posted call, so a timer added by running work and
      // already due goes ahead of the posted queue.
      if (!popDueTimer(work)) {
        if (posted.empty()) break;
        work = std::move(posted.front());
        posted.pop_front();
      }
    }
    ++ran;
    try {
      work();
    } catch (const std::exception& e) {
      log.Error(std::string("Exception in posted work: ") + e.what());
    } catch (...) {
      log.Error("Exception in posted work.");
    }
  }
  // Reaching the cap with nothing left over is not reported.
  if (ran == cap && !IsIdle()) {
    log.Error("Main executor drained " + std::to_string(cap) +
              " calls in one frame; the rest runs next frame.");
  }
  return ran;
}

bool MainExecutor::IsIdle() const {
  std::lock_guard lock(mutex);
  if (!posted.empty()) return false;
  // A priority queue can only be read from its top, so a copy is popped to look past canceled
  // entries.
  auto copy = timers;
  while (!copy.empty() && copy.top().due <= now) {
    if (timerWork.contains(copy.top().sequence)) return false;
    copy.pop();
  }
  return true;
}

void MainExecutor::Shutdown() {
  std::unordered_set<void*> liveRoots;
  {
    std::lock_guard lock(mutex);
    shutDown = true;
    posted.clear();
    timers = {};
    timerWork.clear();
    liveRoots = roots;
  }
  // Destroying a root calls RemoveRoot, which locks the mutex and changes the set; hence the copy
  // and the released lock. The queues are already empty, so no continuation can resume a destroyed
  // frame.
  for (void* root : liveRoots) std::coroutine_handle<>::from_address(root).destroy();
}

void MainExecutor::AddRoot(std::coroutine_handle<> root) {
  std::lock_guard lock(mutex);
  roots.insert(root.address());
}

void MainExecutor::RemoveRoot(std::coroutine_handle<> root) {
  std::lock_guard lock(mutex);
  roots.erase(root.address());
}

}  // namespace varnok::engine
