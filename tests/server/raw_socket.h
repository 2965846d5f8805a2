// Plain TCP for the cases that a WebSocket library would not produce: an HTTP request to the
// operator hook, and a frame header that announces more than the server accepts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnok::testing {

// Opens a blocking IPv4 connection to a port on loopback and moves raw bytes over it. HttpRequest
// sits on top: it writes one complete request, reads until the server closes the connection, then
// splits the answer into status and body. Reading goes through ReceiveUntil, which returns
// whatever has arrived when it stops, so a time-out yields a short string and no exception, while
// a failed connect or send throws. The object owns its descriptor and closes it on destruction,
// which is why it cannot be copied.
class RawSocket {
 public:
  explicit RawSocket(uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect failed");
    }
  }
  ~RawSocket() { ::close(fd); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  void Send(std::string_view bytes) {
    // The kernel may take part of the bytes, so the loop drops what was sent and goes on with the
    // rest. MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that would
    // end the test process.
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) throw std::runtime_error("send failed");
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
  }

  // What arrives until `done` says enough, the peer closes or the time-out passes.
  template <class Done>
  std::string ReceiveUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(received)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Less than a millisecond left truncates to 0 and ends the wait. The check also keeps a
      // negative time-out from poll, which would wait without limit.
      if (left.count() <= 0) break;
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[4096];
      const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      received.append(chunk, static_cast<size_t>(got));
    }
    return received;
  }
  std::string ReceiveAll() {
    return ReceiveUntil([](const std::string&) { return false; });
  }

 private:
  int fd;
};

struct HttpReply {
  int status = 0;
  std::string body;
};

inline HttpReply HttpRequest(uint16_t port, const std::string& method, const std::string& target,
                             const std::string& body = "") {
  RawSocket socket(port);
  socket.Send(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
              "application/json\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\nConnection: close\r\n\r\n" + body);
  const std::string reply = socket.ReceiveAll();
  HttpReply parsed;
  // In "HTTP/1.1 200 OK" the prefix fills indexes 0 to 8, so the code is the three characters from
  // index 9. A shorter or different reply leaves the status at 0.
  if (reply.size() > 12 && reply.starts_with("HTTP/1.1 "))
    parsed.status = std::stoi(reply.substr(9, 3));
  if (const size_t end = reply.find("\r\n\r\n"); end != std::string::npos) {
    parsed.body = reply.substr(end + 4);
  }
  return parsed;
}

}  // namespace varnok::testing
