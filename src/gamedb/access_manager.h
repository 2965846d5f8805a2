// Turns for the transaction log's file work: one holder at a time, handed out in the order in
// which they were asked for. Appends release their turn on a worker thread while the main thread
// asks for new ones, so every operation is safe from any thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

#include "engine/async/future.h"

namespace varnok::gamedb {

class AccessManager {
 public:
  // Queues a request; the future completes with true when its turn begins. The holder must call
  // ReleaseAccess exactly once when done.
  engine::Future<bool> GetAccess();
  // Queues a request whose turn begins by calling `onTurn` on the thread that hands it out: this
  // one when no turn is held, else the one that releases the turn before it. So a turn that ends
  // on a worker can begin the next on that worker, without a round trip through the main thread.
  // `onTurn` must not throw; it takes on the duty to call ReleaseAccess.
  void GetAccess(std::function<void()> onTurn);
  // Ends the current turn and begins the next one, if any is waiting.
  void ReleaseAccess();

  // A turn is held.
  bool IsBlocked() const;
  // Requests waiting for their turn (not counting the one held).
  int QueueCount() const;

 private:
  using Request = std::variant<engine::Promise<bool>, std::function<void()>>;

  void request(Request waiting);
  // Takes the next request if no turn is held; the caller begins it outside the lock.
  std::optional<Request> takeNextTurn();
  static void begin(Request& turn);

  mutable std::mutex mutex;
  bool isBlocked = false;
  std::deque<Request> queue;
};

}  // namespace varnok::gamedb
