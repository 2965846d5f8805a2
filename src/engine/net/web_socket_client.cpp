/*
 * Runs WebSocket connections on one I/O thread. The client's methods post work to that thread and
 * return futures, while the Session walks through name lookup, TCP connect, an optional TLS
 * handshake and the WebSocket handshake, each step starting the next. Pending handlers share
 * ownership of the Session, so it can outlive its client. Sends and reads are not queued behind
 * one another: a caller waits for Connect first, then for each SendText before the next one, and
 * likewise for Receive.
 */
#include "engine/net/web_socket_client.h"

// Boost 1.74's Asio needs <utility> before its coroutine headers on g++ 12.
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>

namespace varnok::engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The thread is declared last so that the context and the work guard exist before it calls run. A
// single thread runs the handlers, so they do not overlap, and Session fields used only there need
// no lock.
struct WebSocketIoThread::State {
  State() : thread([this] { context.run(); }) {}
  ~State() {
    // Stopping the context makes run return even with operations pending; the join must finish
    // before the context is destroyed.
    work.reset();
    context.stop();
    thread.join();
  }

  asio::io_context context{1};
  // Keeps run from returning while there is nothing to do.
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
  std::thread thread;
};

WebSocketIoThread::WebSocketIoThread() : state(std::make_shared<State>()) {}

namespace {

struct Url {
  bool tls = false;
  std::string host;
  std::string port;
  std::string target;
};

Url ParseUrl(const std::string& url) {
  Url parsed;
  std::string_view rest = url;
  if (rest.starts_with("wss://")) {
    parsed.tls = true;
    rest.remove_prefix(6);
  } else if (rest.starts_with("ws://")) {
    rest.remove_prefix(5);
  } else {
    throw std::invalid_argument("Not a WebSocket URL: " + url);
  }
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  parsed.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  size_t colon = std::string_view::npos;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) throw std::invalid_argument("Not a WebSocket URL: " + url);
    parsed.host = std::string(authority.substr(1, close - 1));
    // Only a port may follow the closing bracket.
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') throw std::invalid_argument("Not a WebSocket URL: " + url);
      colon = close + 1;
    }
  } else {
    // Without a colon this is npos, and the whole authority becomes the host.
    colon = authority.rfind(':');
    parsed.host = std::string(authority.substr(0, colon));
  }
  // A trailing colon gives an empty port, which is refused below rather than replaced by the
  // default. The length and digit tests run before std::stoi, so it gets at most five digits and
  // cannot overflow.
  parsed.port = colon == std::string_view::npos ? (parsed.tls ? "443" : "80")
                                                : std::string(authority.substr(colon + 1));
  // The resolver would take a port past 65535 modulo 65536, somebody else's port.
  if (parsed.host.empty() || parsed.port.empty() || parsed.port.size() > 5 ||
      parsed.port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(parsed.port) < 1 || std::stoi(parsed.port) > 65535) {
    throw std::invalid_argument("Not a WebSocket URL: " + url);
  }
  return parsed;
}

// Decides whether the certificate is matched by address or by DNS name.
bool IsIpAddress(const std::string& host) {
  boost::system::error_code error;
  asio::ip::make_address(host, error);
  return !error;
}

std::exception_ptr ErrorOf(const boost::system::error_code& error) {
  return std::make_exception_ptr(std::runtime_error(error.message()));
}

std::exception_ptr NotOpen() {
  return std::make_exception_ptr(std::runtime_error("The WebSocket is not open."));
}

}  // namespace

// Only the exception matters here; the parsed parts are dropped and nothing is contacted.
void CheckWebSocketUrl(const std::string& url) { ParseUrl(url); }

// The state of one connection, changed on the I/O thread except for the two atomic flags, which
// the client also reads and sets from its callers' threads.
struct WebSocketClient::Session : std::enable_shared_from_this<Session> {
  using PlainStream = websocket::stream<beast::tcp_stream>;
  using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  Session(asio::io_context& context, WebSocketClientOptions options)
      : context(context), options(std::move(options)), resolver(context) {}

  asio::io_context& context;
  WebSocketClientOptions options;
  tcp::resolver resolver;
  // Declared before the stream that uses it, and so destroyed after it.
  std::optional<asio::ssl::context> tls;
  // Empty until makeStream. The stream lives on the heap, so handlers can keep a reference to it
  // while operations are pending.
  std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<TlsStream>> stream;
  std::atomic<bool> open{false};
  // A closing handshake was started; the socket then finishes it on its own.
  std::atomic<bool> closing{false};
  // Set on the I/O thread; a connect that was aborted between two steps stops at the next.
  bool aborted = false;
  // Bytes of the message being received so far (I/O thread).
  size_t messageBytes = 0;

  template <class F>
  void onIo(F work) {
    // The handler owns a reference to the Session, which therefore still exists when the work
    // runs.
    asio::post(context,
               [self = shared_from_this(), work = std::move(work)]() mutable { work(*self); });
  }

