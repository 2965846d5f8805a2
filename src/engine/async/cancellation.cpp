/*
 * Lets a source and its tokens share one state behind a mutex: tokens poll the flag or register
 * callbacks, and Cancel sets it and runs them.
 */
#include "engine/async/cancellation.h"

namespace varnok::engine {

bool CancellationToken::IsCancellationRequested() const {
  if (!state) return false;
  std::lock_guard lock(state->mutex);
  return state->canceled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceled();
}

int CancellationToken::Register(std::function<void()> callback) const {
  if (!state) return 0;
  {
    std::lock_guard lock(state->mutex);
    if (!state->canceled) {
      const int id = state->nextId++;
      state->callbacks.emplace(id, std::move(callback));
      return id;
    }
  }
  // Runs after the lock is released, so the callback may use the token without deadlocking.
  callback();
  return 0;
}

void CancellationToken::Unregister(int id) const {
  if (!state || id == 0) return;
  std::lock_guard lock(state->mutex);
  state->callbacks.erase(id);
}

void CancellationSource::Cancel() {
  std::map<int, std::function<void()>> callbacks;
  {
    std::lock_guard lock(state->mutex);
    if (state->canceled) return;
    state->canceled = true;
    // Taken out under the lock but run outside it, so callbacks may register or unregister
    // meanwhile.
    callbacks.swap(state->callbacks);
  }
  for (auto& [id, callback] : callbacks) callback();
}

}  // namespace varnok::engine
