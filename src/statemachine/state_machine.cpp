/*
 * Steps through commands, chaining those that finish at once. processCurrentCommand updates the
 * current one and, when it is finished, calls advance with a pending jump's index or the next
 * index. Labels are stored as the index current when RegisterLabel runs, so a jump enters that
 * command again.
 */
#include "statemachine/state_machine.h"

#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {

void StateMachineContext::RegisterLabel(const std::string& name) {
  jumpIndices.insert_or_assign(name, owner.CommandIndex());
}

void StateMachineContext::Jump(const std::string& name) {
  const auto found = jumpIndices.find(name);
  if (found == jumpIndices.end()) {
    StatemachineLog().Error("Unknown jump label: " + name);
    return;
  }
  nextJumpIdx = found->second;
}

StateMachine::StateMachine(std::vector<std::unique_ptr<ICommand>> commands)
    : commands(std::move(commands)) {
  advance(0);
}

void StateMachine::advance(int32_t target) {
  if (currentCommand != nullptr) currentCommand->OnExit(ctx);
  // Set before OnEnter, since a command that registers a label reads idx through CommandIndex.
  idx = target;
  currentCommand = nullptr;
  if (idx >= 0 && idx < static_cast<int32_t>(commands.size())) {
    currentCommand = commands[static_cast<size_t>(idx)].get();
    currentCommand->OnEnter(ctx);
  }
}

void StateMachine::processCurrentCommand() {
  int updates = 0;
  while (currentCommand != nullptr) {
    // The post-increment lets exactly 10000 updates run; the current command stays entered and is
    // updated again next frame.
    if (updates++ == MaxCommandsPerFrame) {
      StatemachineLog().Error("Script ran " + std::to_string(MaxCommandsPerFrame) +
                              " commands in one frame without waiting, stopped at command " +
                              std::to_string(idx) + " until the next frame");
      return;
    }
    currentCommand->Update(ctx);
    if (!currentCommand->isFinished()) return;
    if (ctx.HasNextJumpIndex()) {
      const int32_t target = ctx.NextJumpIdx();
      ctx.ClearNextJumpIndex();
      advance(target);
    } else {
      advance(idx + 1);
    }
  }
}

}  // namespace com::varnokgames::statemachine