  // Calls `f` with the stream when there is one; false when there is none.
  template <class F>
  bool withStream(F f) {
    return std::visit(
        [&](auto& s) {
          if constexpr (std::is_same_v<std::decay_t<decltype(s)>, std::monostate>) {
            return false;
          } else {
            f(*s);
            return true;
          }
        },
        stream);
  }

  // Resolves the host, creates the stream and connects to one of the endpoints found. Each
  // outcome, including an abort between steps, ends in the promise.
  void connect(Url url, Promise<> done) {
    resolver.async_resolve(
        url.host, url.port,
        [self = shared_from_this(), url, done](const boost::system::error_code& error,
                                               tcp::resolver::results_type endpoints) mutable {
          if (error || self->aborted) return done.SetException(self->failure(error));
          // An exception leaving a handler would escape run and terminate the process, so it is
          // passed to the promise instead.
          try {
            self->makeStream(url);
          } catch (...) {
            return done.SetException(std::current_exception());
          }
          self->withStream([&](auto& ws) {
            beast::get_lowest_layer(ws).async_connect(
                endpoints, [self, url, done](const boost::system::error_code& error,
                                             const tcp::endpoint&) mutable {
                  if (error || self->aborted) return done.SetException(self->failure(error));
                  self->secure(std::move(url), std::move(done));
                });
          });
        });
  }

  // Creates a plain or a TLS stream. A TLS stream is stored only after its checks are set up, so a
  // failure leaves the variant without a half-configured stream.
  void makeStream(const Url& url) {
    if (!url.tls) {
      stream = std::make_unique<PlainStream>(context);
      return;
    }
    tls.emplace(asio::ssl::context::tls_client);
    tls->set_default_verify_paths();
    // The extra file adds to the system's certificates; it does not replace them.
    if (!options.extraCaFile.empty()) tls->load_verify_file(options.extraCaFile);
    tls->set_verify_mode(asio::ssl::verify_peer);
    auto ws = std::make_unique<TlsStream>(context, *tls);
    SSL* ssl = ws->next_layer().native_handle();
    // An IP address is compared with the certificate's address entries and sends no server name,
    // since that TLS extension carries DNS names only.
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl);
    // The chain is verified by OpenSSL; the name in the certificate must be the one dialled.
    const bool ok =
        IsIpAddress(url.host)
            ? X509_VERIFY_PARAM_set1_ip_asc(check, url.host.c_str()) == 1
            : (SSL_set_tlsext_host_name(ssl, url.host.c_str()) == 1 &&
               X509_VERIFY_PARAM_set1_host(check, url.host.c_str(), url.host.size()) == 1);
    if (!ok) throw std::runtime_error("Cannot check the server's name " + url.host);
    // A star within part of a label, such as "w*", does not match; a star for a whole label still
    // does.
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    stream = std::move(ws);
  }

  // TLS has to be complete before the WebSocket handshake is sent through it; a plain stream goes
  // straight on.
  void secure(Url url, Promise<> done) {
    if (auto* ws = std::get_if<std::unique_ptr<TlsStream>>(&stream)) {
      (*ws)->next_layer().async_handshake(
          asio::ssl::stream_base::client,
          [self = shared_from_this(), url, done](const boost::system::error_code& error) mutable {
            if (error || self->aborted) return done.SetException(self->failure(error));
            self->handshake(std::move(url), std::move(done));
          });
    } else {
      handshake(std::move(url), std::move(done));
    }
  }

  void handshake(Url url, Promise<> done) {
    // The Host header names the port only when it differs from the scheme's default: wss on 443
    // sends the bare host, wss on 8443 appends ":8443".
    const bool defaultPort = url.port == (url.tls ? "443" : "80");
    const std::string hostHeader = defaultPort ? url.host : url.host + ":" + url.port;
    withStream([&](auto& ws) {
      // Bounds the closing handshake in real time, so a peer that never answers a close does
      // not keep the socket; the opening one is bounded by the caller as well.
      ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(30),
                                                    websocket::stream_base::none(), false});
      // The cap is applied by fragmentReceived: Beast's own failure drops the socket before the
      // peer has read the 1009 close frame.
      ws.read_message_max(0);
      // Every message goes out as one frame.
      ws.auto_fragment(false);
      ws.async_handshake(hostHeader, url.target,
                         [self = shared_from_this(), done](const boost::system::error_code& error) {
                           if (error || self->aborted)
                             return done.SetException(self->failure(error));
                           // SendText and Receive are refused until this point.
                           self->open = true;
                           done.SetResult();
                         });
    });
  }

  // Marks the connection as closed and picks the error to report. An abort goes first, because the
  // error code may then be success or just a cancelled operation.
  std::exception_ptr failure(const boost::system::error_code& error) {
    open = false;
    if (aborted) return std::make_exception_ptr(std::runtime_error("The connection was aborted."));
    return ErrorOf(error);
  }

  template <class Stream>
  void fragmentReceived(Stream& ws, const boost::system::error_code& error,
                        std::vector<uint8_t> bytes, size_t count, Promise<Fragment> done) {
    if (error) return done.SetException(failure(error));
    // Counts across the fragments of one message. With a limit of 1000, a first fragment of 600
    // passes and a second of 500 makes 1100 and closes the connection; exactly 1000 is still
    // accepted.
    messageBytes += count;
    if (messageBytes > options.maxMessageBytes) {
      // The closing handshake lets the peer read why; it then ends the socket on its own.
      open = false;
      // Tells the client's destructor to leave the socket alone, as an abort would cut off the
      // close frame.
      closing = true;
      ws.async_close(websocket::close_code::too_big,
                     [self = shared_from_this()](const boost::system::error_code&) {});
      return done.SetException(std::make_exception_ptr(std::runtime_error(
          "A message is longer than " + std::to_string(options.maxMessageBytes) + " bytes.")));
    }
    // A message longer than the receive buffer arrives as several fragments, and only the last has
    // the end mark.
    const bool end = ws.is_message_done();
    if (end) messageBytes = 0;
    // The buffer was allocated at the full requested size; only the bytes read are passed on.
    bytes.resize(count);
    done.SetResult(Fragment{std::move(bytes), end});
  }

  // Runs on the I/O thread. Cancelling the lookup and closing the socket makes pending operations
  // complete with errors, which settles their promises. The flag is not reset, so this Session
  // cannot connect again.
  void abort() {
    aborted = true;
    open = false;
    resolver.cancel();
    withStream([](auto& ws) {
      boost::system::error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
    });
  }
};

