// Future and Promise: a result that arrives later, from the main thread or a worker. Waiters
// resume through the main executor, never on the completing thread; awaiting a completed future
// continues at once.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/async/main_executor.h"

namespace varnok::engine {

namespace detail {

// An optional cannot hold void, so a void result is stored as std::monostate and both cases share
// one code path.
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// The state shared by the copies of a Promise and its Futures. The mutex guards all fields but the
// executor pointer, which is set once and not owned, so the executor must still exist when
// continuations are posted.
template <class T>
struct FutureState {
  explicit FutureState(MainExecutor& e) : executor(&e) {}

  MainExecutor* executor;
  mutable std::mutex mutex;
  bool done = false;
  std::optional<Stored<T>> value;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;

  // Stores the outcome and releases the waiters. A second call throws and leaves the first outcome
  // in place.
  void complete(std::optional<Stored<T>> v, std::exception_ptr e) {
    std::vector<std::function<void()>> ready;
    {
      std::lock_guard lock(mutex);
      if (done) throw std::logic_error("A promise was completed twice.");
      done = true;
      value = std::move(v);
      error = e;
      ready.swap(continuations);
    }
    // Posted after the lock is released, so the executor's mutex is not taken while this one is
    // held.
    for (auto& c : ready) executor->Post(std::move(c));
  }

  void then(std::function<void()> continuation) {
    {
      std::lock_guard lock(mutex);
      // Tested under the lock that complete takes, so a continuation is either stored before
      // completion and posted by it, or posted here; none is lost in between.
      if (!done) {
        continuations.push_back(std::move(continuation));
        return;
      }
    }
    executor->Post(std::move(continuation));
  }
};

}  // namespace detail

template <class T = void>
class Future {
 public:
  // Has no shared state; until a real future is assigned, only Valid may be called, since the
  // other methods dereference the state.
  Future() = default;

  bool Valid() const { return state != nullptr; }
  bool IsDone() const {
    std::lock_guard lock(state->mutex);
    return state->done;
  }
  bool IsFaulted() const {
    std::lock_guard lock(state->mutex);
    return state->done && state->error != nullptr;
  }
  // Null while pending and after a success.
  std::exception_ptr Error() const {
    std::lock_guard lock(state->mutex);
    return state->error;
  }

  // The result; rethrows the failure. Only valid once done.
  decltype(auto) Get() const {
    std::lock_guard lock(state->mutex);
    if (!state->done) throw std::logic_error("The future is not done yet.");
    if (state->error) std::rethrow_exception(state->error);
    // The reference stays usable after the lock is released because the value is not written again
    // once done; it lasts as long as the shared state.
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state->value);
  }

  // Runs `continuation` on the main thread after completion (posted, also when already done).
  void Then(std::function<void()> continuation) const { state->then(std::move(continuation)); }

  auto operator co_await() const {
    struct Awaiter {
      // A copy, which keeps the state alive while the waiter is suspended.
      Future future;
      bool await_ready() const { return future.IsDone(); }
      void await_suspend(std::coroutine_handle<> waiter) const {
        // Also right when the future completes between await_ready and here, since Then posts at
        // once in that case.
        future.Then([waiter] { waiter.resume(); });
      }
      auto await_resume() const {
        if constexpr (std::is_void_v<T>) {
          future.Get();
        } else {
          // Copied out, because other waiters may read the same value and the awaiter may hold the
          // last reference to it.
          return T(future.Get());
        }
      }
    };
    return Awaiter{*this};
  }

 private:
  template <class>
  friend class Promise;
  explicit Future(std::shared_ptr<detail::FutureState<T>> s) : state(std::move(s)) {}
  std::shared_ptr<detail::FutureState<T>> state;
};

template <class T = void>
class Promise {
 public:
  // Binds to the executor current at construction and throws std::logic_error when there is none.
  // A worker can then complete the promise without looking the executor up.
  Promise() : state(std::make_shared<detail::FutureState<T>>(MainExecutor::Current())) {}

  Future<T> GetFuture() const { return Future<T>(state); }

  template <class U = T>
    requires(!std::is_void_v<U>)
  void SetResult(U value) const {
    state->complete(detail::Stored<T>(std::move(value)), nullptr);
  }
  template <class U = T>
    requires std::is_void_v<U>
  void SetResult() const {
    state->complete(std::monostate{}, nullptr);
  }
  void SetException(std::exception_ptr error) const { state->complete(std::nullopt, error); }

 private:
  std::shared_ptr<detail::FutureState<T>> state;
};

// A future that is already complete.
template <class T>
Future<T> FromResult(T value) {
  // Needs a current executor too, although nothing waits.
  Promise<T> p;
  p.SetResult(std::move(value));
  return p.GetFuture();
}
inline Future<> CompletedFuture() {
  Promise<> p;
  p.SetResult();
  return p.GetFuture();
}

}  // namespace varnok::engine
