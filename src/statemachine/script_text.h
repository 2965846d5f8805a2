// The readable text form of command and condition lists, so that scripts can be written and
// reviewed by people, and its translation to and from the blobs that content files hold.
//
//   # a comment
//   commands intro {
//     LabelCmd name="loop"
//     WaitForConditionCmd internalId="..." conditions=[
//       PlatformCondition comp=isTrue platform=android
//     ]
//     JumpCmd internalId="..." name="loop" conditions=[]
//   }
//   conditions start {
//     OrCondition internalId=null conditions=[[ ... ] [ ... ]]
//   }
//
// An entry is a class name and its fields as name=value: "text" or null, true/false, numbers,
// enumeration names, @kind:name object references, [lists]. A blob the text cannot show as it is
// stored (an unknown class or version, an older layout) appears as raw data="Base64"
// dataObjects=[...] and compiles back to the same bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/command_list.h"
#include "statemachine/condition_list.h"

namespace com::varnokgames::statemachine {

// A script that does not compile; the message names the line of every problem, one per line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One named list of a script file: a command list or a condition list.
struct ScriptBlock {
  enum class Kind { Commands, Conditions };

  std::string name;
  Kind kind = Kind::Commands;
  CommandList commands;                  // when Commands
  conditions::ConditionList conditions;  // when Conditions
};

using Script = std::vector<ScriptBlock>;

// Besides the syntax, a command list is refused when a label name is used twice, a jump names a
// label that is not above it, or a loop back to a label holds no waiting command (it would never
// leave the frame). A JumpCmd without internalId gets a new one.
Script CompileScript(std::string_view text);

// Compiling the text again gives the same blobs.
std::string DecompileScript(const Script& script);

}  // namespace com::varnokgames::statemachine
