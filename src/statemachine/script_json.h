// The JSON form in which content files hold command and condition lists: an object of named
// lists, {"intro": {"commands": [...]}, "start": {"conditions": [...]}}, each holder written as
// {"data": Base64 blob, "dataObjects": ["kind:name" or null, ...]}.
#pragma once

#include <string>
#include <string_view>

#include "statemachine/script_text.h"

namespace com::varnokgames::statemachine {

std::string ScriptToJson(const Script& script);

// Throws ScriptError naming what does not fit the shape (or the JSON syntax error).
Script ScriptFromJson(std::string_view json);

}  // namespace com::varnokgames::statemachine
