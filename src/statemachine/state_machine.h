// The script interpreter: runs a list of commands one frame at a time, driven by its owner.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/command.h"

namespace com::varnokgames::statemachine {

class StateMachine;

// What commands see of the interpreter: the labels passed so far and a pending jump.
class StateMachineContext {
 public:
  explicit StateMachineContext(const StateMachine& owner) : owner(owner) {}

  // Records the current command index under `name`, replacing an earlier entry.
  void RegisterLabel(const std::string& name);
  // Sets the pending jump to the label's index; an unknown label is logged and changes nothing.
  void Jump(const std::string& name);
  bool HasNextJumpIndex() const { return nextJumpIdx >= 0; }
  int32_t NextJumpIdx() const { return nextJumpIdx; }
  void ClearNextJumpIndex() { nextJumpIdx = -1; }

 private:
  const StateMachine& owner;
  std::map<std::string, int32_t, std::less<>> jumpIndices;
  int32_t nextJumpIdx = -1;
};

// One run of a script over fresh command objects. Commands that finish at once are chained within
// the frame, each getting OnEnter, Update and OnExit; a finished command with a pending jump
// continues at the jump's label, which runs again.
class StateMachine {
 public:
  // A loop without a waiting command would never leave the frame; after this many command
  // updates the frame ends with an error and the script goes on in the next one. Far above any
  // authored chain, which runs a few dozen commands at most.
  static constexpr int MaxCommandsPerFrame = 10'000;

  // Enters the first command at once. Every entry must be non-null.
  explicit StateMachine(std::vector<std::unique_ptr<ICommand>> commands);
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // Runs one frame; the owner calls it once per frame.
  void processCurrentCommand();
  bool IsFinished() const { return idx >= static_cast<int32_t>(commands.size()); }
  int32_t CommandIndex() const { return idx; }

 private:
  void advance(int32_t target);

  std::vector<std::unique_ptr<ICommand>> commands;
  ICommand* currentCommand = nullptr;
  int32_t idx = -1;
  StateMachineContext ctx{*this};
};

}  // namespace com::varnokgames::statemachine
