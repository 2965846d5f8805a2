/*
 * Runs both kinds of request through one queue: a request is appended, takeNextTurn picks the
 * front one if the turn is free, and begin completes its promise or calls its callback.
 * ReleaseAccess frees the turn and picks the next under the same lock.
 */
#include "gamedb/access_manager.h"

#include <stdexcept>

namespace varnok::gamedb {

engine::Future<bool> AccessManager::GetAccess() {
  engine::Promise<bool> turn;
  // Taken before the promise is moved into the queue.
  engine::Future<bool> begun = turn.GetFuture();
  request(std::move(turn));
  return begun;
}

void AccessManager::GetAccess(std::function<void()> onTurn) { request(std::move(onTurn)); }

void AccessManager::request(Request waiting) {
  std::optional<Request> next;
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(waiting));
    next = takeNextTurn();
  }
  // Outside the lock, because a callback may call ReleaseAccess at once and would deadlock on the
  // mutex.
  if (next) begin(*next);
}

void AccessManager::ReleaseAccess() {
  std::optional<Request> next;
  {
    std::lock_guard lock(mutex);
    if (!isBlocked) throw std::logic_error("ReleaseAccess without a turn being held.");
    isBlocked = false;
    next = takeNextTurn();
  }
  if (next) begin(*next);
}

bool AccessManager::IsBlocked() const {
  std::lock_guard lock(mutex);
  return isBlocked;
}

int AccessManager::QueueCount() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(queue.size());
}

std::optional<AccessManager::Request> AccessManager::takeNextTurn() {
  if (isBlocked || queue.empty()) return std::nullopt;
  // Marked as held before the lock is dropped, so no other thread can begin a second turn in
  // between.
  isBlocked = true;
  std::optional<Request> next(std::move(queue.front()));
  queue.pop_front();
  return next;
}

void AccessManager::begin(Request& turn) {
  if (auto* promise = std::get_if<engine::Promise<bool>>(&turn)) {
    promise->SetResult(true);
  } else {
    std::get<std::function<void()>>(turn)();
  }
}

}  // namespace varnok::gamedb
