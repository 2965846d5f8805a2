// A request the server refuses: the status code and reason of its error reply.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::server {

struct ServiceError {
  int32_t code = 0;
  std::string reason;
};

}  // namespace varnok::server
