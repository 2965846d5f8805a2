/*
 * Matches received messages to waiting requests by message id and then offers them to the handlers
 * of their class. The working data sits in a shared State, which the time-out loop co-owns, so a
 * loop suspended in its delay can outlive the connection object. A send records the request before
 * passing its text to the transport; the reply, the time-out loop or the destructor takes it out
 * of the map again and settles its future. The map is thus the one record of what still waits, and
 * the transport's check before a late send relies on it too.
 */
#include "messaging/server_connection.h"

#include <map>
#include <vector>

#include "core/category_logger.h"
#include "engine/async/delay.h"
#include "engine/async/task.h"
#include "engine/core/exception_text.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/binary_messaging_exception.h"
#include "messaging/chunked_message.h"
#include "messaging/chunked_message_resolver.h"
#include "messaging/log_excerpt.h"
#include "messaging/message_task.h"
#include "util/base64.h"

namespace VarnokGames::BinaryMessaging {

namespace engine = varnok::engine;

namespace {

// Also the precision of time-outs: a 30 s request fails at the first check after its 30 s have
// passed, up to about a second late.
constexpr double TimeoutCheckSeconds = 1;

const Logging::ILogger& log() {
  static const auto logger = Logging::LogFactory::GetLogger("ServerConnection");
  return *logger;
}

// The error with the errors it wraps, for the log.
std::string FullText(std::exception_ptr error) {
  std::string text = engine::ExceptionText(error);
  try {
    // Rethrowing is the way to learn the type behind an exception_ptr. Errors of other types end
    // the chain with the text gathered so far.
    std::rethrow_exception(error);
  } catch (const BinaryMessagingException& wrapped) {
    if (wrapped.Inner()) text += " ---> " + FullText(wrapped.Inner());
  } catch (...) {
  }
  return text;
}

}  // namespace

// Members are initialized in declaration order, and this one matters: the resolver takes the
// serializer, context and clock above it, and the connection comes last because it moves the
// options that the others read.
struct ServerConnection::State {
  State(std::string url, std::optional<std::string> context, bool sendAsJson,
        WebSocketConnectionOptions transport)
      : context(std::move(context)),
        sendAsJson(sendAsJson),
        clock(transport.clock ? transport.clock : &engine::CurrentClock()),
        chunkedMessageResolver(serializer, this->context, chunkLimits(transport), clock),
        connection(std::make_unique<WebSocketConnection>(std::move(url), std::move(transport))) {}

  // A reassembled message obeys the same cap as one received whole.
  static ChunkReassemblyLimits chunkLimits(const WebSocketConnectionOptions& transport) {
    ChunkReassemblyLimits limits;
    limits.maxSetBytes = transport.maxMessageBytes;
    return limits;
  }

  std::optional<std::string> context;
  bool sendAsJson;
  const engine::IClock* clock;
  BinaryMessageSerializer serializer;
  ChunkedMessageResolver chunkedMessageResolver;
  std::unique_ptr<WebSocketConnection> connection;
  // Starts at 1, which leaves 0 to mean that a message answers no request.
  uint64_t currentMessageId = 1;
  std::map<uint64_t, MessageTask> messageTasks;
  struct RegisteredHandler {
    int id;
    Handler handler;
  };
  // Keyed by descriptor address, so a handler for a base class does not see messages of a derived
  // one.
  std::map<const MessageClass*, std::vector<RegisteredHandler>> messageHandlers;
  int nextHandlerId = 1;
  bool timeoutLoopRunning = false;
  bool disposed = false;
  engine::Signal<> onNewConnection;
  engine::Signal<> onConnectionClosed;

  varnok::DateTime now() const { return varnok::DateTime{clock->UtcTicks()}; }

