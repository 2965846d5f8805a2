/*
 * Runs the "/live" WebSocket listener and the optional admin HTTP listener on one io_context
 * served by a pool of threads. Each Acceptor hands its sockets to a new session, which must pass
 * Shared::Admit before it starts; from then on the session lives by the shared_ptr in its pending
 * handler, and its destructor gives the place back. Each socket has its own strand, so the
 * handlers of one session do not overlap while different sessions run in parallel. Stop refuses
 * newcomers, closes what is open and joins the threads once the handlers have run out.
 */
#include "server/network_listener.h"

// Boost 1.74's asio needs <utility> first on g++ 12.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/category_logger.h"

namespace varnok::server {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

const VarnokGames::Logging::ILogger& log() {
  static const auto logger = VarnokGames::Logging::LogFactory::GetLogger("WebSocket");
  return *logger;
}

// A buffer that held a long message gives its memory back once the message is handled.
constexpr size_t keptBufferBytes = 64 * 1024;

constexpr std::string_view livePath = "/live";

// Anything Stop must be able to close.
class Closable {
 public:
  virtual ~Closable() = default;
  // Stop calls this from its own thread, so each implementation posts the closing to the strand of
  // its socket and returns before it has happened.
  virtual void Close() = 0;
  // Set by Shared::Admit: only an admitted connection is counted and must leave.
  bool admitted = false;
};

// What every connection shares: the options, the protocol, and the open connections.
struct Shared {
  ListenerOptions options;
  LiveConnectionFactory liveConnections;
  AdminHandler admin;
  std::optional<ssl::context> tls;

  std::mutex mutex;
  // Weak, so the set does not keep a finished session alive; owner_less orders by control block,
  // which stays valid for an expired entry.
  std::set<std::weak_ptr<Closable>, std::owner_less<std::weak_ptr<Closable>>> open;
  size_t liveCount = 0;
  bool stopping = false;

