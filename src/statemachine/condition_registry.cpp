/*
 * Answers lookups between the uuid, type and class name of conditions from one table shared by the
 * whole process. The first call of any kind builds it with the built-in conditions, and Register
 * appends to it afterwards.
 */
#include "statemachine/condition_registry.h"

#include "statemachine/logic_conditions.h"
#include "statemachine/statemachine_log.h"
#include "statemachine/type_table.h"

namespace com::varnokgames::statemachine::conditions {
namespace {

void add(detail::TypeTable<ConditionType>& table, ConditionType type) {
  // The text and the flag are taken before the entry is moved into the table.
  const std::string line = "Registering Condition: " + type.className + " wit id " + type.uuid;
  const bool defined = !type.uuid.empty();
  if (table.Add(std::move(type)) && defined) StatemachineLog().Debug(line);
}

detail::TypeTable<ConditionType>& table() {
  // Built once on first use, so the built-in entries precede those of modules even when Register
  // is the first call.
  static detail::TypeTable<ConditionType> instance = [] {
    detail::TypeTable<ConditionType> builtIn("Condition");
    add(builtIn, DescribeCondition<OrCondition>());
    add(builtIn, DescribeCondition<PlatformCondition>());
    return builtIn;
  }();
  return instance;
}

}  // namespace

void ConditionRegistry::Register(const std::vector<ConditionType>& types) {
  for (const ConditionType& type : types) add(table(), type);
}

std::vector<const ConditionType*> ConditionRegistry::AllConditionTypes() { return table().All(); }

const ConditionType* ConditionRegistry::GetType(std::string_view uuid) {
  return table().ByUuid(uuid);
}

std::optional<std::string> ConditionRegistry::GetUUID(std::type_index type) {
  const ConditionType* entry = table().ByType(type);
  if (entry == nullptr) return std::nullopt;
  // Returns a copy of the text, independent of the table entry.
  return entry->uuid;
}

const ConditionType* ConditionRegistry::GetTypeByClassName(std::string_view className) {
  return table().ByClassName(className);
}

bool ConditionRegistry::CheckDuplicateConditionIds(const CheckLog& log) {
  return table().Check("ConditionRegistry", log);
}

}  // namespace com::varnokgames::statemachine::conditions
