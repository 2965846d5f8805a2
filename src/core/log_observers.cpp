/*
 * Keeps the observers in an immutable list behind an atomic pointer. Add and Remove copy the list,
 * change the copy and publish it, while readers work on whichever list they loaded.
 */
#include "core/log_observers.h"

#include <algorithm>

namespace VarnokGames::Logging {

// Starting with an empty list means the pointer is never null, so loads are dereferenced
// unchecked.
LogObservers::LogObservers() : observers(std::make_shared<const List>()) {}

int LogObservers::Add(Observer observer) {
  const int id = nextId.fetch_add(1);
  auto current = observers.load();
  std::shared_ptr<const List> next;
  do {
    auto copy = std::make_shared<List>(*current);
    // The observer is copied, not moved, because a failed exchange runs this again.
    copy->push_back({id, observer});
    next = std::move(copy);
  } while (!observers.compare_exchange_weak(current, next));
  return id;
}

void LogObservers::Remove(int id) {
  auto current = observers.load();
  std::shared_ptr<const List> next;
  do {
    auto copy = std::make_shared<List>(*current);
    // An unknown id removes nothing.
    std::erase_if(*copy, [id](const Entry& entry) { return entry.id == id; });
    next = std::move(copy);
  } while (!observers.compare_exchange_weak(current, next));
}

bool LogObservers::HasObservers() const { return !observers.load()->empty(); }

void LogObservers::Notify(std::string_view category, varnok::LogSeverity severity,
                          varnok::DateTime localTime, std::string_view message) const {
  // Holding the snapshot keeps its observers alive even if one removes itself during the walk.
  const auto snapshot = observers.load();
  for (const auto& entry : *snapshot) entry.observer(category, severity, localTime, message);
}

}  // namespace VarnokGames::Logging
