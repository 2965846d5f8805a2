// The main thread's work queue: continuations posted from any thread, and timers on the engine
// clock. The engine drains it once per frame (and while paused), so asynchronous code always
// resumes on the main thread.
#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace varnok::engine {

class MainExecutor {
 public:
  // Drained calls per DrainDue before the rest is left to the next frame with an error log.
  static constexpr int DefaultDrainCap = 10'000;

  MainExecutor();
  ~MainExecutor();
  MainExecutor(const MainExecutor&) = delete;
  MainExecutor& operator=(const MainExecutor&) = delete;

  // The executor of the running engine; tasks, promises and delays use it.
  static MainExecutor& Current();
  static bool HasCurrent();

  // Thread-safe. Work posted after Shutdown is dropped.
  void Post(std::function<void()> work);
  // Thread-safe. Timers with equal due times fire in the order they were added.
  uint64_t AddTimer(double dueSeconds, std::function<void()> work);
  void CancelTimer(uint64_t id);

  // Engine clock seconds as of the last drain; delays count from here.
  double Now() const;

  // Runs due timers and posted work, repeatedly, until none is left or `cap` calls have run.
  // Returns the number of calls run.
  int DrainDue(double now, int cap = DefaultDrainCap);

  // No posted work and no timer due at the last drained time.
  bool IsIdle() const;

  // Drops queued work and timers and destroys every still-suspended task, so nothing leaks and
  // nothing runs after the engine is gone.
  void Shutdown();

  // Bookkeeping of running top-level tasks (used by Start/Spawn).
  void AddRoot(std::coroutine_handle<> root);
  void RemoveRoot(std::coroutine_handle<> root);

 private:
  struct Timer {
    double due;
    uint64_t sequence;
    bool operator>(const Timer& o) const {
      return due != o.due ? due > o.due : sequence > o.sequence;
    }
  };

  bool popDueTimer(std::function<void()>& work);

  mutable std::mutex mutex;
  std::deque<std::function<void()>> posted;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;
  std::unordered_map<uint64_t, std::function<void()>> timerWork;
  uint64_t nextSequence = 1;
  double now = 0;
  bool shutDown = false;
  std::unordered_set<void*> roots;
  MainExecutor* previous;
};

}  // namespace varnok::engine
