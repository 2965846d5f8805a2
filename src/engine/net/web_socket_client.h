// One WebSocket client socket (RFC 6455, TLS for "wss://"), with its I/O on a thread of its own.
// Every operation returns a future that completes on the main thread; the Beast and Asio headers
// stay in the .cpp file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/future.h"

namespace varnok::engine {

// Protects the client against a peer that sends without end; the cap Beast applies by default.
inline constexpr size_t DefaultMaxMessageBytes = 16 * 1024 * 1024;

// Throws std::invalid_argument "Not a WebSocket URL: URL" unless `url` is ws:// or wss://, a host
// and an optional port from 1 to 65535, then an optional path: what Connect can reach.
void CheckWebSocketUrl(const std::string& url);

struct WebSocketClientOptions {
  // A PEM file of certificates trusted besides the system's: a test CA. Empty in play.
  std::string extraCaFile;
  // A longer message fails the receive and closes the socket with status 1009.
  size_t maxMessageBytes = DefaultMaxMessageBytes;
};

// The thread that runs the I/O of the sockets made on it. It stops once it and every socket made
// on it are gone, dropping what is still pending: those futures never complete. Sockets and the
// thread are released on the main thread.
class WebSocketIoThread {
 public:
  WebSocketIoThread();

  struct State;
  const std::shared_ptr<State>& GetState() const { return state; }

 private:
  std::shared_ptr<State> state;
};

class WebSocketClient {
 public:
  struct Fragment {
    std::vector<uint8_t> bytes;
    // The fragment ends a message.
    bool endOfMessage = false;
  };

  WebSocketClient(WebSocketIoThread& io, WebSocketClientOptions options = {});
  // Drops the connection without a close handshake; pending futures fail.
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Resolves, connects, for "wss://" runs TLS (verifying the chain and the host name), then the
  // WebSocket handshake, without sub-protocol or extra headers. Once only per client.
  Future<> Connect(std::string url);
  // Handshake done and the socket neither closed nor failed since. Safe from any thread.
  bool IsOpen() const;
  // One complete text message in one frame. One send at a time.
  Future<> SendText(std::string text);
  // The next fragment of a message, text or binary alike, up to `maxBytes`. One receive at a time.
  Future<Fragment> Receive(size_t maxBytes);
  // Starts the closing handshake with status 1000 and no reason; not awaited.
  void Close();
  // Drops the connection at once: pending operations, a connect included, fail.
  void Abort();

  struct Session;

 private:
  // Kept by every socket, so that the thread outlives the sockets' last use of it.
  std::shared_ptr<WebSocketIoThread::State> io;
  std::shared_ptr<Session> session;
};

}  // namespace varnok::engine
