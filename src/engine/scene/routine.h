// Routine: a stepwise, frame-driven coroutine owned by a component. It suspends only at its waits:
//   co_await NextFrame{};          resume in the next frame's routine phase
//   co_await EndOfFrame{};         resume at the end of this frame (or the next, if already there)
//   co_await Until(predicate);     at once if it holds, else tested once per frame
//   co_await Seconds(s);           after s seconds of game time
//   co_await future / task;        at once if complete, else once it is (polled per frame)
//   co_await OtherRoutine();       runs the nested routine to its end; its waits apply
// Steps between waits run in the same frame. A routine ends with its owner.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "engine/async/future.h"
#include "engine/async/task.h"
#include "engine/scene/frame_time.h"

namespace varnok::engine {

class RoutineScheduler;

struct NextFrame {};
struct EndOfFrame {};
struct UntilCondition {
  std::function<bool()> predicate;
};
struct SecondsWait {
  double seconds;
};

inline UntilCondition Until(std::function<bool()> predicate) { return {std::move(predicate)}; }
inline SecondsWait Seconds(double seconds) { return {seconds}; }

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What a suspended routine waits for.
  struct Wait {
    enum class Kind { None, NextFrame, EndOfFrame, Until, Seconds };
    Kind kind = Kind::None;
    uint64_t frame = 0;  // frame in which the wait began
    FramePhase phase = FramePhase::Idle;
    double due = 0;
    std::function<bool()> predicate;
  };

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    Wait wait;
    Handle child;                    // the nested routine being run, if any
    std::coroutine_handle<> parent;  // who resumes when this one ends
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
          auto next = self.promise().parent;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return FinalAwaiter{};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    auto await_transform(NextFrame);
    auto await_transform(EndOfFrame);
    auto await_transform(UntilCondition until);
    auto await_transform(SecondsWait seconds);
    auto await_transform(Routine&& nested);
    template <class T>
    auto await_transform(Future<T> future);
    template <class T>
    auto await_transform(Task<T>&& task) {
      return await_transform(Start(std::move(task)));
    }

    void suspendFor(Wait w);
  };

  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();

  Handle Release() { return std::exchange(handle, {}); }

 private:
  explicit Routine(Handle h) : handle(h) {}
  Handle handle;
};

namespace detail {

struct WaitAwaiter {
  Routine::promise_type* promise;
  Routine::Wait wait;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) { promise->suspendFor(std::move(wait)); }
  void await_resume() const noexcept {}
};

struct UntilAwaiter {
  Routine::promise_type* promise;
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<>) {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::Until;
    w.predicate = std::move(predicate);
    promise->suspendFor(std::move(w));
  }
  void await_resume() const noexcept {}
};

template <class T>
struct FutureAwaiter {
  Routine::promise_type* promise;
  Future<T> future;
  bool await_ready() const { return future.IsDone(); }
  void await_suspend(std::coroutine_handle<>) {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::Until;
    w.predicate = [f = future] { return f.IsDone(); };
    promise->suspendFor(std::move(w));
  }
  auto await_resume() const {
    if constexpr (std::is_void_v<T>) {
      future.Get();
    } else {
      return T(future.Get());
    }
  }
};

struct NestedAwaiter {
  Routine::promise_type* promise;
  Routine::Handle nested;
  ~NestedAwaiter() {
    if (nested) nested.destroy();
  }
  bool await_ready() const { return !nested; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) {
    nested.promise().scheduler = promise->scheduler;
    nested.promise().parent = self;
    promise->child = nested;
    return nested;
  }
  void await_resume() {
    promise->child = {};
    if (nested && nested.promise().error) std::rethrow_exception(nested.promise().error);
  }
};

}  // namespace detail

inline auto Routine::promise_type::await_transform(NextFrame) {
  Wait w;
  w.kind = Wait::Kind::NextFrame;
  return detail::WaitAwaiter{this, std::move(w)};
}
inline auto Routine::promise_type::await_transform(EndOfFrame) {
  Wait w;
  w.kind = Wait::Kind::EndOfFrame;
  return detail::WaitAwaiter{this, std::move(w)};
}
inline auto Routine::promise_type::await_transform(UntilCondition until) {
  return detail::UntilAwaiter{this, std::move(until.predicate)};
}
inline auto Routine::promise_type::await_transform(SecondsWait seconds) {
  Wait w;
  w.kind = Wait::Kind::Seconds;
  w.due = seconds.seconds;  // made absolute in suspendFor
  return detail::WaitAwaiter{this, std::move(w)};
}
inline auto Routine::promise_type::await_transform(Routine&& nested) {
  return detail::NestedAwaiter{this, nested.Release()};
}
template <class T>
auto Routine::promise_type::await_transform(Future<T> future) {
  return detail::FutureAwaiter<T>{this, std::move(future)};
}

}  // namespace varnok::engine
