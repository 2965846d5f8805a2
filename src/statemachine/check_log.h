// Where development checks of authored data report what they find.
#pragma once

#include <functional>
#include <string_view>

namespace com::varnokgames::statemachine {

// One call per finding: the asset or table it concerns, and the fixed message.
using CheckLog = std::function<void(std::string_view owner, std::string_view message)>;

}  // namespace com::varnokgames::statemachine