  void received(const std::string& text) {
    try {
      std::unique_ptr<BaseMessage> message = decode(text);
      if (auto* chunk = dynamic_cast<ChunkedMessage*>(message.get())) {
        message = chunkedMessageResolver.checkChunkedMessages(*chunk);
        // With null there is nothing to deliver for this chunk; otherwise the reassembled message,
        // with its own id, takes the chunk's place below.
        if (!message) return;
      }
      const uint64_t id = message->MessageId();
      // Ends the delivery before the handlers as well.
      if (id == 0) return;
      const Reply reply(std::move(message));
      const auto waiting = messageTasks.find(id);
      if (waiting != messageTasks.end()) {
        // Taken out of the map before it is completed, so that a sender resumed by the result no
        // longer finds its request counted as in flight.
        const MessageTask task = std::move(waiting->second);
        messageTasks.erase(waiting);
        task.SetResult(reply);
      }
      const auto handlers = messageHandlers.find(&reply->GetMessageClass());
      if (handlers == messageHandlers.end()) return;
      // A handler may add or remove handlers; this message goes to those registered now.
      const std::vector<RegisteredHandler> current = handlers->second;
      for (const RegisteredHandler& entry : current) entry.handler(*reply);
    } catch (...) {
      // Keeps a bad text or a failing handler from throwing into the transport. Handlers after the
      // failing one do not get this message.
      log().Error("Catched Exception in ReceivedHandler: " + FullText(std::current_exception()));
    }
  }

