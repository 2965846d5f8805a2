// Cooperative cancellation: a source cancels, tokens observe. Delays and service loops take a
// token and end with OperationCanceled.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace varnok::engine {

class OperationCanceled : public std::runtime_error {
 public:
  OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
struct CancelState {
  std::mutex mutex;
  bool canceled = false;
  std::map<int, std::function<void()>> callbacks;
  int nextId = 1;
};
}  // namespace detail

class CancellationToken {
 public:
  // A token that can never be canceled.
  CancellationToken() = default;

  bool CanBeCanceled() const { return state != nullptr; }
  bool IsCancellationRequested() const;
  void ThrowIfCancellationRequested() const;

  // The callback runs on the canceling thread, at once if already canceled. Returns 0 then.
  int Register(std::function<void()> callback) const;
  void Unregister(int id) const;

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state(std::move(s)) {}
  std::shared_ptr<detail::CancelState> state;
};

class CancellationSource {
 public:
  CancellationSource() : state(std::make_shared<detail::CancelState>()) {}

  CancellationToken Token() const { return CancellationToken(state); }
  bool IsCancellationRequested() const { return Token().IsCancellationRequested(); }
  // Idempotent; runs the registered callbacks once.
  void Cancel();

 private:
  std::shared_ptr<detail::CancelState> state;
};

}  // namespace varnok::engine
