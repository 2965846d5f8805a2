// Task<T>: a lazy coroutine for event-driven work (database, connection and service loops). It
// runs when awaited or started and resumes on the main thread after each wait. Awaiting a task
// runs it inline; one that finishes without suspending lets the awaiter go on without a nested
// resume, so long chains of such tasks do not grow the stack at any optimisation level (g++ 12
// does not turn symmetric transfer into tail calls below -O2).
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/future.h"
#include "engine/async/main_executor.h"

namespace varnok::engine {

template <class T = void>
class Task;

namespace detail {

// Hands control back to the awaiting coroutine when a task ends: by returning, when the task
// finished inside the awaiter's own resume call, else by symmetric transfer.
struct TaskFinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
    auto& promise = self.promise();
    promise.finished = true;
    if (promise.runningInline || !promise.continuation) return std::noop_coroutine();
    return promise.continuation;
  }
  void await_resume() noexcept {}
};

struct TaskPromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool runningInline = false;
  bool finished = false;

  std::suspend_always initial_suspend() noexcept { return {}; }
  TaskFinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  void return_value(T v) { value = std::move(v); }
  T take() {
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  ~Task() {
    if (handle) handle.destroy();
  }

  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle handle;
      bool await_ready() const noexcept { return false; }
      bool await_suspend(std::coroutine_handle<> waiter) noexcept {
        auto& promise = handle.promise();
        promise.continuation = waiter;
        promise.runningInline = true;
        handle.resume();
        promise.runningInline = false;
        return !promise.finished;
      }
      T await_resume() { return handle.promise().take(); }
    };
    return Awaiter{handle};
  }

 private:
  friend promise_type;
  explicit Task(Handle h) : handle(h) {}
  Handle handle;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// A detached coroutine that owns a started task; the executor knows it until it ends, so a
// shutdown can destroy what is still suspended.
struct RootTask {
  struct promise_type {
    MainExecutor* executor = &MainExecutor::Current();
    promise_type() { executor->AddRoot(std::coroutine_handle<promise_type>::from_promise(*this)); }
    ~promise_type() {
      executor->RemoveRoot(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    RootTask get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

template <class T>
RootTask runToPromise(Task<T> task, Promise<T> promise) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      promise.SetResult();
    } else {
      T value = co_await std::move(task);
      promise.SetResult(std::move(value));
    }
  } catch (...) {
    promise.SetException(std::current_exception());
  }
}

}  // namespace detail

// Runs the task now, up to its first suspension; the future completes with its result.
template <class T>
Future<T> Start(Task<T> task) {
  Promise<T> promise;
  auto future = promise.GetFuture();
  detail::runToPromise(std::move(task), std::move(promise));
  return future;
}

// Fire and forget: starts the task and logs its failure under `name` (a cancellation is not a
// failure).
void Spawn(Task<> task, std::string name);

}  // namespace varnok::engine