  // False when stopping or full: the caller drops the connection.
  bool Admit(const std::shared_ptr<Closable>& connection, bool live) {
    std::lock_guard lock(mutex);
    // Checked under the lock that Stop holds while it copies the set, so a connection is either in
    // that copy or refused here.
    if (stopping) return false;
    if (live && liveCount >= options.maxConnections) return false;
    if (live) ++liveCount;
    open.insert(connection);
    connection->admitted = true;
    return true;
  }
  // The flag must equal the one given to Admit or liveCount drifts. Called from a session's
  // destructor, when its own weak pointer has already expired, so its entry goes by the first
  // condition.
  void Leave(const Closable* connection, bool live) {
    std::lock_guard lock(mutex);
    if (live) --liveCount;
    std::erase_if(open, [&](const std::weak_ptr<Closable>& entry) {
      const auto held = entry.lock();
      return !held || held.get() == connection;
    });
  }
};

template <class Stream>
constexpr bool isTls = !std::is_same_v<Stream, beast::tcp_stream>;

// One WebSocket connection: TLS handshake when secure, the upgrade request (path "/live" only),
// then one message at a time: read, handle, reply.
template <class Stream>
class LiveSession final : public Closable,
                          public std::enable_shared_from_this<LiveSession<Stream>> {
 public:
  template <class... Args>
  LiveSession(std::shared_ptr<Shared> shared, Args&&... args)
      : shared(std::move(shared)), ws(std::forward<Args>(args)...) {}

  // Runs when the last handler holding the session is gone, which is why error paths just return.
  // A session that Admit refused took no place and must not give one back.
  ~LiveSession() override {
    if (admitted) shared->Leave(this, true);
  }

  void Start() {
    // Set once, so one handshakeTimeout covers the TLS handshake and the upgrade request together;
    // a peer that stalls in either is dropped.
    beast::get_lowest_layer(ws).expires_after(shared->options.handshakeTimeout);
    if constexpr (isTls<Stream>) {
      ws.next_layer().async_handshake(ssl::stream_base::server,
                                      [self = this->shared_from_this()](beast::error_code error) {
                                        if (!error) self->readUpgrade();
                                      });
    } else {
      readUpgrade();
    }
  }

  // Closes the TCP layer without a WebSocket close frame. The pending operation then fails and its
  // handler lets go of the session.
  void Close() override {
    net::post(ws.get_executor(),
              [self = this->shared_from_this()] { beast::get_lowest_layer(self->ws).close(); });
  }

 private:
  void readUpgrade() {
    parser.emplace();
    parser->header_limit(static_cast<uint32_t>(shared->options.maxHeaderBytes));
    http::async_read(ws.next_layer(), buffer, *parser,
                     [self = this->shared_from_this()](beast::error_code error, size_t) {
                       if (!error) self->onUpgradeRequest();
                     });
  }

  void onUpgradeRequest() {
    request = parser->release();
    // The target is compared whole, so "/live?x=1" gets the 404 as well.
    if (!websocket::is_upgrade(request) ||
        std::string_view(request.target().data(), request.target().size()) != livePath) {
      refusal.emplace(http::status::not_found, request.version());
      refusal->set(http::field::connection, "close");
      refusal->body() = "Not found";
      refusal->prepare_payload();
      http::async_write(ws.next_layer(), *refusal,
                        [self = this->shared_from_this()](beast::error_code, size_t) {
                          beast::get_lowest_layer(self->ws).close();
                        });
      return;
    }
    // The WebSocket stream has its own timers from here on, and the deadline set in Start would
    // otherwise cut an open connection. The refusal above stays under that deadline.
    beast::get_lowest_layer(ws).expires_never();
    // The last value turns keep-alive pings off: a peer silent for idleTimeout is disconnected,
    // not probed.
    ws.set_option(websocket::stream_base::timeout{shared->options.handshakeTimeout,
                                                  shared->options.idleTimeout, false});
    ws.read_message_max(shared->options.maxMessageBytes);
    ws.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
      if (error) return;
      self->connection = self->shared->liveConnections();
      self->read();
    });
  }

  // One read is pending at a time, and the next starts only after the reply is written: requests
  // are answered in order and reply is not overwritten during a write.
  void read() {
    ws.async_read(buffer, [self = this->shared_from_this()](beast::error_code error, size_t) {
      self->onRead(error);
    });
  }

  void onRead(beast::error_code error) {
    if (error) {
      // A message over the cap has already been answered with close code 1009.
      if (error == websocket::error::message_too_big) {
        log().Warn("Closed a connection that sent a message over " +
                   std::to_string(shared->options.maxMessageBytes) + " bytes");
      }
      return;
    }
    if (!ws.got_text()) {
      buffer.consume(buffer.size());
      closeWith(websocket::close_code::unknown_data);
      return;
    }
    // async_read appends to the buffer, so the handled message has to be consumed or the next one
    // would follow it in the same text.
    const std::string text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    if (buffer.capacity() > keptBufferBytes) buffer.shrink_to_fit();

    std::optional<std::string> out;
    try {
      // Runs on the io thread and holds it until done. If it throws, out stays empty: the peer
      // gets no reply, and reading goes on unless ShouldClose says otherwise.
      out = connection->OnText(text);
    } catch (const std::exception& failure) {
      log().Error(std::string("Message handling failed: ") + failure.what());
    }
    // Asked after OnText, which moves the counters. When there is a reply, it is written first:
    // the tenth failed login still gets its error before the close.
    const bool close = connection->ShouldClose();
    if (!out) {
      if (close) {
        closeWith(websocket::close_code::policy_error);
      } else {
        read();
      }
      return;
    }
    // async_write does not copy, so the text must stay in a member until the handler clears it.
    reply = std::move(*out);
    ws.text(true);
    ws.async_write(net::buffer(reply),
                   [self = this->shared_from_this(), close](beast::error_code error, size_t) {
                     if (error) return;
                     self->reply.clear();
                     if (close) {
                       self->closeWith(websocket::close_code::policy_error);
                     } else {
                       self->read();
                     }
                   });
  }

  void closeWith(websocket::close_code code) {
    ws.async_close(code, [self = this->shared_from_this()](beast::error_code) {});
  }

  std::shared_ptr<Shared> shared;
  websocket::stream<Stream> ws;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::empty_body>> parser;
  http::request<http::empty_body> request;
  std::optional<http::response<http::string_body>> refusal;
  std::unique_ptr<ILiveConnection> connection;
  std::string reply;
};

// One operator request per connection.
class AdminSession final : public Closable, public std::enable_shared_from_this<AdminSession> {
 public:
  AdminSession(std::shared_ptr<Shared> shared, tcp::socket socket)
      : shared(std::move(shared)), stream(std::move(socket)) {}
  ~AdminSession() override {
    if (admitted) shared->Leave(this, false);
  }

