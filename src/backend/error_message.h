// The server's answer to a request it refuses or cannot serve. Its id is the request's, so it
// completes the waiting request like any reply; telling the two apart is the caller's job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "messaging/base_message.h"

namespace VarnokGames::Orbisk::Messages {

class ErrorMessage : public BinaryMessaging::BaseMessage {
 public:
  // A status code in the manner of HTTP: 400, 401, 403, 404, 409, 500 or 504.
  int32_t errorCode = 0;
  std::optional<std::string> message;
  // Set only by SetRetryable; the client keeps its own retry policy and ignores both.
  bool resendable = false;
  int32_t retryDelay = 0;

  void SetRetryable(int32_t delay) {
    resendable = true;
    retryDelay = delay;
  }

  // 400 "Unknown Message " + type + "::" + sub-type, each "NULL" when null, for the request's id.
  static ErrorMessage UnknownMessage(const BinaryMessaging::BaseMessage& request);
  static ErrorMessage BadRequest(uint64_t id, std::string reason);           // 400
  static ErrorMessage Unauthorized(uint64_t id, std::string reason);         // 401
  static ErrorMessage Forbidden(uint64_t id, std::string reason);            // 403
  static ErrorMessage NotFound(uint64_t id, std::string reason);             // 404
  static ErrorMessage Conflict(uint64_t id, std::string reason);             // 409
  static ErrorMessage InternalServerError(uint64_t id, std::string reason);  // 500
  static ErrorMessage Retryable(uint64_t id, std::string reason);            // 504

  VK_RECORD_DERIVED(ErrorMessage, BinaryMessaging::BaseMessage, errorCode, message, resendable,
                    retryDelay)
  VK_BINARY_MESSAGE(ErrorMessage, "error")

 private:
  static ErrorMessage make(uint64_t id, int32_t code, std::string reason);
};

}  // namespace VarnokGames::Orbisk::Messages
