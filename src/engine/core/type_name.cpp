/*
 * Demangles type names through the C++ ABI and falls back to the raw name when that fails.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace varnok::engine {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  std::string name = DemangledName(type);
  // Template arguments go first, since their own "::" would mislead rfind: "a::Box<b::Item>"
  // becomes "Box".
  if (const auto template_ = name.find('<'); template_ != std::string::npos) name.resize(template_);
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace varnok::engine
