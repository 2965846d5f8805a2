// The base type of script conditions and the declaration every condition class carries.
#pragma once

#include <string_view>

#include "statemachine/data_stream.h"
#include "statemachine/field_visitor.h"

namespace com::varnokgames::statemachine::conditions {

// Declared by every condition class as `static constexpr ConditionDefinition Definition`.
struct ConditionDefinition {
  std::string_view uuid;  // stored identifier, an upper-case GUID text
  std::string_view name;  // place in the authoring menu
};

class ICondition {
 public:
  virtual ~ICondition() = default;

  virtual bool Evaluate() const = 0;
  // The newest blob version, then the fields.
  virtual void Serialize(DatastreamWithObjects& stream) const = 0;
  // False for an unknown blob version, which leaves the default fields.
  virtual bool Deserialize(DatastreamWithObjects& stream) = 0;
  // The stored fields, for the readable script form.
  virtual void VisitFields(FieldVisitor& visitor) = 0;
};

}  // namespace com::varnokgames::statemachine::conditions
