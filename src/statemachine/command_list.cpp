/*
 * Decodes stored command blobs for two uses. Command() keeps one decoded object per entry for
 * inspection, which SanityCheck relies on, while Clone() decodes anew so that GetCommandList gives
 * each run commands of its own. Entries that do not decode keep their place in a run's list but
 * are passed over by the check.
 */
#include "statemachine/command_list.h"

#include <set>

#include "statemachine/command_util.h"
#include "statemachine/flow_control_commands.h"

namespace com::varnokgames::statemachine {
namespace {

// Stands in for an entry whose blob does not decode.
class UndecodableCommand : public ICommand {
 public:
  void Serialize(DatastreamWithObjects&) override {}
  bool Deserialize(DatastreamWithObjects&) override { return false; }
  void OnEnter(StateMachineContext&) override {}
  void Update(StateMachineContext&) override {}
  void OnExit(StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(FieldVisitor&) override {}
};

}  // namespace

GenericCommand::GenericCommand(std::string data, std::vector<ObjectRef> dataObjects)
    : data(std::move(data)), dataObjects(std::move(dataObjects)) {}

GenericCommand::GenericCommand(const GenericCommand& other)
    : data(other.data), dataObjects(other.dataObjects) {}

GenericCommand& GenericCommand::operator=(const GenericCommand& other) {
  // Copies first and then moves the copy in, which also drops the old cached command. Without
  // that, Command() would go on returning the command of the previous blob.
  if (this != &other) *this = GenericCommand(other);
  return *this;
}

const ICommand* GenericCommand::Command() const {
  if (!decoded) {
    // Kept apart from `cached` because null is a valid outcome: a blob that fails to decode is
    // tried once here, not on every call.
    decoded = true;
    cached = CommandUtil::DeserializeCommandBase64(data, dataObjects);
  }
  return cached.get();
}

std::unique_ptr<ICommand> GenericCommand::Clone() const {
  auto command = CommandUtil::DeserializeCommandBase64(data, dataObjects);
  if (!command) command = std::make_unique<UndecodableCommand>();
  return command;
}

std::vector<std::unique_ptr<ICommand>> CommandList::GetCommandList() const {
  std::vector<std::unique_ptr<ICommand>> list;
  list.reserve(commands.size());
  for (const GenericCommand& command : commands) list.push_back(command.Clone());
  return list;
}

bool CommandList::SanityCheck(std::string_view owner, const CheckLog& log) const {
  bool clean = true;
  // Labels are collected in a full pass before the jumps are looked at, so a jump may lead to a
  // label further down the list.
  std::set<std::string, std::less<>> labels;
  for (const GenericCommand& command : commands) {
    const auto* label = dynamic_cast<const LabelCmd*>(command.Command());
    if (label == nullptr) continue;
    // A label without a name counts as one with an empty name, so two of them are reported as
    // duplicates.
    const std::string name = label->name.value_or("");
    if (!labels.insert(name).second) {
      log(owner, "Duplicate Label in CommandList: " + name);
      clean = false;
    }
  }
  for (const GenericCommand& command : commands) {
    const auto* jump = dynamic_cast<const JumpCmd*>(command.Command());
    if (jump == nullptr) continue;
    const std::string name = jump->name.value_or("");
    if (!labels.contains(name)) {
      log(owner, "JumpCmd references unknown label: " + name);
      clean = false;
    }
  }
  return clean;
}

}  // namespace com::varnokgames::statemachine
