/*
 * Keeps one WebSocket running with main-thread coroutines that share a single state object,
 * `Core`. The public methods queue texts, start `connect` or read that state; `connect` retries
 * until a socket is open, then spawns a receive loop, a send loop and a watchdog tied to one
 * cancellation source. A failed send starts `connect` again, which cancels the previous source
 * before it replaces the socket. The coroutines hold `Core` by shared pointer and can outlive the
 * connection object, so they test `disposed` after a wait before touching anything else.
 */
#include "messaging/web_socket_connection.h"

#include <exception>
#include <stdexcept>

#include "core/category_logger.h"
#include "engine/async/delay.h"
#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/core/exception_text.h"

namespace VarnokGames::BinaryMessaging {

namespace engine = varnok::engine;
using engine::Task;

namespace {

// How often the watchdog looks at the time of the last traffic.
constexpr double WatchdogPeriodSeconds = 5;
// The wait after a dequeue that yields nothing although the count was above zero; 0.05 s is the 50
// ms named in the log line.
constexpr double DequeueRetrySeconds = 0.05;

// The logger is looked up on the first call and kept for later ones.
const Logging::ILogger& log() {
  static const auto logger = Logging::LogFactory::GetLogger("WebSocket");
  return *logger;
}

}  // namespace

// State shared by the owner and the coroutines. A coroutine that resumes after the owner's
// destruction still finds it alive, with `disposed` set.
struct WebSocketConnection::Core {
  // Members are initialised in declaration order, so `clock` has to stay above `lastActivity`,
  // whose value comes from `now()`. `this->options` is needed because the parameter of the same
  // name has already been moved from.
  Core(std::string url, WebSocketConnectionOptions options)
      : url(std::move(url)),
        options(std::move(options)),
        clock(this->options.clock ? this->options.clock : &engine::CurrentClock()),
        executor(&engine::MainExecutor::Current()),
        lastActivity(now()) {}

  // Runs the I/O of this connection's sockets, one after the other.
  engine::WebSocketIoThread io;
  std::string url;
  WebSocketConnectionOptions options;
  const engine::IClock* clock;
  engine::MainExecutor* executor;
  // Null before the first attempt and after the watchdog has closed the socket. Declared after
  // `io`, so this reference is released before the I/O thread object is destroyed.
  std::shared_ptr<engine::WebSocketClient> ws;
  // Goes up by one per failed attempt and supplies the wait before the next.
  ErrorCounter errorCounter;
  ConcurrentMessageQueue messageQueue;
  // Read afresh on each watchdog pass, so a change also applies to a connection that is already
  // open.
  varnok::TimeSpan timeout = varnok::TimeSpan::FromSeconds(300);
  // Set when a connection succeeds, when a fragment arrives and just before a text is sent; the
  // watchdog measures idle time from it.
  varnok::DateTime lastActivity;
  // One source per successful connection, shared by its three loops; null until the first success.
  std::shared_ptr<engine::CancellationSource> cancelationToken;
  // Stays true through the retries and back-off waits of `connect`, so further requests to connect
  // return at once.
  bool isConnecting = false;
  // The owner is gone: loops that resume stop at once.
  bool disposed = false;
  engine::Signal<const std::string&> onMessageReceived;
  engine::Signal<> onNewConnection;
  engine::Signal<> onConnectionClosed;