  void Start() {
    parser.emplace();
    parser->header_limit(static_cast<uint32_t>(shared->options.maxHeaderBytes));
    parser->body_limit(shared->options.maxAdminBodyBytes);
    stream.expires_after(shared->options.handshakeTimeout);
    http::async_read(
        stream, buffer, *parser,
        [self = shared_from_this()](beast::error_code error, size_t) { self->onRequest(error); });
  }

  void Close() override {
    net::post(stream.get_executor(), [self = shared_from_this()] { self->stream.close(); });
  }

 private:
  void onRequest(beast::error_code error) {
    AdminResponse answer;
    // Only an oversized request is answered; after other read errors, such as a timeout or a
    // closed peer, the session just ends.
    if (error == http::error::body_limit || error == http::error::header_limit) {
      answer = {413, R"({"error":"Request too large"})"};
    } else if (error) {
      return;
    } else {
      const auto& request = parser->get();
      try {
        answer = shared->admin(
            std::string_view(request.method_string().data(), request.method_string().size()),
            std::string_view(request.target().data(), request.target().size()), request.body());
      } catch (const std::exception& failure) {
        log().Error(std::string("Admin request failed: ") + failure.what());
        answer = {500, R"({"error":"Internal error"})"};
      }
    }
    response.emplace(static_cast<http::status>(answer.status), 11);
    response->set(http::field::content_type, "application/json");
    response->set(http::field::connection, "close");
    response->body() = std::move(answer.body);
    response->prepare_payload();
    http::async_write(stream, *response, [self = shared_from_this()](beast::error_code, size_t) {
      self->stream.close();
    });
  }

  std::shared_ptr<Shared> shared;
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  std::optional<http::response<http::string_body>> response;
};

// Gives the first address only: a name with an IPv6 and an IPv4 address is listened on at
// whichever the resolver puts first.
tcp::endpoint resolve(net::io_context& io, const Endpoint& endpoint) {
  tcp::resolver resolver(io);
  beast::error_code error;
  const auto results =
      resolver.resolve(endpoint.host, std::to_string(endpoint.port), tcp::resolver::passive, error);
  if (error || results.empty()) {
    throw ListenerError("Cannot resolve " + endpoint.host + ": " + error.message());
  }
  return results.begin()->endpoint();
}

// Accepts connections and hands each to `start`.
class Acceptor final : public Closable, public std::enable_shared_from_this<Acceptor> {
 public:
  using Start = std::function<void(tcp::socket)>;

  Acceptor(net::io_context& io, const tcp::endpoint& endpoint, Start start)
      : io(io), acceptor(net::make_strand(io)), start(std::move(start)) {
    // Each step runs only if the one before succeeded, so the exception reports the first failure.
    // reuse_address has to be set before bind to have effect.
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
      throw ListenerError("Cannot listen on " + endpoint.address().to_string() + ":" +
                          std::to_string(endpoint.port()) + ": " + error.message());
    }
  }

  // Read from the socket, so with a configured port of 0 it gives the port the system chose;
  // throws once the acceptor is closed.
  uint16_t Port() const { return acceptor.local_endpoint().port(); }

  void Accept() {
    acceptor.async_accept(net::make_strand(io),
                          [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
                            // Close cancels the pending accept and ends the loop here. After other
                            // errors accepting goes on, so one failed attempt does not shut the
                            // listener.
                            if (error == net::error::operation_aborted) return;
                            if (!error) {
                              // Replies are small and written in pieces; without this each
                              // waits for the peer's delayed acknowledgement.
                              beast::error_code ignored;
                              socket.set_option(tcp::no_delay(true), ignored);
                              self->start(std::move(socket));
                            }
                            // Close may have run between the end of the accept and this handler,
                            // in which case there was no abort to see.
                            if (self->acceptor.is_open()) self->Accept();
                          });
  }

  void Close() override {
    net::post(acceptor.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      self->acceptor.close(ignored);
    });
  }

 private:
  net::io_context& io;
  tcp::acceptor acceptor;
  Start start;
};

}  // namespace

// Each address of the host must be loopback, since one name may map to a loopback and to a public
// address. A host that does not resolve is not accepted.
bool IsLoopbackHost(const std::string& host) {
  net::io_context io;
  tcp::resolver resolver(io);
  beast::error_code error;
  const auto results = resolver.resolve(host, "0", tcp::resolver::passive, error);
  if (error || results.empty()) return false;
  for (const auto& entry : results) {
    if (!entry.endpoint().address().is_loopback()) return false;
  }
  return true;
}

