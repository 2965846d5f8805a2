/*
 * Makes a uniquely named directory that is removed with its object, and sets an environment
 * variable until its object ends.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace varnok::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnok-test-XXXXXX").string();
  // mkdtemp fills in the six X in place, so it needs the string's own buffer, and path is assigned
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Keeps the caller's name pointer for the destructor, so that text must outlive the object.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name(name) {
  const char* old = std::getenv(name);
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
