/*
 * Swaps one environment variable for the lifetime of an object; a null value unsets the variable
 * for that time.
 */
#include "scoped_env.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace varnok::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name(name) {
  const char* old = std::getenv(name);
  // Being unset differs from being set to nothing, so the destructor needs this flag besides the
  // text.
  hadValue = old != nullptr;
  if (hadValue) oldValue = old;
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (hadValue) {
    setenv(name, oldValue.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace varnok::testing
