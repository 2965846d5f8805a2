// Authored scripts: the holder of one command blob, and the list that yields fresh commands for
// every run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/check_log.h"
#include "statemachine/command.h"

namespace com::varnokgames::statemachine {

// One command of a script: its blob in Base64 with the blob's side list.
class GenericCommand {
 public:
  GenericCommand() = default;
  GenericCommand(std::string data, std::vector<ObjectRef> dataObjects);
  // Copies hold the same blob and decode it again on their own first use.
  GenericCommand(const GenericCommand& other);
  GenericCommand& operator=(const GenericCommand& other);
  GenericCommand(GenericCommand&&) noexcept = default;
  GenericCommand& operator=(GenericCommand&&) noexcept = default;

  const std::string& Data() const { return data; }
  const std::vector<ObjectRef>& DataObjects() const { return dataObjects; }

  // The decoded command for inspection, kept after the first call; null when it does not decode.
  const ICommand* Command() const;
  // A freshly decoded command for one run. A blob that does not decode (logged) becomes a command
  // that finishes at once, so every index and label position of the script stays in place.
  std::unique_ptr<ICommand> Clone() const;

 private:
  std::string data;
  std::vector<ObjectRef> dataObjects;
  mutable std::unique_ptr<ICommand> cached;
  mutable bool decoded = false;
};

class CommandList {
 public:
  // A new command per entry, in order, so every run starts from pristine command state.
  std::vector<std::unique_ptr<ICommand>> GetCommandList() const;

  // Development check: reports "Duplicate Label in CommandList: " for a label name used twice and
  // "JumpCmd references unknown label: " for a jump to a name no label of the list has. True when
  // nothing was found.
  bool SanityCheck(std::string_view owner, const CheckLog& log) const;

  std::vector<GenericCommand> commands;
};

}  // namespace com::varnokgames::statemachine
