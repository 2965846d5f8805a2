// Feeds outside input to everything that reads scripts: command and condition blobs (then runs
// or evaluates what decodes, which decodes nested blobs), the script text and the content JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"
#include "statemachine/command_util.h"
#include "statemachine/condition_util.h"
#include "statemachine/script_json.h"
#include "statemachine/script_text.h"
#include "statemachine/state_machine.h"

using namespace com::varnokgames::statemachine;

// The first byte modulo 4 picks one reader and the remaining bytes are its input, so changing that
// byte alone hands the same content to another reader. Input that a reader refuses, by an empty
// result or a ScriptError, ends the run normally. The blob cases compare nothing and only exercise
// the code, while the two script cases abort when a script changes on its way through text and
// back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    varnok::engine::EngineLog::SetConsoleOutput(false);
    return true;
  }();
  (void)quiet;
  // Without a first byte there is no selector, and size - 1 would wrap around to a huge span
  // length.
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  const std::vector<ObjectRef> objects = {ObjectRef(ObjectKind::ScreenTemplate, "A"), ObjectRef(),
                                          ObjectRef(ObjectKind::Text, "B")};
  switch (data[0] % 4) {
    case 0:
      if (auto command = CommandUtil::DeserializeCommand(rest, objects)) {
        // The rewritten blob is decoded against the references collected while writing it, not
        // against the fixed table above.
        std::vector<ObjectRef> written;
        if (auto bytes = CommandUtil::SerializeCommand(*command, written))
          CommandUtil::DeserializeCommand(*bytes, written);
        // The machine takes the command over, so the round trip, which still needs it, comes
        // first.
        std::vector<std::unique_ptr<ICommand>> list;
        list.push_back(std::move(command));
        StateMachine machine(std::move(list));
        machine.processCurrentCommand();
      }
      break;
    case 1:
      if (auto condition = conditions::ConditionUtil::DeserializeCondition(rest, objects)) {
        condition->Evaluate();
        std::vector<ObjectRef> written;
        if (auto bytes = conditions::ConditionUtil::SerializeCondition(*condition, written))
          conditions::ConditionUtil::DeserializeCondition(*bytes, written);
      }
      break;
    case 2:
      // Compiling what a compiled script decompiles to must give the same blobs.
      try {
        const std::string json = ScriptToJson(CompileScript(text));
        if (ScriptToJson(CompileScript(DecompileScript(ScriptFromJson(json)))) != json)
          std::abort();
      } catch (const ScriptError&) {
      }
      break;
    case 3:
      try {
        const Script stored = ScriptFromJson(text);
        const std::string decompiled = DecompileScript(stored);
        Script again;
        try {
          again = CompileScript(decompiled);
        } catch (const ScriptError&) {
          return 0;  // blobs whose labels and jumps the compiler refuses
        }
        // Both sides are rendered by ScriptToJson, so input JSON that is merely laid out
        // differently does not count as a change.
        if (ScriptToJson(again) != ScriptToJson(stored)) std::abort();
      } catch (const ScriptError&) {
      }
      break;
  }
  return 0;
}
