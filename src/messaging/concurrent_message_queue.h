// The outgoing texts of a connection: a first-in-first-out queue that any thread may fill, and a
// one-shot waiter for the next text, for the send loop on the main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/future.h"

namespace VarnokGames::BinaryMessaging {

class ConcurrentMessageQueue {
 public:
  // Adds the text, then tells every waiter. `stillWanted`, when given, is asked on the dequeuing
  // thread before the text leaves: a text no longer wanted (its request gave up) is dropped.
  void Enqueue(std::string text, std::function<bool()> stillWanted = {});
  // The oldest text still wanted; the ones before it that are not wanted any more are dropped.
  bool TryDequeue(std::string& text);
  size_t Count() const;

  // Runs `listener` once, on the enqueueing thread, after the next Enqueue. Returns an id for
  // RemoveListener.
  int AddOneShotListener(std::function<void()> listener);
  void RemoveListener(int id);

 private:
  struct Entry {
    std::string text;
    std::function<bool()> stillWanted;
  };

  mutable std::mutex mutex;
  std::deque<Entry> texts;
  std::vector<std::pair<int, std::function<void()>>> listeners;
  int nextListenerId = 1;
};

// Completes with true on the next text queued, or with false once the cancellation is requested
// (then or before), so that the send loop of a replaced socket ends instead of lingering.
class WaitForMessageTask {
 public:
  WaitForMessageTask(ConcurrentMessageQueue& queue, varnok::engine::CancellationToken cancellation);

  varnok::engine::Future<bool> Task() const { return future; }

 private:
  varnok::engine::Future<bool> future;
};

}  // namespace VarnokGames::BinaryMessaging
