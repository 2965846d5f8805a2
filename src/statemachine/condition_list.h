// An authored AND list of conditions, as balancing records, tutorials, achievements and
// conditional views hold them.
#pragma once

#include <cstddef>
#include <vector>

#include "statemachine/generic_condition.h"

namespace com::varnokgames::statemachine::conditions {

class ConditionList {
 public:
  size_t Count() const { return conditions.size(); }
  const GenericCondition& operator[](size_t index) const { return conditions.at(index); }
  void Clear() { conditions.clear(); }
  void Add(GenericCondition condition);
  void RemoveAt(size_t index);
  void Update(size_t index, GenericCondition condition);
  // Takes the entry at `from` out and puts it back at `to`.
  void Move(size_t from, size_t to);

  // True when every condition holds, asked in order up to the first that does not; an empty
  // list holds.
  bool Evaluate() const;

  // Version 1: the count, then each holder.
  void Serialize(DatastreamWithObjects& stream) const;
  bool Deserialize(DatastreamWithObjects& stream);

 private:
  std::vector<GenericCondition> conditions;
};

}  // namespace com::varnokgames::statemachine::conditions
