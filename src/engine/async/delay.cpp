/*
 * Suspends a coroutine until a timer on the main executor fires or the token is canceled. Both
 * paths share one state on the heap, whose atomic flag lets only the first of them resume the
 * waiter.
 */
#include "engine/async/delay.h"

#include <atomic>
#include <memory>

namespace varnok::engine {
namespace {

class DelayAwaiter {
 public:
  DelayAwaiter(double seconds, CancellationToken token) : seconds(seconds), token(std::move(token)) {}
  DelayAwaiter(const DelayAwaiter&) = delete;
  ~DelayAwaiter() { token.Unregister(registration); }

  bool await_ready() const { return token.IsCancellationRequested(); }

  void await_suspend(std::coroutine_handle<> waiter) {
    auto& executor = MainExecutor::Current();
    state = std::make_shared<State>();
    state->waiter = waiter;
    // The callbacks hold the state and not the awaiter, which may be destroyed once the coroutine
    // resumes.
    auto shared = state;
    const uint64_t timer = executor.AddTimer(executor.Now() + seconds, [shared] {
      if (!shared->fired.exchange(true)) shared->waiter.resume();
    });
    MainExecutor* exec = &executor;
    registration = token.Register([shared, exec, timer] {
      if (shared->fired.exchange(true)) return;
      shared->canceled = true;
      exec->CancelTimer(timer);
      // Cancel runs this on its own thread, so the resumption is handed to the executor.
      exec->Post([shared] { shared->waiter.resume(); });
    });
  }

  void await_resume() {
    // No state means the token was canceled before the wait began. A cancellation that comes after
    // the timer fired does not throw.
    if (token.IsCancellationRequested() && (!state || state->canceled)) throw OperationCanceled();
  }

 private:
  struct State {
    std::coroutine_handle<> waiter;
    std::atomic<bool> fired = false;
    bool canceled = false;
  };

  double seconds;
  CancellationToken token;
  std::shared_ptr<State> state;
  int registration = 0;
};

}  // namespace

Task<> Delay(double seconds, CancellationToken token) {
  co_await DelayAwaiter(seconds, std::move(token));
}

}  // namespace varnok::engine
