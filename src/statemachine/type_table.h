// The class table behind the command and condition registries.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "statemachine/check_log.h"

namespace com::varnokgames::statemachine::detail {

// Classes in registration order. A class without a definition (empty uuid) is kept only for the
// development check; when two classes claim one uuid, the first keeps it. Entries never move, so
// lookups may hand out pointers.
template <class Entry>
class TypeTable {
 public:
  // `word` is "Command" or "Condition", as the check's messages name them.
  explicit TypeTable(std::string word) : word(std::move(word)) {}

  // Returns false when the class is in the table already (registering a table twice is harmless).
  bool Add(Entry entry) {
    for (const Entry& e : entries)
      if (e.type == entry.type) return false;
    entries.push_back(std::move(entry));
    return true;
  }

  const Entry* ByUuid(std::string_view uuid) const {
    for (const Entry& e : entries)
      if (!e.uuid.empty() && e.uuid == uuid) return &e;
    return nullptr;
  }

  const Entry* ByType(std::type_index type) const {
    for (const Entry& e : entries)
      if (!e.uuid.empty() && e.type == type) return &e;
    return nullptr;
  }

  const Entry* ByClassName(std::string_view className) const {
    for (const Entry& e : entries)
      if (!e.uuid.empty() && e.className == className) return &e;
    return nullptr;
  }

  std::vector<const Entry*> All() const {
    std::vector<const Entry*> all;
    for (const Entry& e : entries)
      if (!e.uuid.empty()) all.push_back(&e);
    return all;
  }

  // Reports classes without a definition and uuids claimed twice; true when there is neither.
  bool Check(std::string_view owner, const CheckLog& log) const {
    bool clean = true;
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& entry = entries[i];
      if (entry.uuid.empty()) {
        log(owner, entry.className + " does not have a " + word + "DefinitionAttribute!");
        clean = false;
        continue;
      }
      for (size_t k = 0; k < i; ++k) {
        if (entries[k].uuid != entry.uuid) continue;
        log(owner, "Found Duplicate Assignment of " + word + " Id: " + entry.uuid);
        log(owner, word + " Id: " + entry.uuid + " is used for " + entries[k].className + " and " +
                       entry.className);
        clean = false;
        break;
      }
    }
    return clean;
  }

 private:
  std::string word;
  std::deque<Entry> entries;
};

}  // namespace com::varnokgames::statemachine::detail
