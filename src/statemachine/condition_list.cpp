/*
 * Keeps an ordered list of conditions that must all hold, and stores it inside a larger blob. The
 * holders read and write the same stream one after another, so each must consume exactly what it
 * wrote for the next to line up.
 */
#include "statemachine/condition_list.h"

#include <stdexcept>

#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine::conditions {
namespace {

constexpr int32_t currentVersion = 1;
// A holder is at least its version, a null-string byte and an object count.
constexpr size_t minHolderBytes = 4 + 1 + 4;

}  // namespace

void ConditionList::Add(GenericCondition condition) { conditions.push_back(std::move(condition)); }

void ConditionList::RemoveAt(size_t index) {
  if (index >= conditions.size()) throw std::out_of_range("ConditionList index out of range");
  conditions.erase(conditions.begin() + static_cast<std::ptrdiff_t>(index));
}

void ConditionList::Update(size_t index, GenericCondition condition) {
  conditions.at(index) = std::move(condition);
}

// `to` is the index in the finished list: Move(0, 2) turns A B C D into B C A D.
void ConditionList::Move(size_t from, size_t to) {
  if (from >= conditions.size() || to >= conditions.size())
    throw std::out_of_range("ConditionList index out of range");
  GenericCondition moved = std::move(conditions[from]);
  conditions.erase(conditions.begin() + static_cast<std::ptrdiff_t>(from));
  conditions.insert(conditions.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

bool ConditionList::Evaluate() const {
  for (const GenericCondition& condition : conditions)
    if (!condition.Evaluate()) return false;
  return true;
}

void ConditionList::Serialize(DatastreamWithObjects& stream) const {
  stream.WriteInt32(currentVersion);
  stream.WriteInt32(static_cast<int32_t>(conditions.size()));
  for (const GenericCondition& condition : conditions) condition.Serialize(stream);
}

bool ConditionList::Deserialize(DatastreamWithObjects& stream) {
  conditions.clear();
  const int32_t version = stream.ReadInt32();
  if (version != currentVersion) {
    StatemachineLog().Error("ConditionList: Unknown data blob version: " + std::to_string(version));
    // The list stays empty, and only the version has been consumed.
    return false;
  }
  // With 20 bytes left a count of 2 passes, since it needs 18, while 3 would need 27 and throws.
  const int32_t count = stream.ReadCount(minHolderBytes);
  bool known = true;
  for (int32_t i = 0; i < count; ++i) {
    GenericCondition condition;
    // Deserialize stands first so that && cannot skip it; the remaining holders are still read
    // after one reports an unknown version.
    known = condition.Deserialize(stream) && known;
    conditions.push_back(std::move(condition));
  }
  return known;
}

}  // namespace com::varnokgames::statemachine::conditions
