// One lock per user: everything that reads, changes and writes one user's save game holds it, so
// two connections with one token never interleave their batches.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace varnok::server {

class UserLocks {
 public:
  // Holds the user's lock for its lifetime.
  class Held {
   public:
    explicit Held(std::shared_ptr<std::mutex> mutex)
        : mutex(std::move(mutex)), lock(*this->mutex) {}

   private:
    std::shared_ptr<std::mutex> mutex;
    std::unique_lock<std::mutex> lock;
  };

  // Waits for the user's lock. Locks nobody holds or waits for are forgotten, so the table stays
  // as large as the number of users busy at once.
  Held Lock(std::string_view userId);

 private:
  std::mutex tableMutex;
  std::map<std::string, std::shared_ptr<std::mutex>, std::less<>> table;
};

}  // namespace varnok::server
