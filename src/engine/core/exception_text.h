// The message of a captured exception, for log lines.
#pragma once

#include <exception>
#include <string>

namespace varnok::engine {

// what() of a std::exception, "unknown exception" for anything else.
std::string ExceptionText(std::exception_ptr error);

}  // namespace varnok::engine