WebSocketClient::WebSocketClient(WebSocketIoThread& io, WebSocketClientOptions options)
    : io(io.GetState()),
      session(std::make_shared<Session>(this->io->context, std::move(options))) {}

// After a started close the pending handlers keep the Session alive until the closing handshake
// ends; otherwise the connection is cut.
WebSocketClient::~WebSocketClient() {
  if (!session->closing) Abort();
}

// A malformed URL is reported through the future, like a network failure, and not thrown at the
// caller.
Future<> WebSocketClient::Connect(std::string url) {
  Promise<> done;
  Url parsed;
  try {
    parsed = ParseUrl(url);
  } catch (...) {
    done.SetException(std::current_exception());
    return done.GetFuture();
  }
  session->onIo([parsed, done](Session& s) mutable { s.connect(std::move(parsed), done); });
  return done.GetFuture();
}

bool WebSocketClient::IsOpen() const { return session->open; }

Future<> WebSocketClient::SendText(std::string text) {
  Promise<> done;
  // The write reads the text after this call has returned, so the completion handler shares
  // ownership of it.
  session->onIo([text = std::make_shared<std::string>(std::move(text)), done](Session& s) {
    // Tested when the work runs, not when it is posted: the connection may have closed in between.
    if (!s.open) return done.SetException(NotOpen());
    s.withStream([&](auto& ws) {
      ws.text(true);
      ws.async_write(asio::buffer(*text), [self = s.shared_from_this(), text, done](
                                              const boost::system::error_code& error, size_t) {
        if (error) return done.SetException(self->failure(error));
        done.SetResult();
      });
    });
  });
  return done.GetFuture();
}

// Reads at most maxBytes of the current message, which may be less than all of it; the caller
// repeats the call until a fragment is marked as the end.
Future<WebSocketClient::Fragment> WebSocketClient::Receive(size_t maxBytes) {
  Promise<Fragment> done;
  session->onIo([maxBytes, done](Session& s) {
    if (!s.open) return done.SetException(NotOpen());
    auto buffer = std::make_shared<std::vector<uint8_t>>(maxBytes);
    s.withStream([&](auto& ws) {
      ws.async_read_some(asio::buffer(*buffer),
                         [self = s.shared_from_this(), &ws, buffer, done](
                             const boost::system::error_code& error, size_t count) {
                           self->fragmentReceived(ws, error, std::move(*buffer), count, done);
                         });
    });
  });
  return done.GetFuture();
}

void WebSocketClient::Close() {
  // Only the call that turns the flag off starts the handshake. A repeated Close, or one before
  // the connection opened, does nothing.
  if (!session->open.exchange(false)) return;
  // Set before the work is posted, so a client destroyed right after Close does not abort it.
  session->closing = true;
  session->onIo([](Session& s) {
    s.withStream([&](auto& ws) {
      ws.async_close(websocket::close_code::normal,
                     [self = s.shared_from_this()](const boost::system::error_code&) {});
    });
  });
}

void WebSocketClient::Abort() {
  // Cleared here as well as in the posted work, so IsOpen is false at once and sends still waiting
  // in the queue fail.
  session->open = false;
  session->onIo([](Session& s) { s.abort(); });
}

}  // namespace varnok::engine
