#include "server/user_locks.h"

namespace varnok::server {

UserLocks::Held UserLocks::Lock(std::string_view userId) {
  std::shared_ptr<std::mutex> mutex;
  {
    std::lock_guard guard(tableMutex);
    // Only the table holds an entry whose count is one: no holder, no waiter.
    std::erase_if(table, [](const auto& entry) { return entry.second.use_count() == 1; });
    auto found = table.find(userId);
    if (found == table.end()) {
      found = table.emplace(std::string(userId), std::make_shared<std::mutex>()).first;
    }
    mutex = found->second;
  }
  return Held(std::move(mutex));
}

}  // namespace varnok::server
