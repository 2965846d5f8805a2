#include "gamedb/access_manager.h"

#include <optional>
#include <stdexcept>

namespace varnok::gamedb {

engine::Future<bool> AccessManager::GetAccess() {
  engine::Promise<bool> request;
  engine::Future<bool> turn = request.GetFuture();
  std::optional<engine::Promise<bool>> next;
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(request));
    next = takeNextTurn();
  }
  if (next) next->SetResult(true);
  return turn;
}

void AccessManager::ReleaseAccess() {
  std::optional<engine::Promise<bool>> next;
  {
    std::lock_guard lock(mutex);
    if (!isBlocked) throw std::logic_error("ReleaseAccess without a turn being held.");
    isBlocked = false;
    next = takeNextTurn();
  }
  if (next) next->SetResult(true);
}

bool AccessManager::IsBlocked() const {
  std::lock_guard lock(mutex);
  return isBlocked;
}

int AccessManager::QueueCount() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(queue.size());
}

std::optional<engine::Promise<bool>> AccessManager::takeNextTurn() {
  if (isBlocked || queue.empty()) return std::nullopt;
  isBlocked = true;
  std::optional<engine::Promise<bool>> next(std::move(queue.front()));
  queue.pop_front();
  return next;
}

}  // namespace varnok::gamedb
