// The flow-control commands of every script: labels, jumps back to them, and waiting for
// conditions.
#pragma once

#include <optional>
#include <string>

#include "statemachine/command.h"
#include "statemachine/condition_list.h"

namespace com::varnokgames::statemachine {

// Records its own index under `name` when it runs; finished at once.
class LabelCmd : public ICommand {
 public:
  static constexpr CommandDefinition Definition{"848F5CF4-C1BC-43DE-BC27-C349C831213C",
                                                "Flow Control/Label"};

  void Serialize(DatastreamWithObjects& stream) override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void OnEnter(StateMachineContext&) override {}
  void Update(StateMachineContext& context) override;
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> name;
};

// Jumps back to the label `name` when its conditions hold; finished at once. Reads blob versions
// 1 to 3 and writes 3; a missing `internalId` gets a new GUID when read from an old version and
// when written.
class JumpCmd : public ICommand {
 public:
  static constexpr CommandDefinition Definition{"F57230E4-9959-4713-916D-01580697CFAA",
                                                "Flow Control/Jump"};

  void Serialize(DatastreamWithObjects& stream) override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void OnEnter(StateMachineContext&) override {}
  void Update(StateMachineContext& context) override;
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> internalId;
  std::optional<std::string> name;
  conditions::ConditionList conditions;
};

// Finished once its conditions have held, polled once per frame from entering on.
class WaitForConditionCmd : public ICommand {
 public:
  static constexpr CommandDefinition Definition{"568AEE7F-2401-4090-BEB5-900BCC4A39AA",
                                                "Wait/Wait For Condition", true};

  void Serialize(DatastreamWithObjects& stream) override;
  bool Deserialize(DatastreamWithObjects& stream) override;
  void OnEnter(StateMachineContext& context) override;
  void Update(StateMachineContext& context) override;
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return conditionReached; }
  void VisitFields(FieldVisitor& visitor) override;

  std::optional<std::string> internalId;
  conditions::ConditionList conditions;
  bool conditionReached = false;
};

}  // namespace com::varnokgames::statemachine
