// Waits on a headless engine in real time, for tests whose work runs partly on worker threads:
// the workers get real time to finish, and the virtual clock moves on only when a wait says so.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/host/headless_host.h"

namespace varnok::testing {

// Runs the task to its end, moving the clock on a frame whenever nothing else can make progress.
// Returns the task's result or rethrows its failure; throws when it has not finished in 30 s.
template <class T>
T AwaitOnHost(engine::HeadlessHost& host, engine::Task<T> task) {
  auto future = engine::Start(std::move(task));
  auto& executor = engine::MainExecutor::Current();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!future.IsDone() && std::chrono::steady_clock::now() < deadline) {
    executor.DrainDue(executor.Now());
    if (future.IsDone()) break;
    if (host.GetEngine().Workers().IsIdle() && executor.IsIdle()) {
      host.RunFrames(1);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (!future.IsDone()) throw std::runtime_error("the task did not finish");
  if constexpr (std::is_void_v<T>) {
    future.Get();
  } else {
    return future.Get();
  }
}

// Lets the work already queued (on the main thread and the workers) finish without moving the
// clock; throws when it has not finished in 10 s.
inline void SettleOnHost(engine::HeadlessHost& host) {
  auto& executor = engine::MainExecutor::Current();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    executor.DrainDue(executor.Now());
    if (host.GetEngine().Workers().IsIdle() && executor.IsIdle()) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  throw std::runtime_error("the queued work did not finish");
}

// Steps the host a frame at a time until `done`, giving sockets and workers real time between
// frames: a peer that answers in real time is waited for without the virtual clock racing ahead
// to the next timer (1 800 frames are 30 virtual seconds but only milliseconds of wall time).
// Gives up after `maxFrames` frames.
inline bool RunOnHostUntil(engine::HeadlessHost& host, const std::function<bool()>& done,
                           int maxFrames = 600) {
  for (int frame = 0; frame < maxFrames && !done(); ++frame) {
    host.RunFrames(1);
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

}  // namespace varnok::testing
