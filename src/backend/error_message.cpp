/*
 * Builds the error replies, one factory for each kind of refusal. The factories fix the status
 * code and pass id and reason to make, which fills in the message; resendable and retryDelay keep
 * their defaults of false and 0.
 */
#include "backend/error_message.h"

namespace VarnokGames::Orbisk::Messages {

ErrorMessage ErrorMessage::make(uint64_t id, int32_t code, std::string reason) {
  ErrorMessage error;
  error.SetMessageId(id);
  error.errorCode = code;
  error.message = std::move(reason);
  return error;
}

// Type "GameDB" with sub-type "Foo" gives "Unknown Message GameDB::Foo"; with a null sub-type it
// ends in "GameDB::NULL".
ErrorMessage ErrorMessage::UnknownMessage(const BinaryMessaging::BaseMessage& request) {
  return make(request.MessageId(), 400,
              "Unknown Message " + request.Type().value_or("NULL") +
                  "::" + request.SubType().value_or("NULL"));
}

ErrorMessage ErrorMessage::BadRequest(uint64_t id, std::string reason) {
  return make(id, 400, std::move(reason));
}

ErrorMessage ErrorMessage::Unauthorized(uint64_t id, std::string reason) {
  return make(id, 401, std::move(reason));
}

ErrorMessage ErrorMessage::Forbidden(uint64_t id, std::string reason) {
  return make(id, 403, std::move(reason));
}

ErrorMessage ErrorMessage::NotFound(uint64_t id, std::string reason) {
  return make(id, 404, std::move(reason));
}

ErrorMessage ErrorMessage::Conflict(uint64_t id, std::string reason) {
  return make(id, 409, std::move(reason));
}

ErrorMessage ErrorMessage::InternalServerError(uint64_t id, std::string reason) {
  return make(id, 500, std::move(reason));
}

// Sets just the code 504; the resendable flag and the delay need a separate call to SetRetryable.
ErrorMessage ErrorMessage::Retryable(uint64_t id, std::string reason) {
  return make(id, 504, std::move(reason));
}

}  // namespace VarnokGames::Orbisk::Messages
