/*
 * Puts the code before the text: 404 with "No user" reads "(404) No user".
 */
#include "backend/orbisk_api_exception.h"

namespace VarnokGames::Orbisk {

OrbiskAPIException::OrbiskAPIException(int32_t statusCode, const std::string& message)
    : std::runtime_error("(" + std::to_string(statusCode) + ") " + message),
      statusCode(statusCode) {}

}  // namespace VarnokGames::Orbisk
