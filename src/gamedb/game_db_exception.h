// The errors of the save-game database.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace varnok::gamedb {

// Misuse of the database (use before initialization, a malformed condition, a failed load); may
// carry the error that caused it.
class GameDBException : public std::runtime_error {
 public:
  explicit GameDBException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner(std::move(inner)) {}

  // The causing error, or null.
  const std::exception_ptr& Inner() const { return inner; }

 private:
  std::exception_ptr inner;
};

// The data folder is in use by another game process: waiting or trying again does not help.
class DataFolderInUseException : public GameDBException {
 public:
  using GameDBException::GameDBException;
};

// A transaction refusing to apply in the current context.
class InvalidStateException : public GameDBException {
 public:
  using GameDBException::GameDBException;
};

}  // namespace varnok::gamedb
