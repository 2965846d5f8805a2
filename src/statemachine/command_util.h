// Command blobs: the uuid string, then what the command writes, with its side list of object
// references; and their standard Base64 text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/command.h"

namespace com::varnokgames::statemachine {

class CommandUtil {
 public:
  // A new command of the class with default fields, or null for an unknown uuid.
  static std::unique_ptr<ICommand> CreateEmpty(std::string_view uuid);

  // Nothing (with an error log) when the class is not registered. `objects` receives the side list.
  static std::optional<std::vector<uint8_t>> SerializeCommand(ICommand& command,
                                                              std::vector<ObjectRef>& objects);
  static std::optional<std::string> SerializeCommandBase64(ICommand& command,
                                                           std::vector<ObjectRef>& objects);

  // Null, with an error log, for an unknown uuid or a malformed blob.
  static std::unique_ptr<ICommand> DeserializeCommand(std::span<const uint8_t> bytes,
                                                      const std::vector<ObjectRef>& objects);
  static std::unique_ptr<ICommand> DeserializeCommandBase64(std::string_view text,
                                                            const std::vector<ObjectRef>& objects);
};

}  // namespace com::varnokgames::statemachine
