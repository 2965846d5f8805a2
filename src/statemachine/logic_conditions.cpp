/*
 * Evaluates and codes two conditions that do not depend on a particular game feature: an OR over
 * condition lists and a platform test. Both refuse a blob with another version before reading any
 * field. The OR passes evaluation and coding on to its lists, which can themselves hold further
 * conditions.
 */
#include "statemachine/logic_conditions.h"

#include "statemachine/platform.h"

namespace com::varnokgames::statemachine::conditions {
namespace {

constexpr int32_t orVersion = 1;
constexpr int32_t platformVersion = 1;
// A condition list is at least its version and its count.
constexpr size_t minListBytes = 4 + 4;

}  // namespace

bool OrCondition::Evaluate() const {
  for (const ConditionList& list : conditions)
    if (list.Evaluate()) return true;
  return false;
}

void OrCondition::Serialize(DatastreamWithObjects& stream) const {
  stream.WriteInt32(orVersion);
  stream.WriteString(internalId);
  stream.WriteInt32(static_cast<int32_t>(conditions.size()));
  for (const ConditionList& list : conditions) list.Serialize(stream);
}

bool OrCondition::Deserialize(DatastreamWithObjects& stream) {
  if (stream.ReadInt32() != orVersion) return false;
  internalId = stream.ReadString();
  // Passes the smallest size of one list, 8 bytes, along with the request for the count.
  const int32_t count = stream.ReadCount(minListBytes);
  bool known = true;
  for (int32_t i = 0; i < count; ++i) {
    ConditionList list;
    // Deserialize stands first so that it runs even after an earlier list has failed; with the
    // operands swapped, && would skip the read and the stream would stay at the wrong place for
    // the lists that follow.
    known = list.Deserialize(stream) && known;
    conditions.push_back(std::move(list));
  }
  return known;
}

void OrCondition::VisitFields(FieldVisitor& visitor) {
  visitor.String("internalId", internalId);
  visitor.ConditionLists("conditions", conditions);
}

bool PlatformCondition::Evaluate() const {
  // The match itself is a bool, and comp decides what it means for the result.
  return Compare(comp, static_cast<int32_t>(RunningPlatform()) == platform);
}

void PlatformCondition::Serialize(DatastreamWithObjects& stream) const {
  stream.WriteInt32(platformVersion);
  stream.WriteInt32(static_cast<int32_t>(comp));
  stream.WriteInt32(platform);
}

bool PlatformCondition::Deserialize(DatastreamWithObjects& stream) {
  if (stream.ReadInt32() != platformVersion) return false;
  comp = static_cast<BooleanComparator>(stream.ReadInt32());
  // Taken without a check against the platform names, so a number without a name survives reading
  // and writing.
  platform = stream.ReadInt32();
  return true;
}

void PlatformCondition::VisitFields(FieldVisitor& visitor) {
  visitor.EnumField("comp", comp, BooleanComparatorNames());
  visitor.Enum("platform", platform, PlatformNames());
}

}  // namespace com::varnokgames::statemachine::conditions
