// The client's connection to the server: numbers outgoing messages, sends them as text over the
// WebSocket transport, hands each request the message that comes back with its number, fails
// requests that get none in time, and passes every received message to the handlers of its
// class. Used from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/future.h"
#include "engine/core/signal.h"
#include "messaging/base_message.h"
#include "messaging/message_class.h"
#include "messaging/web_socket_connection.h"
#include "util/date_time.h"

namespace VarnokGames::BinaryMessaging {

class ServerConnection {
 public:
  using Reply = std::shared_ptr<BaseMessage>;
  using Handler = std::function<void(const BaseMessage&)>;

  static constexpr varnok::TimeSpan DefaultRequestTimeout = varnok::TimeSpan::FromSeconds(30);

  // Nothing is connected before the first message is sent. `context` selects among classes that
  // share a type name when decoding; `sendAsJson` wraps texts in the JSON framing.
  ServerConnection(std::string url, std::optional<std::string> context, bool sendAsJson,
                   WebSocketConnectionOptions transport = {});
  // Requests still waiting fail.
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  void RegisterMessages(const MessageModule& module);

  // Gives the message the next id, sends it and completes with the message that comes back with
  // that id (a response or an error message), or fails with a MessageTimeoutException. The time
  // runs from now, also while no connection can be made; the text then waits in the queue, and
  // is dropped from it when the request times out first.
  varnok::engine::Future<Reply> SendMessageAsync(BaseMessage& message,
                                                 varnok::TimeSpan timeout = DefaultRequestTimeout);

  // Handlers of one exact class, called in registration order; returns an id for removal.
  int RegisterMessageHandler(const MessageClass& type, Handler handler);
  template <class T>
  int RegisterMessageHandler(std::function<void(const T&)> handler) {
    return RegisterMessageHandler(MessageClass::Of<T>(), [handler](const BaseMessage& message) {
      handler(static_cast<const T&>(message));
    });
  }
  void RemoveMessageHandler(const MessageClass& type, int handlerId);
  template <class T>
  void RemoveMessageHandler(int handlerId) {
    RemoveMessageHandler(MessageClass::Of<T>(), handlerId);
  }

  // Requests waiting for their response.
  size_t InFlightMessageCount() const;
  // The transport's inactivity limit.
  varnok::TimeSpan Timeout() const;
  void SetTimeout(varnok::TimeSpan value);
  bool IsConnected() const;

  varnok::engine::Signal<>& OnNewConnection();
  varnok::engine::Signal<>& OnConnectionClosed();

  struct State;

 private:
  std::shared_ptr<State> state;
};

}  // namespace VarnokGames::BinaryMessaging
