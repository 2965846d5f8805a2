/*
 * Turns a command into a blob that names its own class, and back. Writing asks CommandRegistry for
 * the uuid, puts it first in the stream and lets the command append its fields; reading takes the
 * uuid, creates an empty command from it and hands over the same stream, now positioned just after
 * the uuid. The Base64 variants wrap the byte variants. Failures handled here are logged and come
 * back as an empty result.
 */
#include "statemachine/command_util.h"

#include "engine/core/type_name.h"
#include "util/base64.h"
#include "statemachine/command_registry.h"
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {

std::unique_ptr<ICommand> CommandUtil::CreateEmpty(std::string_view uuid) {
  const CommandType* type = CommandRegistry::GetType(uuid);
  return type != nullptr ? type->create() : nullptr;
}

std::optional<std::vector<uint8_t>> CommandUtil::SerializeCommand(ICommand& command,
                                                                  std::vector<ObjectRef>& objects) {
  const auto uuid = CommandRegistry::GetUUID(typeid(command));
  if (!uuid) {
    StatemachineLog().Error("Unknown Command Type: " +
                            varnok::engine::ShortTypeName(typeid(command)));
    return std::nullopt;
  }
  DatastreamWithObjects stream;
  stream.WriteString(*uuid);
  command.Serialize(stream);
  // Replaces the caller's list. The early return above leaves that list as it was.
  objects = stream.TakeObjects();
  return stream.TakeBytes();
}

std::optional<std::string> CommandUtil::SerializeCommandBase64(ICommand& command,
                                                               std::vector<ObjectRef>& objects) {
  const auto bytes = SerializeCommand(command, objects);
  if (!bytes) return std::nullopt;
  return varnok::EncodeBase64(*bytes);
}

std::unique_ptr<ICommand> CommandUtil::DeserializeCommand(std::span<const uint8_t> bytes,
                                                          const std::vector<ObjectRef>& objects) {
  try {
    DatastreamWithObjects stream(bytes, objects);
    // A null string becomes an empty uuid, so the lookup decides about it like about any other
    // text.
    const std::string uuid = stream.ReadString().value_or(std::string());
    auto command = CreateEmpty(uuid);
    if (!command) {
      StatemachineLog().Error("Unknown Command UUID: " + uuid);
      return nullptr;
    }
    command->Deserialize(stream);
    return command;
  } catch (const DataStreamError& error) {
    // Covers the uuid as well as the command's own fields; a half-read command is destroyed on the
    // way here.
    StatemachineLog().Error(std::string("Malformed Command blob: ") + error.what());
    return nullptr;
  }
}

std::unique_ptr<ICommand> CommandUtil::DeserializeCommandBase64(
    std::string_view text, const std::vector<ObjectRef>& objects) {
  const auto bytes = varnok::DecodeBase64(text);
  if (!bytes) {
    StatemachineLog().Error("Malformed Command blob: not standard Base64");
    return nullptr;
  }
  return DeserializeCommand(*bytes, objects);
}

}  // namespace com::varnokgames::statemachine
