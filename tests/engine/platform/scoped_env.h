// An environment variable set for one scope.
#pragma once

#include <string>

namespace varnok::testing {

// Sets an environment variable for one scope and restores the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
  bool hadValue;
  std::string oldValue;
};

}  // namespace varnok::testing
