// A request that waits for its response: the future its sender awaits, and when it gives up.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/future.h"
#include "messaging/base_message.h"
#include "util/date_time.h"

namespace VarnokGames::BinaryMessaging {

// The failure of a request that got no response in time.
class MessageTimeoutException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MessageTask {
 public:
  MessageTask(uint64_t messageId, varnok::TimeSpan timeout, varnok::DateTime sendTime);

  uint64_t MessageId() const { return messageId; }
  varnok::engine::Future<std::shared_ptr<BaseMessage>> Task() const { return promise.GetFuture(); }
  void SetResult(std::shared_ptr<BaseMessage> message) const {
    promise.SetResult(std::move(message));
  }
  // Fails the future with a MessageTimeoutException.
  void ThrowTimeout() const;
  void Fail(std::exception_ptr error) const { promise.SetException(std::move(error)); }
  // Strictly longer than the time-out since it was sent.
  bool HasTimedOut(varnok::DateTime now) const { return now - sendTime > timeout; }

 private:
  uint64_t messageId;
  varnok::engine::Promise<std::shared_ptr<BaseMessage>> promise;
  varnok::DateTime sendTime;
  varnok::TimeSpan timeout;
};

}  // namespace VarnokGames::BinaryMessaging
