// The observers of new category-log lines (the developer log overlay, tests). Safe from any thread:
// adding and removing swap in a new list atomically, so a notification always walks a complete one.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/logger.h"
#include "util/date_time.h"

namespace VarnokGames::Logging {

class LogObservers {
 public:
  using Observer = std::function<void(std::string_view category, varnok::LogSeverity severity,
                                      varnok::DateTime localTime, std::string_view message)>;

  LogObservers();

  // Returns the id that removes the observer again.
  int Add(Observer observer);
  void Remove(int id);

  bool HasObservers() const;
  // Calls the observers of the list current at the call; one removed meanwhile may still be called.
  void Notify(std::string_view category, varnok::LogSeverity severity, varnok::DateTime localTime,
              std::string_view message) const;

 private:
  struct Entry {
    int id;
    Observer observer;
  };
  using List = std::vector<Entry>;

  std::atomic<std::shared_ptr<const List>> observers;
  std::atomic<int> nextId{1};
};

}  // namespace VarnokGames::Logging
