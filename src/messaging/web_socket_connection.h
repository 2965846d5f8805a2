// The transport of the server connection: one WebSocket at a time, opened on the first send and
// reopened with an escalating back-off, a receive loop that joins fragments into messages, a send
// loop fed by a thread-safe queue, and a watchdog that closes the socket after a time without
// traffic. The loops run on the main thread; the socket's I/O runs on a thread of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/net/web_socket_client.h"
#include "messaging/concurrent_message_queue.h"
#include "messaging/error_counter.h"
#include "util/date_time.h"

namespace VarnokGames::BinaryMessaging {

struct WebSocketConnectionOptions {
  // Certificates trusted besides the system's, for a test server; empty in play.
  std::string extraCaFile;
  // Connecting, TLS and the handshake together; an attempt that takes longer has failed.
  varnok::TimeSpan connectTimeout = varnok::TimeSpan::FromSeconds(30);
  // A longer received message closes the socket with status 1009.
  size_t maxMessageBytes = varnok::engine::DefaultMaxMessageBytes;
  // The clock of activity times; the engine's current clock when null.
  const varnok::engine::IClock* clock = nullptr;
};

class WebSocketConnection {
 public:
  // Bytes asked for per receive.
  static constexpr size_t ReceiveBufferBytes = 32768;

  explicit WebSocketConnection(std::string url, WebSocketConnectionOptions options = {});
  // Drops the socket; the loops end without touching anything more.
  ~WebSocketConnection();
  WebSocketConnection(const WebSocketConnection&) = delete;
  WebSocketConnection& operator=(const WebSocketConnection&) = delete;

  // Queues the text and, when no socket is open, starts connecting. Any thread. A text whose
  // `stillWanted` says no by the time a socket takes it is not sent.
  void Send(std::string text, std::function<bool()> stillWanted = {});
  // Starts a connection attempt unless one is running.
  void Reconnect();
  // A socket exists and is open.
  bool IsConnected() const;
  // The inactivity limit; 5 minutes at first.
  varnok::TimeSpan Timeout() const;
  void SetTimeout(varnok::TimeSpan value);
  int32_t FailedAttempts() const;

  // One complete received message, as text.
  varnok::engine::Signal<const std::string&>& OnMessageReceived();
  // A connection attempt succeeded.
  varnok::engine::Signal<>& OnNewConnection();
  // The socket was closed for inactivity.
  varnok::engine::Signal<>& OnConnectionClosed();

  struct Core;

 private:
  std::shared_ptr<Core> core;
};

}  // namespace VarnokGames::BinaryMessaging
