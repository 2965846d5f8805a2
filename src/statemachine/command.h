// The base type of script commands and the declaration every command class carries.
#pragma once

#include <string_view>

#include "statemachine/data_stream.h"
#include "statemachine/field_visitor.h"

namespace com::varnokgames::statemachine {

class StateMachineContext;

// Declared by every command class as `static constexpr CommandDefinition Definition`.
struct CommandDefinition {
  std::string_view uuid;  // stored identifier, an upper-case GUID text
  std::string_view name;  // place in the authoring menu, "Flow Control/Jump"
  bool waits = false;     // may stay unfinished over frames; loops need one
};

class ICommand {
 public:
  virtual ~ICommand() = default;

  // The newest blob version, then the fields. Not const: writing completes a missing id.
  virtual void Serialize(DatastreamWithObjects& stream) = 0;
  // False for an unknown blob version, which leaves the default fields.
  virtual bool Deserialize(DatastreamWithObjects& stream) = 0;
  virtual void OnEnter(StateMachineContext& context) = 0;
  virtual void Update(StateMachineContext& context) = 0;
  virtual void OnExit(StateMachineContext& context) = 0;
  virtual bool isFinished() const = 0;
  // The stored fields, for the readable script form.
  virtual void VisitFields(FieldVisitor& visitor) = 0;
};

}  // namespace com::varnokgames::statemachine
