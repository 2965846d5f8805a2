/*
 * Rethrows the captured exception so that the catch clauses can sort it by type; the pointer must
 * not be null.
 */
#include "engine/core/exception_text.h"

namespace varnok::engine {

std::string ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace varnok::engine
