/*
 * Turns each API call into one message, sends it and sorts the reply. A wrapper fills the request
 * in its own coroutine frame and awaits Request, which returns the accepted class or throws;
 * Register and LogIn then also check the fields that a login depends on. Parameters are taken by
 * value so that the frame owns them across suspensions, while the wrapper object and its
 * connection are held by reference and must outlive the task.
 */
#include "backend/request_wrappers.h"

#include <exception>

#include "backend/error_message.h"
#include "backend/orbisk_api_exception.h"
#include "engine/core/exception_text.h"
#include "serialization/serializer.h"
#include "telemetry/tracker/tracker_helper.h"

namespace VarnokGames::Orbisk {

namespace engine = varnok::engine;
using varnok::serialization::Serializer;
namespace M = Messages;

namespace {

// Sends the request and maps the reply: the accepted class, an error, or anything else.
template <class Reply>
engine::Task<Reply> Request(ServerConnection& connection, BinaryMessaging::BaseMessage& request,
                            std::string label) {
  // The request is a reference into the calling wrapper's frame, which stays suspended, and so
  // alive, until this task ends.
  const engine::Future<ServerConnection::Reply> pending = connection.SendMessageAsync(request);
  const ServerConnection::Reply reply = co_await pending;
  // A dynamic_cast of a null pointer gives null, so an empty reply passes both tests and ends as
  // "Unknown Error.". The accepted reply is copied out, because the local handle goes with this
  // frame.
  if (const auto* accepted = dynamic_cast<const Reply*>(reply.get())) co_return *accepted;
  if (const auto* error = dynamic_cast<const M::ErrorMessage*>(reply.get())) {
    // Code 401 with reason "Wrong password" from LogIn reads "(401) (Auth:Login) Wrong password";
    // a missing reason leaves just the code and the label.
    throw OrbiskAPIException(error->errorCode, label + error->message.value_or(""));
  }
  throw OrbiskAPIException(0, label + "Unknown Error.");
}

// Absent and "" count as the same, since neither can serve as a user id, password or token.
bool IsEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }

M::ByteArray Encode(const varnok::serialization::Record& record) {
  return M::ByteArray(Serializer::Serialize(record));
}

}  // namespace

engine::Task<M::AuthRegisterResponse> UserAPI::Register(std::optional<std::string> environment,
                                                        std::optional<std::string> vkid,
                                                        std::optional<std::string> thirdPartyId,
                                                        std::optional<std::string> platform,
                                                        std::optional<std::string> abGroup,
                                                        std::optional<std::string> installVersion) {
  static const std::string label = "(Auth:Register) ";
  M::AuthRegisterMessage request;
  request.environment = std::move(environment);
  request.vkid = std::move(vkid);
  request.thirdPartyId = std::move(thirdPartyId);
  request.platform = std::move(platform);
  request.abGroup = std::move(abGroup);
  request.installVersion = std::move(installVersion);
  M::AuthRegisterResponse reply =
      co_await Request<M::AuthRegisterResponse>(connection, request, label);
  // Checked after Request has accepted the class, so a reply of the right type with blank fields
  // still fails, with code 0 like any unexpected reply.
  if (IsEmpty(reply.userId) || IsEmpty(reply.password)) {
    throw OrbiskAPIException(0, label + "The reply holds no user id or no password.");
  }
  co_return reply;
}

engine::Task<M::AuthLoginResponse> UserAPI::LogIn(std::optional<std::string> userId,
                                                  std::optional<std::string> password) {
  static const std::string label = "(Auth:Login) ";
  M::AuthLoginMessage request;
  request.userId = std::move(userId);
  request.password = std::move(password);
  M::AuthLoginResponse reply = co_await Request<M::AuthLoginResponse>(connection, request, label);
  if (IsEmpty(reply.token)) throw OrbiskAPIException(0, label + "The reply holds no token.");
  co_return reply;
}

engine::Task<M::GameDBApplyTransactionsResponse> GameDBAPI::ApplyTransactions(
    std::vector<std::shared_ptr<const varnok::gamedb::GameDBTransaction>> transactions,
    std::optional<std::string> authToken) {
  std::vector<M::ByteArray> encoded;
  encoded.reserve(transactions.size());
  // Keeps the order of the input, which the server needs as the order of application. Each pointer
  // is dereferenced, so none may be null.
  for (const auto& transaction : transactions) encoded.push_back(Encode(*transaction));
  // The element type selects the overload below, which callers holding encoded bytes can use
  // directly. An empty list is still sent as a request.
  co_return co_await ApplyTransactions(std::move(encoded), std::move(authToken));
}

engine::Task<M::GameDBApplyTransactionsResponse> GameDBAPI::ApplyTransactions(
    std::vector<M::ByteArray> serializedTransactions, std::optional<std::string> authToken) {
  M::GameDBApplyTransactionsMessage request;
  request.serializedTransactions = std::move(serializedTransactions);
  request.authToken = std::move(authToken);
  co_return co_await Request<M::GameDBApplyTransactionsResponse>(connection, request,
                                                                 "(GameDB:ApplyTransactions) ");
}

engine::Task<M::GameDBGetResponse> GameDBAPI::GetDB(std::optional<std::string> userId,
                                                    std::vector<std::string> partitions,
                                                    std::optional<std::string> authToken) {
  M::GameDBGetMessage request;
  request.userId = std::move(userId);
  // The names can be moved out because the vector is this coroutine's own copy.
  for (std::string& name : partitions) request.AddPartition(std::move(name));
  request.authToken = std::move(authToken);
  co_return co_await Request<M::GameDBGetResponse>(connection, request, "(GameDB:Get) ");
}

// Needs no login; whether a group was given at all is left to the caller to check.
engine::Task<M::ConfigGetABGroupResponse> ConfigAPI::GetABGroup() {
  M::ConfigGetABGroupMessage request;
  co_return co_await Request<M::ConfigGetABGroupResponse>(connection, request,
                                                          "(Config:GetABGroup) ");
}

engine::Task<M::TelemetryTrackEventsResponse> TelemetryAPI::TrackEvents(
    std::optional<std::string> vkid, varnok::DateTime time,
    std::vector<std::shared_ptr<Tracker::TrackerEvent>> events) {
  static const std::string label = "(Telemetry:TrackEvents) ";
  M::TelemetryTrackEventsMessage request;
  request.vkid = std::move(vkid);
  request.time = time;
  // The try block covers encoding alone. If the third of five events fails, the exception leaves
  // before Request is reached and the first two are not sent either; errors from the sending
  // itself keep their own type and code.
  try {
    for (const auto& event : events) {
      request.events.emplace_back(Tracker::TrackerHelper::Instance().Serialize(*event));
    }
  } catch (...) {
    // std::current_exception has to be read inside the handler; outside it there is no current
    // exception and the cause would be lost.
    throw OrbiskAPIException(0, label + "Exception while serializing event data: " +
                                    engine::ExceptionText(std::current_exception()));
  }
  co_return co_await Request<M::TelemetryTrackEventsResponse>(connection, request, label);
}

}  // namespace VarnokGames::Orbisk
