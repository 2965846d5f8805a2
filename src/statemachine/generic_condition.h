// The holder of one condition inside a condition list: its blob in Base64 with the blob's side
// list, decoded on first use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "statemachine/condition.h"

namespace com::varnokgames::statemachine::conditions {

class GenericCondition {
 public:
  GenericCondition() = default;
  GenericCondition(std::string data, std::vector<ObjectRef> dataObjects);
  // Copies hold the same blob and decode it again on their own first use.
  GenericCondition(const GenericCondition& other);
  GenericCondition& operator=(const GenericCondition& other);
  GenericCondition(GenericCondition&&) noexcept = default;
  GenericCondition& operator=(GenericCondition&&) noexcept = default;

  const std::string& Data() const { return data; }
  const std::vector<ObjectRef>& DataObjects() const { return dataObjects; }

  // The decoded condition, kept after the first call; null when the blob does not decode.
  const ICondition* Condition() const;
  // False when the blob does not decode.
  bool Evaluate() const;

  // Version 1: the blob (re-encoded in its class's newest version when it decoded in a known
  // one, otherwise as stored), the number of references, the references to the side list.
  void Serialize(DatastreamWithObjects& stream) const;
  bool Deserialize(DatastreamWithObjects& stream);

 private:
  std::string data;
  std::vector<ObjectRef> dataObjects;
  mutable std::unique_ptr<ICondition> cached;
  mutable bool decoded = false;
  mutable bool knownVersion = false;
};

}  // namespace com::varnokgames::statemachine::conditions