  // In JSON mode the text is the framing itself; otherwise it is the Base64 form of the binary
  // message. Errors quote an excerpt, not the whole body.
  std::unique_ptr<BaseMessage> decode(const std::string& text) {
    if (sendAsJson) {
      std::unique_ptr<BaseMessage> message = serializer.DeserializeFromJSON(text, context);
      if (!message) {
        throw BinaryMessagingException("Couldn't find a JSON message in: " + LogExcerpt(text));
      }
      return message;
    }
    const std::optional<std::vector<uint8_t>> bytes = varnok::DecodeBase64(text);
    if (!bytes) {
      throw BinaryMessagingException(
          "Couldn't deserialize base64 : " + LogExcerpt(text),
          std::make_exception_ptr(std::invalid_argument("The text is not canonical Base64.")));
    }
    return serializer.Deserialize(*bytes, context);
  }
};

namespace {

using State = ServerConnection::State;

// Fails the requests whose time is up, once a second, for as long as any request waits or the
// socket is open; it also runs while no connection can be made, so such requests fail in time.
engine::Task<> timeoutLoop(std::shared_ptr<State> self) {
  // Each send and each new connection asks for a loop; the flag keeps it to one per State.
  if (self->timeoutLoopRunning) co_return;
  self->timeoutLoopRunning = true;
  log().Debug("Starting timeout loop...");
  // `disposed` has to be tested first: the destructor resets `connection`, which the last
  // condition dereferences.
  while (!self->disposed && (!self->messageTasks.empty() || self->connection->IsConnected())) {
    const varnok::DateTime now = self->now();
    std::vector<MessageTask> expired;
    for (auto it = self->messageTasks.begin(); it != self->messageTasks.end();) {
      if (it->second.HasTimedOut(now)) {
        // Collected first and failed after the walk, because a resumed sender may send again and
        // so change the map.
        expired.push_back(std::move(it->second));
        it = self->messageTasks.erase(it);
      } else {
        ++it;
      }
    }
    for (const MessageTask& task : expired) task.ThrowTimeout();
    co_await engine::Delay(TimeoutCheckSeconds);
  }
  self->timeoutLoopRunning = false;
  if (!self->disposed) log().Debug("Ending timeout loop.");
}

void startTimeoutLoop(const std::shared_ptr<State>& state) {
  engine::Spawn(timeoutLoop(state), "ServerConnection timeout loop");
}

}  // namespace

ServerConnection::ServerConnection(std::string url, std::optional<std::string> context,
                                   bool sendAsJson, WebSocketConnectionOptions transport)
    : state(std::make_shared<State>(std::move(url), std::move(context), sendAsJson,
                                    std::move(transport))) {
  // The connection belongs to State, so callbacks that owned State would form a cycle and keep
  // both alive. The weak pointer is there for the loop, which needs real ownership.
  State* raw = state.get();
  std::weak_ptr<State> weak = state;
  state->connection->OnMessageReceived().Connect(
      [raw](const std::string& text) { raw->received(text); });
  state->connection->OnNewConnection().Connect([raw, weak] {
    if (const auto self = weak.lock()) startTimeoutLoop(self);
    raw->onNewConnection.Emit();
  });
  state->connection->OnConnectionClosed().Connect([raw] { raw->onConnectionClosed.Emit(); });
}

ServerConnection::~ServerConnection() {
  // The order counts: the flag stops the loop, dropping the connection ends its use, and only then
  // do the requests fail. They are moved out first, so that senders resumed by the failure meet an
  // empty map; clear() is needed because a moved-from map has no guaranteed content.
  state->disposed = true;
  state->connection.reset();
  const std::map<uint64_t, MessageTask> waiting = std::move(state->messageTasks);
  state->messageTasks.clear();
  for (const auto& [id, task] : waiting) {
    task.Fail(std::make_exception_ptr(std::runtime_error("The server connection was closed.")));
  }
}

void ServerConnection::RegisterMessages(const MessageModule& module) {
  state->serializer.RegisterMessages(module);
}

engine::Future<ServerConnection::Reply> ServerConnection::SendMessageAsync(
    BaseMessage& message, varnok::TimeSpan timeout) {
  const uint64_t id = state->currentMessageId++;
  // The id has to be set before serializing to be part of the text. If serializing throws, the id
  // is used up but no request is left waiting.
  message.SetMessageId(id);
  const std::string text = state->sendAsJson
                               ? state->serializer.SerializeToJSON(message)
                               : varnok::EncodeBase64(state->serializer.Serialize(message));
  const auto [entry, added] =
      state->messageTasks.emplace(id, MessageTask(id, timeout, state->now()));
  // Taken before Send, so that it does not depend on the entry still being there afterwards.
  engine::Future<Reply> reply = entry->second.Task();
  // A request that timed out before a socket could take it is not sent late: its caller has
  // moved on, and may already have sent it again.
  state->connection->Send(text, [weak = std::weak_ptr<State>(state), id] {
    const std::shared_ptr<State> self = weak.lock();
    return self != nullptr && self->messageTasks.contains(id);
  });
  // Started after the request is in the map; without a connection, a loop that found the map empty
  // would end at once.
  startTimeoutLoop(state);
  return reply;
}

int ServerConnection::RegisterMessageHandler(const MessageClass& type, Handler handler) {
  // One counter serves all classes, so an id is unique across them, yet removal looks only under
  // the class given.
  const int id = state->nextHandlerId++;
  state->messageHandlers[&type].push_back({id, std::move(handler)});
  return id;
}

void ServerConnection::RemoveMessageHandler(const MessageClass& type, int handlerId) {
  const auto found = state->messageHandlers.find(&type);
  if (found == state->messageHandlers.end()) return;
  std::erase_if(found->second, [handlerId](const auto& entry) { return entry.id == handlerId; });
}

size_t ServerConnection::InFlightMessageCount() const { return state->messageTasks.size(); }

varnok::TimeSpan ServerConnection::Timeout() const { return state->connection->Timeout(); }

void ServerConnection::SetTimeout(varnok::TimeSpan value) { state->connection->SetTimeout(value); }

bool ServerConnection::IsConnected() const { return state->connection->IsConnected(); }

engine::Signal<>& ServerConnection::OnNewConnection() { return state->onNewConnection; }

engine::Signal<>& ServerConnection::OnConnectionClosed() { return state->onConnectionClosed; }

}  // namespace VarnokGames::BinaryMessaging
