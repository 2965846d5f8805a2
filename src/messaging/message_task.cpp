/*
 * Sets up a waiting request and words its time-out failure; no timer runs here, so the owner has
 * to poll HasTimedOut and then call ThrowTimeout.
 */
#include "messaging/message_task.h"

namespace VarnokGames::BinaryMessaging {

MessageTask::MessageTask(uint64_t messageId, varnok::TimeSpan timeout, varnok::DateTime sendTime)
    : messageId(messageId), sendTime(sendTime), timeout(timeout) {}

void MessageTask::ThrowTimeout() const {
  promise.SetException(std::make_exception_ptr(
      MessageTimeoutException("Message " + std::to_string(messageId) + " got no response within " +
                              varnok::FormatTimeSpan(timeout))));
}

}  // namespace VarnokGames::BinaryMessaging
