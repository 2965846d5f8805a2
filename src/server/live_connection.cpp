/*
 * Answers the messages of one "/live" connection: OnText turns Base64 text into a catalog message,
 * dispatch finds its handler by type, and the handler calls the shared services and sends its
 * reply or a ServiceError back through encode. Abuse is only counted here, in three counters that
 * run for the life of the connection; ShouldClose compares them with the limits, and the listener
 * asks it after each message and does the closing. The connection remembers no logged-in user, so
 * the handlers for save games authenticate the token of each request anew.
 */
#include "server/live_connection.h"

#include <exception>

#include "backend/admin_messages.h"
#include "backend/auth_messages.h"
#include "backend/config_messages.h"
#include "backend/error_message.h"
#include "backend/game_db_messages.h"
#include "backend/message_catalog.h"
#include "backend/ping_messages.h"
#include "backend/telemetry_messages.h"
#include "core/category_logger.h"
#include "messaging/chunked_message.h"
#include "serialization/serializer.h"
#include "telemetry/tracker/tracker_helper.h"
#include "util/base64.h"

namespace varnok::server {
namespace {

namespace Messages = VarnokGames::Orbisk::Messages;
namespace Admin = VarnokGames::Orbisk::SharedAdmin::Messages;
namespace Tracker = VarnokGames::Orbisk::Tracker;
using Messages::ErrorMessage;
using VarnokGames::BinaryMessaging::BaseMessage;

const VarnokGames::Logging::ILogger& log() {
  static const auto logger = VarnokGames::Logging::LogFactory::GetLogger("Server");
  return *logger;
}

// Peers choose type names; what is echoed or logged of them is cut short.
constexpr size_t shownNameChars = 64;

// Keeps printable ASCII and turns other bytes into '?', so a line break in a name cannot split a
// log line. A name of 70 letters comes out as its first 64 and "..."; an absent name as "NULL".
std::string shown(const std::optional<std::string>& name) {
  if (!name) return "NULL";
  std::string text;
  for (const char c : name->substr(0, shownNameChars)) {
    const auto byte = static_cast<unsigned char>(c);
    text += (byte >= 0x20 && byte < 0x7f) ? c : '?';
  }
  if (name->size() > shownNameChars) text += "...";
  return text;
}

std::string describe(const BaseMessage& message) {
  return shown(message.Type()) + "::" + shown(message.SubType()) + " id " +
         std::to_string(message.MessageId());
}

template <class T>
bool isAny(const BaseMessage& message) {
  return dynamic_cast<const T*>(&message) != nullptr;
}

bool isAdminMessage(const BaseMessage& message) {
  return isAny<Admin::UserGetMessage>(message) || isAny<Admin::UserImpersonateMessage>(message) ||
         isAny<Admin::GameDBGetLogsMessage>(message) ||
         isAny<Admin::DevEnvironmentListMessage>(message) ||
         isAny<Admin::DebugCrashServerMessage>(message) ||
         isAny<Admin::TempFilesCreateUploadTokenMessage>(message);
}

constexpr std::string_view tokenRefused = "Invalid or expired token";

}  // namespace

// The catalog must be registered before the first OnText, as the serializer finds the class of a
// message there.
LiveConnection::LiveConnection(LiveServices services) : services(services) {
  serializer.RegisterMessages(Messages::CatalogModule());
}

// The comparisons differ because registerUser counts an attempt before it checks the limit: with a
// limit of 10 the tenth registration is still served and the eleventh is refused and closes, while
// the tenth failed login or malformed message already closes the connection. A successful login
// does not reset failedLogins.
bool LiveConnection::ShouldClose() const {
  return registrations > MaxRegistrationsPerConnection ||
         failedLogins >= MaxFailedLoginsPerConnection || malformed >= MaxMalformedPerConnection;
}

// Returns nothing when the message cannot be answered because no id could be read from it.
// Exceptions thrown outside the try blocks leave this method and are caught in
// LiveSession::onRead.
std::optional<std::string> LiveConnection::OnText(std::string_view text) {
  const std::optional<std::vector<uint8_t>> bytes = DecodeBase64(text);
  if (!bytes) {
    ++malformed;
    log().Warn("Dropped a message of " + std::to_string(text.size()) + " characters: not Base64");
    return std::nullopt;
  }
  // The bytes are read twice, first as a plain BaseMessage, so that a message whose body fails to
  // decode can still be named in the log and refused under its own id.
  BaseMessage header;
  try {
    header = serialization::Serializer::Deserialize<BaseMessage>(*bytes);
  } catch (const std::exception& failure) {
    ++malformed;
    log().Warn("Dropped a message of " + std::to_string(bytes->size()) +
               " bytes: " + failure.what());
    return std::nullopt;
  }
  std::unique_ptr<BaseMessage> request;
  try {
    request = serializer.Deserialize(*bytes, std::nullopt);
  } catch (const std::exception& failure) {
    ++malformed;
    log().Warn("Refused a malformed " + describe(header) + " of " + std::to_string(bytes->size()) +
               " bytes: " + failure.what());
    ErrorMessage refusal = ErrorMessage::BadRequest(header.MessageId(), "Malformed message");
    return encode(refusal, header.MessageId());
  }
  return dispatch(*request);
}

// Tries the types in turn and the first match answers; a type that matches none falls through to
// the unknown-message reply. Each path returns text, so the empty optional comes from OnText
// alone. What a handler throws becomes a 500 whose reply hides the reason; the log has it.
std::optional<std::string> LiveConnection::dispatch(const BaseMessage& request) {
  const uint64_t id = request.MessageId();
  try {
    if (const auto* message = dynamic_cast<const Messages::AuthRegisterMessage*>(&request)) {
      return registerUser(*message);
    }
    if (const auto* message = dynamic_cast<const Messages::AuthLoginMessage*>(&request)) {
      return logIn(*message);
    }
    if (isAny<Messages::ConfigGetABGroupMessage>(request)) {
      const ABGroupReply offer = services.accounts.OfferABGroup();
      Messages::ConfigGetABGroupResponse reply;
      reply.abGroup = offer.abGroup;
      reply.availableGroups.emplace(offer.availableGroups);
      return encode(reply, id);
    }
    if (const auto* message =
            dynamic_cast<const Messages::GameDBApplyTransactionsMessage*>(&request)) {
      return applyTransactions(*message);
    }
    if (const auto* message = dynamic_cast<const Messages::GameDBGetMessage*>(&request)) {
      return getPartitions(*message);
    }
    if (const auto* message =
            dynamic_cast<const Messages::TelemetryTrackEventsMessage*>(&request)) {
      return trackEvents(*message);
    }
    if (isAny<Messages::PingMessage>(request)) {
      Messages::PongMessage reply;
      reply.ts = DateTime{services.clock.UtcTicks()};
      return encode(reply, id);
    }
    if (isAdminMessage(request)) {
      log().Warn("Refused " + describe(request) + " on the public endpoint");
      ErrorMessage refusal = ErrorMessage::Forbidden(id, "Not available on this endpoint");
      return encode(refusal, id);
    }
    if (isAny<VarnokGames::BinaryMessaging::ChunkedMessage>(request)) {
      ErrorMessage refusal = ErrorMessage::BadRequest(id, "Chunked messages are not accepted");
      return encode(refusal, id);
    }
  } catch (const std::exception& failure) {
    log().Error("Handling " + describe(request) + " failed: " + failure.what());
    ErrorMessage refusal = ErrorMessage::InternalServerError(id, "Internal server error");
    return encode(refusal, id);
  }
  // UnknownMessage is given a copy that carries the shortened names, so the reply does not echo
  // the raw ones. An absent subtype stays absent here instead of turning into the text "NULL".
  BaseMessage shownRequest(shown(request.Type()), request.SubType()
                                                      ? std::optional(shown(request.SubType()))
                                                      : std::nullopt);
  shownRequest.SetMessageId(id);
  ErrorMessage unknown = ErrorMessage::UnknownMessage(shownRequest);
  return encode(unknown, id);
}

std::string LiveConnection::registerUser(const Messages::AuthRegisterMessage& request) {
  // Counted before the account service is asked, so a registration that fails there uses up one of
  // the allowed attempts too.
  if (++registrations > MaxRegistrationsPerConnection) {
    log().Warn("Refused a registration: over the limit of the connection");
    return error(request.MessageId(), {400, "Too many registrations on this connection"});
  }
  auto outcome =
      services.accounts.Register({request.environment, request.thirdPartyId, request.vkid,
                                  request.platform, request.abGroup, request.installVersion});
  if (const auto* failure = std::get_if<ServiceError>(&outcome)) {
    return error(request.MessageId(), *failure);
  }
  auto& registered = std::get<RegisterReply>(outcome);
  Messages::AuthRegisterResponse reply;
  reply.environment = registered.environment;
  reply.userId = registered.userId;
  reply.password = registered.password;
  reply.handle = registered.handle;
  log().Info("Registered user " + registered.userId);
  return encode(reply, request.MessageId());
}

std::string LiveConnection::logIn(const Messages::AuthLoginMessage& request) {
  auto outcome = services.accounts.Login(request.userId, request.password);
  if (const auto* failure = std::get_if<ServiceError>(&outcome)) {
    ++failedLogins;
    return error(request.MessageId(), *failure);
  }
  auto& login = std::get<LoginReply>(outcome);
  Messages::AuthLoginResponse reply;
  reply.environment = login.environment;
  reply.userId = login.userId;
  reply.token = login.token;
  reply.tokenLifetime = login.tokenLifetime;
  return encode(reply, request.MessageId());
}

std::string LiveConnection::applyTransactions(
    const Messages::GameDBApplyTransactionsMessage& request) {
  // The user id comes from the token, and ApplyUpload is given that id and nothing else about the
  // sender.
  const std::optional<std::string> userId = services.accounts.Authenticate(request.authToken);
  if (!userId) return error(request.MessageId(), {401, std::string(tokenRefused)});
  std::vector<std::vector<uint8_t>> items(request.serializedTransactions.begin(),
                                          request.serializedTransactions.end());
  auto outcome = services.saveGames.ApplyUpload(*userId, items);
  if (const auto* failure = std::get_if<ServiceError>(&outcome)) {
    log().Warn("Upload of " + std::to_string(items.size()) + " transactions for user " + *userId +
               " refused with " + std::to_string(failure->code));
    return error(request.MessageId(), *failure);
  }
  const auto& applied = std::get<UploadReply>(outcome);
  Messages::GameDBApplyTransactionsResponse reply;
  reply.lastApplied = applied.lastApplied;
  reply.shouldSyncDB = applied.shouldSyncDB;
  return encode(reply, request.MessageId());
}

std::string LiveConnection::getPartitions(const Messages::GameDBGetMessage& request) {
  const std::optional<std::string> userId = services.accounts.Authenticate(request.authToken);
  if (!userId) return error(request.MessageId(), {401, std::string(tokenRefused)});
  // Without this check any logged-in device could read any save game.
  if (request.userId != *userId) {
    log().Warn("Refused a download of another user's save game by user " + *userId);
    return error(request.MessageId(), {403, "Not your save game"});
  }
  auto outcome = services.saveGames.GetPartitions(*userId, request.partitions);
  if (const auto* failure = std::get_if<ServiceError>(&outcome)) {
    return error(request.MessageId(), *failure);
  }
  auto& partitions = std::get<PartitionBytes>(outcome);
  Messages::GameDBGetResponse reply;
  // Walks the requested names, not the returned map, so the reply holds what was asked for. A name
  // missing from the result makes at() throw, which dispatch turns into a 500.
  for (const std::string& name : request.partitions) {
    reply.partitions[name] = Messages::ByteArray(std::move(partitions.at(name)));
  }
  return encode(reply, request.MessageId());
}

// Refuses a batch as a whole for a bad vkid, too many events or one event too large, before
// anything is decoded or stored. Past those checks the batch succeeds even if events are skipped:
// of three events with one undecodable, two are stored and the device gets the normal response.
std::string LiveConnection::trackEvents(const Messages::TelemetryTrackEventsMessage& request) {
  if (!request.vkid || request.vkid->empty() || request.vkid->size() > MaxFieldBytes) {
    return error(request.MessageId(), {400, "No valid vkid given"});
  }
  if (request.events.size() > MaxTelemetryEvents) {
    return error(request.MessageId(),
                 {400, "At most " + std::to_string(MaxTelemetryEvents) + " events per batch"});
  }
  std::vector<TelemetryEvent> events;
  // Read once, so all events of a batch share one received time, next to the time the device gives
  // for the batch.
  const int64_t now = services.clock.UtcTicks();
  // A pass of its own: checked inside the decoding loop, an oversized last event would be found
  // only after the others had been decoded.
  for (const auto& bytes : request.events) {
    if (bytes.size() > MaxTelemetryEventBytes) {
      return error(request.MessageId(),
                   {400, "An event exceeds " + std::to_string(MaxTelemetryEventBytes) + " bytes"});
    }
  }
  for (const auto& bytes : request.events) {
    // An undecodable or unknown event is skipped; it does not cost the batch.
    try {
      // Decoding proves the event readable and yields its name; the stored bytes are the original
      // ones, which the admin hook decodes again when it lists them.
      const auto event = Tracker::TrackerHelper::Instance().Deserialize(bytes);
      events.push_back({*request.vkid, request.time.ticks, now, event->eventName.value_or(""),
                        std::vector<uint8_t>(bytes.begin(), bytes.end())});
    } catch (const std::exception& failure) {
      log().Warn("Skipped a telemetry event of " + std::to_string(bytes.size()) +
                 " bytes: " + shown(failure.what()));
    }
  }
  if (!events.empty()) services.store.InsertTelemetry(events);
  Messages::TelemetryTrackEventsResponse reply;
  return encode(reply, request.MessageId());
}

// Codes without a case, 400 among them, become a BadRequest: a 429 from a service would reach the
// device as a bad request with its reason text kept.
std::string LiveConnection::error(uint64_t id, const ServiceError& failure) {
  ErrorMessage reply;
  switch (failure.code) {
    case 401:
      reply = ErrorMessage::Unauthorized(id, failure.reason);
      break;
    case 403:
      reply = ErrorMessage::Forbidden(id, failure.reason);
      break;
    case 404:
      reply = ErrorMessage::NotFound(id, failure.reason);
      break;
    case 409:
      reply = ErrorMessage::Conflict(id, failure.reason);
      break;
    case 500:
      reply = ErrorMessage::InternalServerError(id, failure.reason);
      break;
    default:
      reply = ErrorMessage::BadRequest(id, failure.reason);
      break;
  }
  return encode(reply, id);
}

// Sets the id here for every reply so that the device can match it to its request; the parameter
// is not const for this reason.
std::string LiveConnection::encode(BaseMessage& reply, uint64_t id) {
  reply.SetMessageId(id);
  return EncodeBase64(serializer.Serialize(reply));
}

}  // namespace varnok::server
