// The mini-game's tutorial commands: one starts a scripted round on an authored board and code,
// the other lets its timer run. Both finish at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/minigame/symbol_match_presenter.h"
#include "statemachine/command.h"
#include "statemachine/command_list.h"
#include "statemachine/command_registry.h"

namespace varnok::minigame {

namespace statemachine = com::varnokgames::statemachine;

// Blob: version 2, the board's count and symbol references, the code's count and references.
// Version 1 carries no lists.
class SymbolMatchSetTutorialCmd : public statemachine::ICommand {
 public:
  static constexpr statemachine::CommandDefinition Definition{
      "B92FFA5F-751D-4578-908F-2B598762F686", "Mini Game/Symbol Match Set Tutorial"};

  void Serialize(statemachine::DatastreamWithObjects& stream) override;
  bool Deserialize(statemachine::DatastreamWithObjects& stream) override;
  void OnEnter(statemachine::StateMachineContext&) override {}
  void Update(statemachine::StateMachineContext& context) override;
  void OnExit(statemachine::StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(statemachine::FieldVisitor& visitor) override;

  std::vector<statemachine::ObjectRef> board;
  std::vector<statemachine::ObjectRef> code;

 private:
  bool started = false;
};

// Blob: version 1 and nothing else.
class ResumeMinigameCmd : public statemachine::ICommand {
 public:
  static constexpr statemachine::CommandDefinition Definition{
      "806B6139-4616-4358-981E-5E36A0D59070", "Mini Game/Resume Minigame"};

  void Serialize(statemachine::DatastreamWithObjects& stream) override;
  bool Deserialize(statemachine::DatastreamWithObjects& stream) override;
  void OnEnter(statemachine::StateMachineContext& context) override;
  void Update(statemachine::StateMachineContext&) override {}
  void OnExit(statemachine::StateMachineContext&) override {}
  bool isFinished() const override { return true; }
  void VisitFields(statemachine::FieldVisitor&) override {}
};

// Both classes, for the command registry.
std::vector<statemachine::CommandType> MiniGameCommandTypes();
// Adds both classes to the command registry; later calls do nothing.
void RegisterMiniGameCommands();

// The symbols the references name, through the content's resolver; an unknown one is left out.
Symbols ResolveSymbols(const std::vector<statemachine::ObjectRef>& refs);

// Every scripted round of the command list: its board and code checked as the game checks them.
// Each problem as "command N: ..." (N counted from 0).
std::vector<std::string> CheckSymbolMatchCommands(const statemachine::CommandList& commands);

}  // namespace varnok::minigame
