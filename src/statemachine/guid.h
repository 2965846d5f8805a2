// Random GUID texts for the internal ids of script entries.
#pragma once

#include <string>

namespace com::varnokgames::statemachine {

// A random (version 4) GUID in upper case, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
std::string NewGuidText();

}  // namespace com::varnokgames::statemachine
