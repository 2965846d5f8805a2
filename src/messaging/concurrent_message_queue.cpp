/*
 * Passes texts between threads under one mutex and wakes waiters through one-shot callbacks.
 * Enqueue stores a text and takes over the listener list in the same locked step, then calls the
 * listeners unlocked. A waiter hooks into both that list and the cancellation, and whichever fires
 * first settles its future. Texts queued earlier wake nobody: a wait is for a later Enqueue.
 */
#include "messaging/concurrent_message_queue.h"

#include <atomic>
#include <memory>

namespace VarnokGames::BinaryMessaging {

void ConcurrentMessageQueue::Enqueue(std::string text, std::function<bool()> stillWanted) {
  std::vector<std::pair<int, std::function<void()>>> woken;
  {
    std::lock_guard lock(mutex);
    texts.push_back({std::move(text), std::move(stillWanted)});
    // Taking the whole list makes each listener one-shot, and calling it after the lock is
    // released lets it use the queue again.
    woken.swap(listeners);
  }
  for (auto& [id, listener] : woken) listener();
}

bool ConcurrentMessageQueue::TryDequeue(std::string& text) {
  std::lock_guard lock(mutex);
  while (!texts.empty()) {
    Entry entry = std::move(texts.front());
    texts.pop_front();
    // Asked while the mutex is held, so the callback must not call into this queue: std::mutex is
    // not recursive.
    if (!entry.stillWanted || entry.stillWanted()) {
      text = std::move(entry.text);
      return true;
    }
  }
  return false;
}

size_t ConcurrentMessageQueue::Count() const {
  std::lock_guard lock(mutex);
  return texts.size();
}

int ConcurrentMessageQueue::AddOneShotListener(std::function<void()> listener) {
  std::lock_guard lock(mutex);
  const int id = nextListenerId++;
  listeners.emplace_back(id, std::move(listener));
  return id;
}

void ConcurrentMessageQueue::RemoveListener(int id) {
  std::lock_guard lock(mutex);
  // A listener that Enqueue has already taken is out of reach here and still runs.
  std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

WaitForMessageTask::WaitForMessageTask(ConcurrentMessageQueue& queue,
                                       varnok::engine::CancellationToken cancellation) {
  // Completed by whichever comes first; the other side's registration is removed, so that a
  // long-lived cancellation source does not collect one callback per wait.
  struct Waiter {
    varnok::engine::Promise<bool> promise;
    std::mutex mutex;
    bool completed = false;
    int cancelRegistration = 0;
    varnok::engine::CancellationToken cancellation;

    void complete(bool value) {
      int registration;
      {
        std::lock_guard lock(mutex);
        if (completed) return;
        completed = true;
        registration = cancelRegistration;
      }
      // A 0 also occurs when the constructor has not stored the id yet; it then finds `completed`
      // set and unregisters by itself.
      if (registration != 0) cancellation.Unregister(registration);
      promise.SetResult(value);
    }
  };
  auto waiter = std::make_shared<Waiter>();
  waiter->cancellation = cancellation;
  future = waiter->promise.GetFuture();
  const int listener = queue.AddOneShotListener(
      [waiter] { waiter->complete(!waiter->cancellation.IsCancellationRequested()); });
  const int registration = cancellation.Register([waiter, &queue, listener] {
    queue.RemoveListener(listener);
    waiter->complete(false);
  });
  // Either callback may have run by now, before there was an id to store, so the outcome is
  // checked under the waiter's mutex.
  std::lock_guard lock(waiter->mutex);
  if (waiter->completed) {
    if (registration != 0) cancellation.Unregister(registration);
  } else {
    waiter->cancelRegistration = registration;
  }
}

}  // namespace VarnokGames::BinaryMessaging
