// The server's sockets: the public WebSocket endpoint "/live" (ws, or wss with a certificate) and
// the operators' HTTP hook, which listens on a loopback address only. The protocol lives behind
// ILiveConnection and AdminHandler; this is the only place that knows Boost.Beast.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnok::server {

// What one WebSocket connection does with the text messages it receives, one at a time.
class ILiveConnection {
 public:
  virtual ~ILiveConnection() = default;
  // The reply to send, or nothing.
  virtual std::optional<std::string> OnText(std::string_view text) = 0;
  // Checked after each message: true closes the connection (after the reply) as a policy
  // violation, for a peer that keeps misbehaving.
  virtual bool ShouldClose() const { return false; }
};
using LiveConnectionFactory = std::function<std::unique_ptr<ILiveConnection>()>;

struct AdminResponse {
  int status = 200;
  std::string body;  // JSON text
};
// One operator request: method, target (path and query) and body.
using AdminHandler = std::function<AdminResponse(std::string_view method, std::string_view target,
                                                 std::string_view body)>;

struct Endpoint {
  std::string host;
  uint16_t port = 0;
};

struct TlsFiles {
  std::filesystem::path certificateChain;  // PEM
  std::filesystem::path privateKey;        // PEM
};

// The size caps are where abuse would otherwise grow memory without bound.
struct ListenerOptions {
  Endpoint live;
  std::optional<TlsFiles> tls;
  std::optional<Endpoint> admin;
  // Longer messages close the connection with 1009.
  size_t maxMessageBytes = 16 * 1024 * 1024;
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxAdminBodyBytes = 64 * 1024;
  size_t maxConnections = 4096;
  // Longer than the device's 5-minute inactivity limit, so the device is the one that closes.
  std::chrono::seconds idleTimeout{600};
  // TLS and upgrade handshakes.
  std::chrono::seconds handshakeTimeout{30};
  // Messages are handled on these threads and wait there for the store's sync to the disk, so
  // there are more of them than cores; the store commits what they wait for together.
  int threads = 8;
};

// A listener that cannot be set up: the message names the address and the reason.
class ListenerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `host` (a name or an address) resolves to loopback addresses only.
bool IsLoopbackHost(const std::string& host);

class NetworkServer {
 public:
  // Binds every endpoint and starts serving on `options.threads` threads. An admin endpoint that
  // is not a loopback address, a port in use or unreadable TLS files are a ListenerError.
  NetworkServer(const ListenerOptions& options, LiveConnectionFactory liveConnections,
                AdminHandler admin);
  // Stops.
  ~NetworkServer();
  NetworkServer(const NetworkServer&) = delete;
  NetworkServer& operator=(const NetworkServer&) = delete;

  // The bound ports (useful when 0 was asked for).
  uint16_t LivePort() const;
  std::optional<uint16_t> AdminPort() const;
  bool IsSecure() const;

  // Stops accepting, closes every connection and waits for the threads. A message being handled
  // finishes first, so what it commits is committed. Idempotent.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace varnok::server
