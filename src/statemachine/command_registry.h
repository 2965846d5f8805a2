// Maps the stored uuid of a command to its class and back. The flow-control commands are built
// in; modules add their own command tables at start-up with Register.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/type_name.h"
#include "statemachine/check_log.h"
#include "statemachine/command.h"

namespace com::varnokgames::statemachine {

struct CommandType {
  std::string uuid;  // empty when the class carries no definition
  std::string menuName;
  std::string className;
  std::type_index type;
  bool waits;
  std::unique_ptr<ICommand> (*create)();
};

// The table entry of a command class, taken from its `Definition`.
template <class T>
CommandType DescribeCommand() {
  CommandType entry{.className = varnok::engine::ShortTypeName(typeid(T)),
                    .type = typeid(T),
                    .waits = false,
                    .create = []() -> std::unique_ptr<ICommand> { return std::make_unique<T>(); }};
  if constexpr (requires { T::Definition; }) {
    entry.uuid = T::Definition.uuid;
    entry.menuName = T::Definition.name;
    entry.waits = T::Definition.waits;
  }
  return entry;
}

class CommandRegistry {
 public:
  // Adds command classes after the ones known so far; main thread, before scripts are decoded.
  static void Register(const std::vector<CommandType>& types);

  static std::vector<const CommandType*> AllCommandTypes();
  static const CommandType* GetType(std::string_view uuid);
  static std::optional<std::string> GetUUID(std::type_index type);
  // For the script compiler, which names commands by class.
  static const CommandType* GetTypeByClassName(std::string_view className);

  // Development check: classes without a definition and uuids claimed twice. The registry stays
  // as it is; true when nothing was found.
  static bool CheckDuplicateConditionIds(const CheckLog& log);
};

}  // namespace com::varnokgames::statemachine
