// Maps the stored uuid of a condition to its class and back. The generic conditions are built in;
// modules add their own condition tables at start-up with Register.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/type_name.h"
#include "statemachine/check_log.h"
#include "statemachine/condition.h"

namespace com::varnokgames::statemachine::conditions {

struct ConditionType {
  std::string uuid;  // empty when the class carries no definition
  std::string menuName;
  std::string className;
  std::type_index type;
  std::unique_ptr<ICondition> (*create)();
};

// The table entry of a condition class, taken from its `Definition`.
template <class T>
ConditionType DescribeCondition() {
  ConditionType entry{
      .className = varnok::engine::ShortTypeName(typeid(T)),
      .type = typeid(T),
      .create = []() -> std::unique_ptr<ICondition> { return std::make_unique<T>(); }};
  if constexpr (requires { T::Definition; }) {
    entry.uuid = T::Definition.uuid;
    entry.menuName = T::Definition.name;
  }
  return entry;
}

class ConditionRegistry {
 public:
  // Adds condition classes after the ones known so far; logs each at debug level.
  static void Register(const std::vector<ConditionType>& types);

  static std::vector<const ConditionType*> AllConditionTypes();
  static const ConditionType* GetType(std::string_view uuid);
  static std::optional<std::string> GetUUID(std::type_index type);
  // For the script compiler, which names conditions by class.
  static const ConditionType* GetTypeByClassName(std::string_view className);

  // Development check: classes without a definition and uuids claimed twice. The registry stays
  // as it is; true when nothing was found.
  static bool CheckDuplicateConditionIds(const CheckLog& log);
};

}  // namespace com::varnokgames::statemachine::conditions
