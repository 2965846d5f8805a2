// Names of enumeration values stored as signed 32-bit, for the readable script form.
#pragma once

#include <cstdint>
#include <string_view>

namespace com::varnokgames::statemachine {

struct EnumName {
  int32_t value;
  std::string_view name;
};

}  // namespace com::varnokgames::statemachine
