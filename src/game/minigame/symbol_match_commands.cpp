/*
 * Implements the tutorial commands that start a scripted round and resume the game. Object
 * references are read from a blob, resolved to symbols when the command runs, and passed to the
 * current session; without a session nothing happens. CheckSymbolMatchCommands resolves the same
 * lists without a session, so authored rounds can be checked without playing them.
 */
#include "game/minigame/symbol_match_commands.h"

#include "game/minigame/symbol_match_game.h"
#include "game/minigame/symbol_match_session.h"
#include "statemachine/statemachine_log.h"

namespace varnok::minigame {
namespace {

using statemachine::DatastreamWithObjects;
using statemachine::ObjectRef;

constexpr int32_t setTutorialVersion = 2;
constexpr int32_t resumeVersion = 1;

void writeObjects(DatastreamWithObjects& stream, const std::vector<ObjectRef>& refs) {
  stream.WriteInt32(static_cast<int32_t>(refs.size()));
  for (const ObjectRef& ref : refs) stream.WriteObject(ref);
}

std::vector<ObjectRef> readObjects(DatastreamWithObjects& stream) {
  const int32_t count = stream.ReadObjectCount();
  std::vector<ObjectRef> refs;
  refs.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) refs.push_back(stream.ReadObject());
  return refs;
}

}  // namespace

void SymbolMatchSetTutorialCmd::Serialize(DatastreamWithObjects& stream) {
  stream.WriteInt32(setTutorialVersion);
  // Board before code, as Deserialize reads them: the blob does not label the lists, so the order
  // alone tells them apart.
  writeObjects(stream, board);
  writeObjects(stream, code);
}

// Answers whether the version was known; on an unknown one, board and code keep their former
// contents.
bool SymbolMatchSetTutorialCmd::Deserialize(DatastreamWithObjects& stream) {
  const int32_t version = stream.ReadInt32();
  switch (version) {
    case 2:
      board = readObjects(stream);
      code = readObjects(stream);
      return true;
    case 1:
      // Clearing drops lists left from an earlier read, since this version supplies none.
      board.clear();
      code.clear();
      return true;
    default:
      statemachine::StatemachineLog().Error("Unknown SymbolMatchSetTutorial data blob version: " +
                                            std::to_string(version));
      return false;
  }
}

void SymbolMatchSetTutorialCmd::Update(statemachine::StateMachineContext&) {
  // Lets only the first Update reach the session. The flag is set before the lookup, so a missing
  // session is not tried again later.
  if (started) return;
  started = true;
  if (ISymbolMatchSession* session = ISymbolMatchSession::Current())
    session->StartTutorial(ResolveSymbols(board), ResolveSymbols(code));
}

void SymbolMatchSetTutorialCmd::VisitFields(statemachine::FieldVisitor& visitor) {
  visitor.Objects("board", board);
  visitor.Objects("code", code);
}

void ResumeMinigameCmd::Serialize(DatastreamWithObjects& stream) { stream.WriteInt32(resumeVersion); }

bool ResumeMinigameCmd::Deserialize(DatastreamWithObjects& stream) {
  stream.ReadInt32();  // only one version was ever written; nothing follows it
  return true;
}

void ResumeMinigameCmd::OnEnter(statemachine::StateMachineContext&) {
  if (ISymbolMatchSession* session = ISymbolMatchSession::Current()) session->ResumeGame();
}

std::vector<statemachine::CommandType> MiniGameCommandTypes() {
  return {statemachine::DescribeCommand<SymbolMatchSetTutorialCmd>(),
          statemachine::DescribeCommand<ResumeMinigameCmd>()};
}

void RegisterMiniGameCommands() {
  // A function-local static is initialised once, even with concurrent first calls, so the types
  // are registered a single time.
  static const bool registered = [] {
    statemachine::CommandRegistry::Register(MiniGameCommandTypes());
    return true;
  }();
  (void)registered;
}

Symbols ResolveSymbols(const std::vector<ObjectRef>& refs) {
  Symbols symbols;
  for (const ObjectRef& ref : refs) {
    // A skipped reference shortens the list: three references with one unknown give two symbols.
    if (const auto* symbol = statemachine::Resolve<balancing::SymbolMatchSymbolConfig>(ref))
      symbols.push_back(symbol);
  }
  return symbols;
}

std::vector<std::string> CheckSymbolMatchCommands(const statemachine::CommandList& commands) {
  std::vector<std::string> problems;
  for (size_t i = 0; i < commands.commands.size(); ++i) {
    // The cast gives null for other command types, which are skipped but still counted in i: a
    // tutorial command in third place is reported as command 2.
    const auto* command =
        dynamic_cast<const SymbolMatchSetTutorialCmd*>(commands.commands[i].Command());
    if (command == nullptr) continue;
    // Resolves as Update does, so the check sees the lists the session would get; an empty text
    // means no problem.
    const std::string problem =
        CheckScriptedRound(ResolveSymbols(command->board), ResolveSymbols(command->code));
    if (!problem.empty()) problems.push_back("command " + std::to_string(i) + ": " + problem);
  }
  return problems;
}

}  // namespace varnok::minigame
