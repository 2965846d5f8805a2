// Readable C++ type names for log lines.
#pragma once

#include <string>
#include <typeinfo>

namespace varnok::engine {

std::string DemangledName(const std::type_info& type);

// The name without its namespaces: "varnok::game::BootContext" becomes "BootContext".
std::string ShortTypeName(const std::type_info& type);

}  // namespace varnok::engine