struct NetworkServer::State {
  net::io_context io;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::shared_ptr<Acceptor> live;
  std::shared_ptr<Acceptor> admin;
  std::vector<std::thread> threads;
  std::once_flag stopped;
};

// The order matters: the loopback check comes before any socket is opened, the TLS context before
// the handlers that test for it, and the threads last, so a failure in the set-up above them
// leaves no thread to join.
NetworkServer::NetworkServer(const ListenerOptions& options, LiveConnectionFactory liveConnections,
                             AdminHandler admin)
    : state(std::make_unique<State>()) {
  Shared& shared = *state->shared;
  shared.options = options;
  shared.liveConnections = std::move(liveConnections);
  shared.admin = std::move(admin);
  if (options.admin && !IsLoopbackHost(options.admin->host)) {
    throw ListenerError("The admin listener must be on a loopback address, not " +
                        options.admin->host);
  }
  if (options.tls) {
    shared.tls.emplace(ssl::context::tls_server);
    shared.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                            ssl::context::no_tlsv1_1);
    beast::error_code error;
    shared.tls->use_certificate_chain_file(options.tls->certificateChain.string(), error);
    if (error) {
      throw ListenerError("Cannot read the certificate " + options.tls->certificateChain.string() +
                          ": " + error.message());
    }
    shared.tls->use_private_key_file(options.tls->privateKey.string(), ssl::context::pem, error);
    if (error) {
      throw ListenerError("Cannot read the private key " + options.tls->privateKey.string() + ": " +
                          error.message());
    }
  }

  std::shared_ptr<Shared> sharedPtr = state->shared;
  state->live = std::make_shared<Acceptor>(
      state->io, resolve(state->io, options.live), [sharedPtr](tcp::socket socket) {
        if (sharedPtr->tls) {
          auto secure = std::make_shared<LiveSession<beast::ssl_stream<beast::tcp_stream>>>(
              sharedPtr, std::move(socket), *sharedPtr->tls);
          if (sharedPtr->Admit(secure, true)) secure->Start();
          return;
        }
        auto plain = std::make_shared<LiveSession<beast::tcp_stream>>(sharedPtr, std::move(socket));
        if (sharedPtr->Admit(plain, true)) plain->Start();
      });
  if (options.admin) {
    state->admin = std::make_shared<Acceptor>(
        state->io, resolve(state->io, *options.admin), [sharedPtr](tcp::socket socket) {
          auto session = std::make_shared<AdminSession>(sharedPtr, std::move(socket));
          if (sharedPtr->Admit(session, false)) session->Start();
        });
  }
  // The acceptors join the set so that Stop closes them with the sessions; as not live they take
  // no place from maxConnections.
  shared.Admit(state->live, false);
  state->live->Accept();
  if (state->admin) {
    shared.Admit(state->admin, false);
    state->admin->Accept();
  }
  // Runs at least one thread, also for a count of 0 or less. The accepts pending by now keep run()
  // from returning for lack of work.
  for (int i = 0; i < std::max(1, options.threads); ++i) {
    state->threads.emplace_back([this] { state->io.run(); });
  }
}

NetworkServer::~NetworkServer() { Stop(); }

uint16_t NetworkServer::LivePort() const { return state->live->Port(); }

std::optional<uint16_t> NetworkServer::AdminPort() const {
  if (!state->admin) return std::nullopt;
  return state->admin->Port();
}

bool NetworkServer::IsSecure() const { return state->shared->tls.has_value(); }

// call_once makes a repeated call, such as the destructor's after an explicit Stop, do nothing. It
// must not be called from an io thread, which would then join itself.
void NetworkServer::Stop() {
  std::call_once(state->stopped, [this] {
    std::vector<std::shared_ptr<Closable>> open;
    {
      std::lock_guard lock(state->shared->mutex);
      state->shared->stopping = true;
      // Strong pointers taken under the lock let Close be called after its release; a session
      // destroyed meanwhile needs the mutex for Leave.
      for (const auto& entry : state->shared->open) {
        if (auto held = entry.lock()) open.push_back(std::move(held));
      }
    }
    for (const auto& connection : open) connection->Close();
    open.clear();
    // The io_context is not stopped but runs dry: closed sockets fail their pending operations,
    // and run() returns when no handler is left.
    for (std::thread& thread : state->threads) thread.join();
  });
}

}  // namespace varnok::server
