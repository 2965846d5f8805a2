// Background threads for blocking work (file appends, network I/O hand-offs). Results come back to
// the main thread through the main executor; jobs run in the order they were queued.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/async/future.h"

namespace varnok::engine {

class WorkerPool {
 public:
  explicit WorkerPool(int threads = 1);
  ~WorkerPool();  // finishes queued jobs, then joins
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The pool of the running engine.
  static WorkerPool& Current();

  // Thread-safe.
  void Enqueue(std::function<void()> job);

  // Runs `f` on a worker; the future completes on the main thread's executor.
  template <class F>
  auto Run(F f) -> Future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    Promise<R> promise;
    auto future = promise.GetFuture();
    Enqueue([f = std::move(f), promise]() mutable {
      try {
        if constexpr (std::is_void_v<R>) {
          f();
          promise.SetResult();
        } else {
          promise.SetResult(f());
        }
      } catch (...) {
        promise.SetException(std::current_exception());
      }
    });
    return future;
  }

  // No job queued or running.
  bool IsIdle() const;

 private:
  void loop();

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  int running = 0;
  bool stopping = false;
  std::vector<std::thread> threads;
  WorkerPool* previous;
};

template <class F>
auto RunOnWorker(F f) {
  return WorkerPool::Current().Run(std::move(f));
}

}  // namespace varnok::engine
