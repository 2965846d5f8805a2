/*
 * Wraps Boost.Beast streams, plain or over TLS, in calls that block. The constructor and Receive
 * start an asynchronous operation whose handler sets a local flag, and State::runFor turns the io
 * context until that flag is set or the time is up. No thread runs the context between calls, so
 * nothing is read outside them. The sends write synchronously, and a failed write shows only in
 * IsOpen.
 */
#include "support/raw_websocket_client.h"

// Boost 1.74's asio needs <utility> first on g++ 12.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <stdexcept>
#include <variant>

namespace varnok::testing {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

// Member order matters: the stream in ws uses io and tls, and members are destroyed in reverse
// order, so the stream goes first.
struct RawWebSocketClient::State {
  net::io_context io;
  std::optional<ssl::context> tls;
  std::variant<std::monostate, PlainStream, SecureStream> ws;
  beast::flat_buffer buffer;
  std::optional<uint16_t> closeCode;
  bool open = false;

  // Calls f with the stream in use, or does nothing before one is made. f is compiled for both
  // stream types, so it may use only what they share.
  template <class F>
  void withStream(F&& f) {
    std::visit(
        [&](auto& stream) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(stream)>, std::monostate>) f(stream);
        },
        ws);
  }

  // Runs the io context until `done` or the time-out; an expired operation is cancelled by
  // closing the socket.
  void runFor(std::chrono::milliseconds timeout, const bool& done) {
    // A context that ran out of work stays stopped, and without a restart the next run would
    // return at once.
    io.restart();
    io.run_for(timeout);
    if (!done) {
      // Closing the socket ends the pending operation with an error. The second run delivers that
      // to the handler now, while the caller's locals, which the handler holds by reference, still
      // exist.
      withStream([](auto& stream) { beast::get_lowest_layer(stream).close(); });
      io.restart();
      io.run();
      // A time-out therefore ends the connection: after one in Receive, later calls return nothing
      // at once.
      open = false;
    }
  }
};

RawWebSocketClient::RawWebSocketClient(const std::string& host, uint16_t port,
                                       const std::string& path, std::optional<RawTls> tls,
                                       std::chrono::milliseconds timeout)
    : state(std::make_unique<State>()) {
  tcp::resolver resolver(state->io);
  const auto endpoints = resolver.resolve(host, std::to_string(port));
  beast::error_code failure;
  bool done = false;
  const std::string hostHeader = host + ":" + std::to_string(port);

  // Last step of both paths. The earlier handlers set done only on failure, so success is reported
  // from here alone. Turning off the delay of small packets is optional, hence the ignored error.
  auto upgrade = [&](auto& stream) {
    beast::error_code ignored;
    beast::get_lowest_layer(stream).socket().set_option(tcp::no_delay(true), ignored);
    stream.async_handshake(hostHeader, path, [&](beast::error_code error) {
      failure = error;
      done = true;
    });
  };

  if (tls) {
    state->tls.emplace(ssl::context::tls_client);
    state->tls->load_verify_file(tls->caFile.string());
    state->tls->set_verify_mode(ssl::verify_peer);
    auto& stream = state->ws.emplace<SecureStream>(state->io, *state->tls);
    // The name goes into the TLS hello and is also the one checked in the certificate, so host may
    // be a plain address while the certificate carries serverName.
    SSL_set_tlsext_host_name(stream.next_layer().native_handle(), tls->serverName.c_str());
    stream.next_layer().set_verify_callback(ssl::host_name_verification(tls->serverName));
    beast::get_lowest_layer(stream).async_connect(
        endpoints, [&](beast::error_code error, const tcp::endpoint&) {
          if (error) {
            failure = error;
            done = true;
            return;
          }
          stream.next_layer().async_handshake(ssl::stream_base::client,
                                              [&](beast::error_code handshakeError) {
                                                if (handshakeError) {
                                                  failure = handshakeError;
                                                  done = true;
                                                  return;
                                                }
                                                upgrade(stream);
                                              });
        });
  } else {
    auto& stream = state->ws.emplace<PlainStream>(state->io);
    beast::get_lowest_layer(stream).async_connect(
        endpoints, [&](beast::error_code error, const tcp::endpoint&) {
          if (error) {
            failure = error;
            done = true;
            return;
          }
          upgrade(stream);
        });
  }
  state->runFor(timeout, done);
  if (!done) throw std::runtime_error("WebSocket connect timed out");
  if (failure) throw std::runtime_error("WebSocket connect failed: " + failure.message());
  // A message above 64 MiB (67 108 864 bytes) makes the read fail.
  state->withStream([](auto& stream) { stream.read_message_max(64 * 1024 * 1024); });
  state->open = true;
}

RawWebSocketClient::~RawWebSocketClient() {
  // Drops the connection without a WebSocket close frame, so the destructor does not wait for the
  // peer.
  state->withStream([](auto& stream) { beast::get_lowest_layer(stream).close(); });
}

void RawWebSocketClient::SendText(std::string_view text) {
  state->withStream([&](auto& stream) {
    // The frame type stays set on the stream between writes, so each send sets its own.
    stream.text(true);
    beast::error_code error;
    stream.write(net::buffer(text.data(), text.size()), error);
    if (error) state->open = false;
  });
}

void RawWebSocketClient::SendBinary(std::string_view bytes) {
  state->withStream([&](auto& stream) {
    stream.binary(true);
    beast::error_code error;
    stream.write(net::buffer(bytes.data(), bytes.size()), error);
    if (error) state->open = false;
  });
}

std::optional<std::string> RawWebSocketClient::Receive(std::chrono::milliseconds timeout) {
  if (!state->open) return std::nullopt;
  bool done = false;
  beast::error_code failure;
  state->withStream([&](auto& stream) {
    stream.async_read(state->buffer, [&](beast::error_code error, size_t) {
      failure = error;
      done = true;
    });
  });
  state->runFor(timeout, done);
  if (!done) return std::nullopt;
  if (failure) {
    state->withStream([&](auto& stream) {
      // A connection that drops without a close frame leaves the code at none, and CloseCode stays
      // empty.
      if (stream.reason().code != websocket::close_code::none) {
        state->closeCode = static_cast<uint16_t>(stream.reason().code);
      }
    });
    state->open = false;
    return std::nullopt;
  }
  std::string message = beast::buffers_to_string(state->buffer.data());
  // Reads append to the buffer, so without this the next message would begin with the current one.
  state->buffer.consume(state->buffer.size());
  return message;
}

std::optional<uint16_t> RawWebSocketClient::CloseCode() const { return state->closeCode; }

bool RawWebSocketClient::IsOpen() const { return state->open; }

}  // namespace varnok::testing
