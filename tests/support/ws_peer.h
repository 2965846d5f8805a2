// The independent WebSocket peer of the connection tests: ws_peer.js on Node.js with the npm
// package ws, listening on 127.0.0.1, driven by commands and watched through its output lines.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace varnok::testing {

class WsPeer {
 public:
  // Why the peer cannot run here (no Node.js), or nothing.
  static std::optional<std::string> Unavailable();

  // `tlsCertAndKey`: PEM files for wss; none for plain ws. Waits for the peer to listen.
  explicit WsPeer(std::vector<std::string> tlsCertAndKey = {});
  ~WsPeer();
  WsPeer(const WsPeer&) = delete;
  WsPeer& operator=(const WsPeer&) = delete;

  int Port() const { return port; }
  void Command(const std::string& line);
  // Takes the oldest line not taken yet that starts with `prefix`; the rest of the line, or
  // nothing when there is none (yet).
  std::optional<std::string> Take(std::string_view prefix);
  // Every line so far, taken or not.
  std::vector<std::string> AllLines() const;

 private:
  void readLines();
  // Ends the peer and the reader; safe to call twice.
  void stop();

  int pid = -1;
  int toPeer = -1;
  int fromPeer = -1;
  int port = 0;
  mutable std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::string> all;
  std::deque<std::string> untaken;
  std::thread reader;
};

}  // namespace varnok::testing
