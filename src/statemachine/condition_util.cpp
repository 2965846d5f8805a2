/*
 * Turns a condition into a blob that starts with its uuid, and back. ConditionRegistry links uuid
 * and class in both directions, while the condition itself handles the bytes after the uuid.
 * Reading has two separate outcomes: whether a condition could be built, and whether its data was
 * in a known version.
 */
#include "statemachine/condition_util.h"

#include "engine/core/type_name.h"
#include "util/base64.h"
#include "statemachine/condition_registry.h"
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine::conditions {

std::unique_ptr<ICondition> ConditionUtil::CreateEmpty(std::string_view uuid) {
  const ConditionType* type = ConditionRegistry::GetType(uuid);
  return type != nullptr ? type->create() : nullptr;
}

std::optional<std::vector<uint8_t>> ConditionUtil::SerializeCondition(
    const ICondition& condition, std::vector<ObjectRef>& objects) {
  // typeid of the reference yields the object's actual class, not ICondition.
  const auto uuid = ConditionRegistry::GetUUID(typeid(condition));
  if (!uuid) {
    StatemachineLog().Error("Unknown Condition Type: " +
                            varnok::engine::ShortTypeName(typeid(condition)));
    return std::nullopt;
  }
  DatastreamWithObjects stream;
  stream.WriteString(*uuid);
  condition.Serialize(stream);
  // Replaces the caller's list, which stays untouched when the class is unknown.
  objects = stream.TakeObjects();
  return stream.TakeBytes();
}

std::optional<std::string> ConditionUtil::SerializeConditionBase64(
    const ICondition& condition, std::vector<ObjectRef>& objects) {
  const auto bytes = SerializeCondition(condition, objects);
  if (!bytes) return std::nullopt;
  return varnok::EncodeBase64(*bytes);
}

std::unique_ptr<ICondition> ConditionUtil::DeserializeCondition(
    std::span<const uint8_t> bytes, const std::vector<ObjectRef>& objects, bool* knownVersion) {
  // Cleared first, so that every path that returns null reports false.
  if (knownVersion != nullptr) *knownVersion = false;
  try {
    DatastreamWithObjects stream(bytes, objects);
    const std::string uuid = stream.ReadString().value_or(std::string());
    auto condition = CreateEmpty(uuid);
    if (!condition) {
      StatemachineLog().Error("Unknown Condition UUID: " + uuid);
      return nullptr;
    }
    const bool known = condition->Deserialize(stream);
    // A condition is returned even when this is false, so callers that care about lost fields must
    // check the flag. An exception from Deserialize skips this line and leaves it false.
    if (knownVersion != nullptr) *knownVersion = known;
    return condition;
  } catch (const DataStreamError& error) {
    StatemachineLog().Error(std::string("Malformed Condition blob: ") + error.what());
    return nullptr;
  }
}

std::unique_ptr<ICondition> ConditionUtil::DeserializeConditionBase64(
    std::string_view text, const std::vector<ObjectRef>& objects, bool* knownVersion) {
  // Needed here too, because text that fails to decode never reaches DeserializeCondition.
  if (knownVersion != nullptr) *knownVersion = false;
  const auto bytes = varnok::DecodeBase64(text);
  if (!bytes) {
    StatemachineLog().Error("Malformed Condition blob: not standard Base64");
    return nullptr;
  }
  return DeserializeCondition(*bytes, objects, knownVersion);
}

}  // namespace com::varnokgames::statemachine::conditions
