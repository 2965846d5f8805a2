// Turns for the transaction log's file work: one holder at a time, handed out in the order in
// which they were asked for. Appends release their turn on a worker thread while the main thread
// asks for new ones, so every operation is safe from any thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "engine/async/future.h"

namespace varnok::gamedb {

class AccessManager {
 public:
  // Queues a request; the future completes with true when its turn begins. The holder must call
  // ReleaseAccess exactly once when done.
  engine::Future<bool> GetAccess();
  // Ends the current turn and begins the next one, if any is waiting.
  void ReleaseAccess();

  // A turn is held.
  bool IsBlocked() const;
  // Requests waiting for their turn (not counting the one held).
  int QueueCount() const;

 private:
  // Takes the next request if no turn is held; the caller resolves it outside the lock.
  std::optional<engine::Promise<bool>> takeNextTurn();

  mutable std::mutex mutex;
  bool isBlocked = false;
  std::deque<engine::Promise<bool>> queue;
};

}  // namespace varnok::gamedb
