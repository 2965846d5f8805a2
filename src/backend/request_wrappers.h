// The client's requests to the server, one wrapper per service: each sends one request through
// the connection with the default time-out and returns the reply of the one class it accepts. An
// error reply becomes an OrbiskAPIException with the error's code and the wrapper's label before
// the server's reason; any other reply one with code 0 and "Unknown Error."; a time-out or a
// connection failure passes through. The wrappers keep no state and never retry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/auth_messages.h"
#include "backend/config_messages.h"
#include "backend/game_db_messages.h"
#include "backend/telemetry_messages.h"
#include "engine/async/task.h"
#include "gamedb/game_db_transaction.h"
#include "messaging/server_connection.h"
#include "serialization/record_type.h"
#include "telemetry/tracker/tracker_events.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk {

using BinaryMessaging::ServerConnection;

class UserAPI {
 public:
  explicit UserAPI(ServerConnection& connection) : connection(connection) {}

  // A reply without a user id or a password is refused as well: the account would be unusable.
  varnok::engine::Task<Messages::AuthRegisterResponse> Register(
      std::optional<std::string> environment, std::optional<std::string> vkid,
      std::optional<std::string> thirdPartyId, std::optional<std::string> platform,
      std::optional<std::string> abGroup, std::optional<std::string> installVersion);
  // A reply without a token is refused as well.
  varnok::engine::Task<Messages::AuthLoginResponse> LogIn(std::optional<std::string> userId,
                                                          std::optional<std::string> password);

 private:
  ServerConnection& connection;
};

class GameDBAPI {
 public:
  explicit GameDBAPI(ServerConnection& connection) : connection(connection) {}

  // Each transaction encoded as a root record, in the order given.
  varnok::engine::Task<Messages::GameDBApplyTransactionsResponse> ApplyTransactions(
      std::vector<std::shared_ptr<const varnok::gamedb::GameDBTransaction>> transactions,
      std::optional<std::string> authToken);
  varnok::engine::Task<Messages::GameDBApplyTransactionsResponse> ApplyTransactions(
      std::vector<Messages::ByteArray> serializedTransactions,
      std::optional<std::string> authToken);
  varnok::engine::Task<Messages::GameDBGetResponse> GetDB(std::optional<std::string> userId,
                                                          std::vector<std::string> partitions,
                                                          std::optional<std::string> authToken);

 private:
  ServerConnection& connection;
};

class ConfigAPI {
 public:
  explicit ConfigAPI(ServerConnection& connection) : connection(connection) {}

  varnok::engine::Task<Messages::ConfigGetABGroupResponse> GetABGroup();

 private:
  ServerConnection& connection;
};

class TelemetryAPI {
 public:
  explicit TelemetryAPI(ServerConnection& connection) : connection(connection) {}

  // Each event encoded through the event registry; an event that cannot be encoded fails the
  // batch with code 0 before anything is sent.
  varnok::engine::Task<Messages::TelemetryTrackEventsResponse> TrackEvents(
      std::optional<std::string> vkid, varnok::DateTime time,
      std::vector<std::shared_ptr<Tracker::TrackerEvent>> events);

 private:
  ServerConnection& connection;
};

}  // namespace VarnokGames::Orbisk
