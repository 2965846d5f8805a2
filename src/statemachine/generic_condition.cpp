/*
 * Keeps one condition as text plus object references and turns it into a live object when it is
 * first asked for. Evaluation and writing both go through Condition(), which fills the cached
 * object and its two flags. Writing prefers a fresh encoding of that object and falls back to the
 * stored text.
 */
#include "statemachine/generic_condition.h"

#include "statemachine/condition_util.h"
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine::conditions {
namespace {

constexpr int32_t currentVersion = 1;

}  // namespace

GenericCondition::GenericCondition(std::string data, std::vector<ObjectRef> dataObjects)
    : data(std::move(data)), dataObjects(std::move(dataObjects)) {}

GenericCondition::GenericCondition(const GenericCondition& other)
    : data(other.data), dataObjects(other.dataObjects) {}

// Moves a fresh copy in, which also drops the old decoded object and clears both flags, so the
// next use decodes the new blob.
GenericCondition& GenericCondition::operator=(const GenericCondition& other) {
  if (this != &other) *this = GenericCondition(other);
  return *this;
}

const ICondition* GenericCondition::Condition() const {
  if (!decoded) {
    // Set before decoding, so a blob that fails is tried once and then stays null.
    decoded = true;
    cached = ConditionUtil::DeserializeConditionBase64(data, dataObjects, &knownVersion);
  }
  return cached.get();
}

bool GenericCondition::Evaluate() const {
  const ICondition* condition = Condition();
  return condition != nullptr && condition->Evaluate();
}

void GenericCondition::Serialize(DatastreamWithObjects& stream) const {
  stream.WriteInt32(currentVersion);
  std::optional<std::string> blob;
  std::vector<ObjectRef> objects;
  // Re-encoding brings an old layout up to date; it would turn a blob of an unknown class or
  // version into defaults, so such a blob is written as it came.
  if (const ICondition* condition = Condition(); condition != nullptr && knownVersion)
    blob = ConditionUtil::SerializeConditionBase64(*condition, objects);
  if (!blob) {
    StatemachineLog().Warn(
        "GenericCondition: keeping a blob that does not decode in a known "
        "version unchanged");
    blob = data;
    // The references belong to the stored text, so the two are replaced together.
    objects = dataObjects;
  }
  stream.WriteString(blob);
  stream.WriteInt32(static_cast<int32_t>(objects.size()));
  for (const ObjectRef& object : objects) stream.WriteObject(object);
}

// Starts from an empty holder: no earlier references or decoded object remain, even when the
// version is refused.
bool GenericCondition::Deserialize(DatastreamWithObjects& stream) {
  *this = GenericCondition();
  const int32_t version = stream.ReadInt32();
  if (version != currentVersion) {
    StatemachineLog().Error("GenericCondition: Unknown data blob version: " +
                            std::to_string(version));
    return false;
  }
  data = stream.ReadString().value_or(std::string());
  const int32_t count = stream.ReadObjectCount();
  dataObjects.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) dataObjects.push_back(stream.ReadObject());
  return true;
}

}  // namespace com::varnokgames::statemachine::conditions
