/*
 * Implements the test condition and command, registers both and packs conditions into Base64
 * holders. Serialize and Deserialize mirror each other: a version number comes first, and fields
 * must be read in the order they were written because nothing in the stream names them. References
 * go to the side list, where their order matters in the same way.
 */
#include "fixtures.h"

#include <array>

#include "statemachine/command_registry.h"
#include "statemachine/condition_registry.h"
#include "statemachine/condition_util.h"

namespace com::varnokgames::statemachine::testing {

std::map<std::string, bool>& Flags() {
  // Created on first use and kept for the whole process, so a flag set by one test is still set in
  // the next.
  static std::map<std::string, bool> flags;
  return flags;
}

// Looking up an unknown flag inserts it as false, so evaluating can add entries to the shared map.
bool FlagCondition::Evaluate() const { return Flags()[flag.value_or("")]; }

void FlagCondition::Serialize(DatastreamWithObjects& stream) const {
  stream.WriteInt32(2);
  stream.WriteString(flag);
  stream.WriteObject(target);
}

bool FlagCondition::Deserialize(DatastreamWithObjects& stream) {
  switch (stream.ReadInt32()) {
    // Version 1 has no target, so the member keeps the value it had. An unknown version returns
    // false with its fields unread.
    case 1: flag = stream.ReadString(); return true;
    case 2:
      flag = stream.ReadString();
      target = stream.ReadObject();
      return true;
    default: return false;
  }
}

void FlagCondition::VisitFields(FieldVisitor& visitor) {
  visitor.String("flag", flag);
  visitor.Object("target", target);
}

void EveryFieldCmd::Serialize(DatastreamWithObjects& stream) {
  stream.WriteInt32(1);
  stream.WriteString(text);
  stream.WriteBool(flag);
  stream.WriteInt32(number);
  stream.WriteDouble(amount);
  stream.WriteInt32(mode);
  stream.WriteInt32(int32_t(ids.size()));
  for (const auto& id : ids) stream.WriteString(id);
  stream.WriteObject(screen);
  // Only the count goes into the bytes; the references themselves add to the side list.
  stream.WriteInt32(int32_t(screens.size()));
  for (const auto& s : screens) stream.WriteObject(s);
  conditions.Serialize(stream);
  stream.WriteInt32(int32_t(alternatives.size()));
  for (const auto& list : alternatives) list.Serialize(stream);
}

bool EveryFieldCmd::Deserialize(DatastreamWithObjects& stream) {
  if (stream.ReadInt32() != 1) return false;
  text = stream.ReadString();
  flag = stream.ReadBool();
  number = stream.ReadInt32();
  amount = stream.ReadDouble();
  mode = stream.ReadInt32();
  // A string takes at least one byte, the lone 0 of a null, hence the entry size 1.
  for (int32_t i = 0, n = stream.ReadCount(1); i < n; ++i) ids.push_back(stream.ReadString());
  screen = stream.ReadObject();
  // References occupy no bytes, so a count based on entry size could not be used here.
  for (int32_t i = 0, n = stream.ReadObjectCount(); i < n; ++i)
    screens.push_back(stream.ReadObject());
  bool known = conditions.Deserialize(stream);
  for (int32_t i = 0, n = stream.ReadCount(8); i < n; ++i) {
    alternatives.emplace_back();
    // Deserialize stands on the left of && so that it runs even after an earlier list returned
    // false. The other way round, the remaining lists would stay unread.
    known = alternatives.back().Deserialize(stream) && known;
  }
  return known;
}

void EveryFieldCmd::VisitFields(FieldVisitor& visitor) {
  static constexpr std::array<EnumName, 2> modes{{{0, "off"}, {1, "on"}}};
  visitor.String("text", text);
  visitor.Bool("flag", flag);
  visitor.Int32("number", number);
  visitor.Double("amount", amount);
  visitor.Enum("mode", mode, modes);
  visitor.Strings("ids", ids);
  visitor.Object("screen", screen);
  visitor.Objects("screens", screens);
  visitor.Conditions("conditions", conditions);
  visitor.ConditionLists("alternatives", alternatives);
}

void RegisterFixtures() {
  conditions::ConditionRegistry::Register({conditions::DescribeCondition<FlagCondition>()});
  CommandRegistry::Register({DescribeCommand<EveryFieldCmd>()});
}

conditions::GenericCondition Holder(const conditions::ICondition& condition) {
  std::vector<ObjectRef> objects;
  // A separate statement, because this call fills objects, and the order in which constructor
  // arguments are evaluated is not fixed.
  auto data = conditions::ConditionUtil::SerializeConditionBase64(condition, objects);
  return conditions::GenericCondition(data.value(), objects);
}

conditions::GenericCondition FlagHolder(const std::string& flag, ObjectRef target) {
  FlagCondition condition;
  condition.flag = flag;
  condition.target = std::move(target);
  return Holder(condition);
}

}  // namespace com::varnokgames::statemachine::testing