  varnok::DateTime now() const { return varnok::DateTime{clock->UtcTicks()}; }
  bool isOpen() const { return ws && ws->IsOpen(); }
};

namespace {

using Core = WebSocketConnection::Core;

// Declared ahead because `sendLoop` needs it through `startConnecting`, while `connect` itself
// spawns `sendLoop`.
Task<> connect(std::shared_ptr<Core> self);

void startConnecting(const std::shared_ptr<Core>& self) {
  engine::Spawn(connect(self), "WebSocket connect");
}

// Connects `client`, failing the attempt when it takes longer than the configured bound.
Task<> connectWithin(std::shared_ptr<Core> self, std::shared_ptr<engine::WebSocketClient> client) {
  // The connection and the timer both report here. The first one settles the promise and the later
  // one is ignored, so the result is set once.
  struct Race {
    engine::Promise<bool> first;
    bool decided = false;
    void decide(bool connected) {
      if (decided) return;
      decided = true;
      first.SetResult(connected);
    }
  };
  // Shared with both callbacks, since the losing one may run after this coroutine has ended.
  auto race = std::make_shared<Race>();
  engine::Future<> connected = client->Connect(self->url);
  // True means that the attempt finished before the timer, not that it succeeded; `Get()` at the
  // end settles that.
  connected.Then([race] { race->decide(true); });
  const double bound = self->options.connectTimeout.TotalSeconds();
  const uint64_t timer =
      self->executor->AddTimer(self->executor->Now() + bound, [race] { race->decide(false); });
  const engine::Future<bool> outcome = race->first.GetFuture();
  const bool inTime = co_await outcome;
  if (!inTime) {
    // The connection is still pending here, so it is dropped before the failure is reported. The
    // message cuts the bound to whole seconds: 2.5 gives "2 s".
    client->Abort();
    throw std::runtime_error("No connection within " + std::to_string(static_cast<int>(bound)) +
                             " s.");
  }
  self->executor->CancelTimer(timer);
  connected.Get();
}

// Holds its own `client`, so it keeps reading the socket it was started for even after `connect`
// has put a new one in `self->ws`. An error ends this loop without reconnecting; that is left to
// the send loop and to `Send`.
Task<> receiveLoop(std::shared_ptr<Core> self, std::shared_ptr<engine::WebSocketClient> client,
                   engine::CancellationToken cancellation) {
  log().Debug("Starting receive loop...");
  std::string message;
  // Bytes of the current message, which may be fewer than the buffer holds. Fragments of 32768 and
  // 100 bytes grow the buffer to 32868; a following 10-byte message leaves that size and sets this
  // to 10.
  size_t fill = 0;
  try {
    while (!cancellation.IsCancellationRequested()) {
      const engine::Future<engine::WebSocketClient::Fragment> next =
          client->Receive(WebSocketConnection::ReceiveBufferBytes);
      const engine::WebSocketClient::Fragment fragment = co_await next;
      if (self->disposed) co_return;
      self->lastActivity = self->now();
      log().Debug("Received chunk of size: " + std::to_string(fragment.bytes.size()));
      // The buffer keeps the size of the largest message so far; the client caps that size.
      if (message.size() < fill + fragment.bytes.size())
        message.resize(fill + fragment.bytes.size());
      std::copy(fragment.bytes.begin(), fragment.bytes.end(), message.begin() + fill);
      fill += fragment.bytes.size();
      if (fragment.endOfMessage) {
        // Cut to `fill`, because the buffer may still hold the tail of a longer earlier message.
        const std::string text = message.substr(0, fill);
        fill = 0;
        self->onMessageReceived.Emit(text);
        // A handler may have destroyed the connection during the emit.
        if (self->disposed) co_return;
      }
    }
  } catch (const std::exception& error) {
    if (self->disposed) co_return;
    log().Error(std::string("Catched Exception in receive loop: ") + error.what());
  }
  log().Debug("Ending receive loop.");
}

// Drains the queue, then waits for the next message. The outer loop has no cancellation test of
// its own; it is left when the wait yields false or an exception is thrown.
Task<> sendLoop(std::shared_ptr<Core> self, std::shared_ptr<engine::WebSocketClient> client,
                engine::CancellationToken cancellation) {
  log().Debug("Starting send loop...");
  try {
    while (true) {
      while (self->messageQueue.Count() > 0 && !cancellation.IsCancellationRequested()) {
        // Tested before dequeuing, so the text stays in the queue for the send loop of the next
        // connection.
        if (!client->IsOpen()) {
          startConnecting(self);
          break;
        }
        std::string text;
        if (self->messageQueue.TryDequeue(text)) {
          log().Debug("Sending Message with size: " + std::to_string(text.size()));
          self->lastActivity = self->now();
          const engine::Future<> sent = client->SendText(std::move(text));
          co_await sent;
        } else {
          log().Debug("Couldn't dequeue message. Retrying in 50 ms");
          // Suspending here lets other main-thread work run instead of spinning on the queue.
          co_await engine::Delay(DequeueRetrySeconds);
        }
        if (self->disposed) co_return;
      }
      const engine::Future<bool> next = WaitForMessageTask(self->messageQueue, cancellation).Task();
      const bool more = co_await next;
      if (self->disposed) co_return;
      if (!more) break;
    }
  } catch (const std::exception& error) {
    if (self->disposed) co_return;
    log().Error(std::string("Catched Exception in send loop: ") + error.what());
    startConnecting(self);
  }
  log().Debug("Ending send loop.");
}

// Takes the source rather than a token because it cancels the other loops itself. With the initial
// 300 s limit and a check every 5 s, an idle socket is closed roughly 300 to 305 s after its last
// traffic.
Task<> watchdog(std::shared_ptr<Core> self, std::shared_ptr<engine::CancellationSource> source) {
  log().Debug("Starting timeout loop...");
  const engine::CancellationToken cancellation = source->Token();
  while (!cancellation.IsCancellationRequested()) {
    if ((self->now() - self->lastActivity).TotalSeconds() > self->timeout.TotalSeconds()) {
      log().Info("Closing Conection due to inactivity.");
      source->Cancel();
      if (self->isOpen()) {
        self->ws->Close();
        // With no socket left, `isOpen()` is false when the handlers run, and the next `Send`
        // starts a new connection.
        self->ws.reset();
      }
      self->onConnectionClosed.Emit();
      break;
    }
    try {
      // Cancelling cuts the wait short with an exception; it is swallowed so that the loop
      // condition ends the loop normally.
      co_await engine::Delay(WatchdogPeriodSeconds, cancellation);
    } catch (const engine::OperationCanceled&) {
    }
    if (self->disposed) co_return;
  }
  log().Debug("Ending timeout loop.");
}

Task<> connect(std::shared_ptr<Core> self) {
  if (self->isConnecting || self->disposed) co_return;
  self->isConnecting = true;
  log().Info("Connecting to " + self->url);
  while (true) {
    // The old socket is closed, not just forgotten, and its loops end.
    std::shared_ptr<engine::WebSocketClient> old = std::move(self->ws);
    self->ws = std::make_shared<engine::WebSocketClient>(
        self->io,
        engine::WebSocketClientOptions{self->options.extraCaFile, self->options.maxMessageBytes});
    // The new socket is put in place and the old loops are cancelled without suspending in
    // between, so a watchdog still running does not mistake the new socket for its own.
    if (self->cancelationToken) {
      self->cancelationToken->Cancel();
      self->cancelationToken.reset();
    }
    if (old) old->IsOpen() ? old->Close() : old->Abort();
    old.reset();

    // Kept for later because C++ does not allow `co_await` inside a catch handler, and the
    // back-off has to wait.
    std::exception_ptr failure;
    try {
      co_await connectWithin(self, self->ws);
    } catch (...) {
      failure = std::current_exception();
    }
    if (self->disposed) co_return;
    if (!failure) {
      log().Info("Successfully connected to " + self->url);
      self->cancelationToken = std::make_shared<engine::CancellationSource>();
      // Without this, idle time from before the connection would count, and the watchdog could
      // close the new socket at its first check.
      self->lastActivity = self->now();
      const engine::CancellationToken token = self->cancelationToken->Token();
      engine::Spawn(receiveLoop(self, self->ws, token), "WebSocket receive loop");
      engine::Spawn(sendLoop(self, self->ws, token), "WebSocket send loop");
      engine::Spawn(watchdog(self, self->cancelationToken), "WebSocket watchdog");
      self->onNewConnection.Emit();
      if (self->disposed) co_return;
    } else {
      log().Error("Exception while connecting: " + engine::ExceptionText(failure));
      self->errorCounter.IncCount();
      // The wait is asked for after the count went up, so it already reflects this failure.
      co_await engine::Delay(self->errorCounter.WaitTime().TotalSeconds());
      if (self->disposed) co_return;
    }
    // False after a failed attempt, and also when the new socket has closed again already; both
    // lead to another round.
    if (self->isOpen()) break;
  }
  self->isConnecting = false;
}

}  // namespace

// Opens nothing; the first `Send` or `Reconnect` does.
WebSocketConnection::WebSocketConnection(std::string url, WebSocketConnectionOptions options)
    : core(std::make_shared<Core>(std::move(url), std::move(options))) {}

// The flag is set before cancelling and aborting, so that a loop woken by either one sees it and
// stops. A `connect` in its back-off wait keeps `Core` alive until that wait ends.
WebSocketConnection::~WebSocketConnection() {
  core->disposed = true;
  if (core->cancelationToken) core->cancelationToken->Cancel();
  if (core->ws) core->ws->Abort();
}

void WebSocketConnection::Send(std::string text, std::function<bool()> stillWanted) {
  core->messageQueue.Enqueue(std::move(text), std::move(stillWanted));
  // Connecting is main-thread work; Send may come from any thread.
  core->executor->Post([weak = std::weak_ptr<Core>(core)] {
    // The weak pointer keeps a posted call from prolonging the life of `Core`. The `disposed` test
    // is still needed, as a loop may be holding it. With an open socket nothing is started, since
    // the send loop is waiting on the queue.
    const std::shared_ptr<Core> self = weak.lock();
    if (self && !self->disposed && !self->isOpen()) startConnecting(self);
  });
}

// Does not look for an open socket: one that exists is closed and replaced. It touches the shared
// state directly instead of posting, so it belongs on the main thread.
void WebSocketConnection::Reconnect() { startConnecting(core); }

// Also false while an attempt is still running.
bool WebSocketConnection::IsConnected() const { return core->isOpen(); }

varnok::TimeSpan WebSocketConnection::Timeout() const { return core->timeout; }

void WebSocketConnection::SetTimeout(varnok::TimeSpan value) { core->timeout = value; }

int32_t WebSocketConnection::FailedAttempts() const { return core->errorCounter.ErrorCount(); }

engine::Signal<const std::string&>& WebSocketConnection::OnMessageReceived() {
  return core->onMessageReceived;
}

engine::Signal<>& WebSocketConnection::OnNewConnection() { return core->onNewConnection; }

engine::Signal<>& WebSocketConnection::OnConnectionClosed() { return core->onConnectionClosed; }

}  // namespace VarnokGames::BinaryMessaging
