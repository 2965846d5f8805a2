// The error of a server request that the server refused or answered with something unexpected:
// its status code (0 for an unexpected reply) and "(" + code + ") " + the message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace VarnokGames::Orbisk {

class OrbiskAPIException : public std::runtime_error {
 public:
  OrbiskAPIException(int32_t statusCode, const std::string& message);

  int32_t StatusCode() const { return statusCode; }

 private:
  int32_t statusCode;
};

}  // namespace VarnokGames::Orbisk
