/*
 * Runs queued jobs on background threads, which share one deque under a mutex and sleep on a
 * condition variable while it is empty. Pools nest: a new one becomes current and puts the former
 * back when destroyed.
 */
#include "engine/async/worker.h"

#include <stdexcept>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

WorkerPool* current = nullptr;

}  // namespace

WorkerPool::WorkerPool(int threadCount) : previous(current) {
  for (int i = 0; i < threadCount; ++i) threads.emplace_back([this] { loop(); });
  current = this;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (auto& t : threads) t.join();
  current = previous;
}

WorkerPool& WorkerPool::Current() {
  if (current == nullptr) throw std::logic_error("No worker pool is running.");
  return *current;
}

void WorkerPool::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
  }
  wake.notify_one();
}

bool WorkerPool::IsIdle() const {
  std::lock_guard lock(mutex);
  return jobs.empty() && running == 0;
}

void WorkerPool::loop() {
  static const Logger log("Engine");
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      // Reached only when stopping with nothing queued, so jobs queued earlier still run before
      // the thread ends.
      if (jobs.empty()) return;
      job = std::move(jobs.front());
      jobs.pop_front();
      // Counted under the same lock that takes the job off the queue, so IsIdle cannot miss it in
      // between.
      ++running;
    }
    try {
      job();
    } catch (const std::exception& e) {
      log.Error(std::string("Exception in worker job: ") + e.what());
    }
    std::lock_guard lock(mutex);
    --running;
  }
}

}  // namespace varnok::engine
