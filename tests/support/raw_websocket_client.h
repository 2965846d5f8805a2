// A bare WebSocket client for tests and the load tool: sends and receives whole text or binary
// frames and reports how the peer closed, so a server can be driven with raw frames. Every call
// is bounded by a time-out.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnok::testing {

struct RawTls {
  std::filesystem::path caFile;  // the only trusted root
  std::string serverName;        // checked against the certificate
};

class RawWebSocketClient {
 public:
  // Connects and upgrades; throws std::runtime_error when either fails or takes longer than
  // `timeout`.
  RawWebSocketClient(const std::string& host, uint16_t port, const std::string& path = "/live",
                     std::optional<RawTls> tls = std::nullopt,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~RawWebSocketClient();

  void SendText(std::string_view text);
  void SendBinary(std::string_view bytes);
  // The next message, or nothing when the connection closed or nothing came in time.
  std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The close code the peer sent, once it closed.
  std::optional<uint16_t> CloseCode() const;
  bool IsOpen() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace varnok::testing
