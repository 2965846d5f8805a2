/*
 * Runs three commands that steer a script and codes them to and from blobs. A label hands its name
 * to the context when it runs and a jump later asks the context for that name, so the label has to
 * run first. The blobs start with a version number, which decides the fields read after it, in the
 * order Serialize wrote them. Waiting keeps its result in conditionReached between the calls of
 * OnEnter, Update and isFinished.
 */
#include "statemachine/flow_control_commands.h"

#include "statemachine/guid.h"
#include "statemachine/state_machine.h"
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {
namespace {

constexpr int32_t labelVersion = 1;
constexpr int32_t jumpVersion = 3;
constexpr int32_t waitVersion = 1;

void logUnknownVersion(std::string_view className, int32_t version) {
  StatemachineLog().Error(std::string(className) +
                          ": Unknown data blob version: " + std::to_string(version));
}

bool isMissing(const std::optional<std::string>& id) { return !id || id->empty(); }

}  // namespace

void LabelCmd::Serialize(DatastreamWithObjects& stream) {
  stream.WriteInt32(labelVersion);
  stream.WriteString(name);
}

bool LabelCmd::Deserialize(DatastreamWithObjects& stream) {
  const int32_t version = stream.ReadInt32();
  if (version != labelVersion) {
    logUnknownVersion("LabelCmd", version);
    return false;
  }
  name = stream.ReadString();
  return true;
}

// An unnamed label registers as the empty text, the same text an unnamed jump asks for.
void LabelCmd::Update(StateMachineContext& context) { context.RegisterLabel(name.value_or("")); }

void LabelCmd::VisitFields(FieldVisitor& visitor) { visitor.String("name", name); }

void JumpCmd::Serialize(DatastreamWithObjects& stream) {
  // The new id is stored in the command as well as written, so writing the same command again
  // gives the same id.
  if (isMissing(internalId)) internalId = NewGuidText();
  stream.WriteInt32(jumpVersion);
  stream.WriteString(internalId);
  stream.WriteString(name);
  conditions.Serialize(stream);
}

bool JumpCmd::Deserialize(DatastreamWithObjects& stream) {
  const int32_t version = stream.ReadInt32();
  switch (version) {
    case 3:
      internalId = stream.ReadString();
      name = stream.ReadString();
      return conditions.Deserialize(stream);
    case 2:
      // A version 2 blob holds no id; reading one here would take the name for it.
      internalId = NewGuidText();
      name = stream.ReadString();
      return conditions.Deserialize(stream);
    case 1:
      internalId = NewGuidText();
      name = stream.ReadString();
      // Version 1 ends after the name, so the condition list stays as it was.
      return true;
    default: logUnknownVersion("JumpCmd", version); return false;
  }
}

void JumpCmd::Update(StateMachineContext& context) {
  if (conditions.Evaluate()) context.Jump(name.value_or(""));
}

void JumpCmd::VisitFields(FieldVisitor& visitor) {
  visitor.String("internalId", internalId);
  visitor.String("name", name);
  visitor.Conditions("conditions", conditions);
}

void WaitForConditionCmd::Serialize(DatastreamWithObjects& stream) {
  stream.WriteInt32(waitVersion);
  stream.WriteString(internalId);
  conditions.Serialize(stream);
}

bool WaitForConditionCmd::Deserialize(DatastreamWithObjects& stream) {
  const int32_t version = stream.ReadInt32();
  if (version != waitVersion) {
    logUnknownVersion("WaitForConditionCmd", version);
    return false;
  }
  internalId = stream.ReadString();
  return conditions.Deserialize(stream);
}

// Without this reset, a jump back over the command would find it already finished and not wait
// again.
void WaitForConditionCmd::OnEnter(StateMachineContext&) { conditionReached = false; }

void WaitForConditionCmd::Update(StateMachineContext&) {
  // The flag is set but not cleared here: conditions that hold in one frame and fail in the next
  // still finish the wait.
  if (conditions.Evaluate()) conditionReached = true;
}

void WaitForConditionCmd::VisitFields(FieldVisitor& visitor) {
  visitor.String("internalId", internalId);
  visitor.Conditions("conditions", conditions);
}

}  // namespace com::varnokgames::statemachine
