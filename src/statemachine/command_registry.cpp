/*
 * Gives static access to one process-wide table of command types, which can be looked up by uuid,
 * C++ type or class name. The three flow control commands are in it from the first use, and
 * Register adds further types to the same table.
 */
#include "statemachine/command_registry.h"

#include "statemachine/flow_control_commands.h"
#include "statemachine/type_table.h"

namespace com::varnokgames::statemachine {
namespace {

detail::TypeTable<CommandType>& table() {
  // Built on the first call, so a Register call made during static initialisation already finds
  // the built-in types in place.
  static detail::TypeTable<CommandType> instance = [] {
    detail::TypeTable<CommandType> builtIn("Command");
    builtIn.Add(DescribeCommand<JumpCmd>());
    builtIn.Add(DescribeCommand<LabelCmd>());
    builtIn.Add(DescribeCommand<WaitForConditionCmd>());
    return builtIn;
  }();
  return instance;
}

}  // namespace

void CommandRegistry::Register(const std::vector<CommandType>& types) {
  for (const CommandType& type : types) table().Add(type);
}

std::vector<const CommandType*> CommandRegistry::AllCommandTypes() { return table().All(); }

const CommandType* CommandRegistry::GetType(std::string_view uuid) { return table().ByUuid(uuid); }

std::optional<std::string> CommandRegistry::GetUUID(std::type_index type) {
  const CommandType* entry = table().ByType(type);
  // An unregistered type yields an empty optional, not an empty uuid.
  if (entry == nullptr) return std::nullopt;
  return entry->uuid;
}

const CommandType* CommandRegistry::GetTypeByClassName(std::string_view className) {
  return table().ByClassName(className);
}

// Checks the command table, although the name speaks of conditions.
bool CommandRegistry::CheckDuplicateConditionIds(const CheckLog& log) {
  return table().Check("CommandRegistry", log);
}

}  // namespace com::varnokgames::statemachine
