// The protocol of one device's connection to "/live": each text message is the Base64 of one
// message of the catalog; each request gets the reply of its class, or an ErrorMessage, with the
// request's id. Only types, ids and sizes are logged, never bodies, passwords or tokens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "messaging/binary_message_serializer.h"
#include "server/account_service.h"
#include "server/network_listener.h"
#include "server/save_game_service.h"
#include "server/server_store.h"

namespace VarnokGames::Orbisk::Messages {
class AuthRegisterMessage;
class AuthLoginMessage;
class GameDBApplyTransactionsMessage;
class GameDBGetMessage;
class TelemetryTrackEventsMessage;
}  // namespace VarnokGames::Orbisk::Messages

namespace varnok::server {

// A telemetry batch the server takes; more, or larger events, are refused.
inline constexpr size_t MaxTelemetryEvents = 1000;
inline constexpr size_t MaxTelemetryEventBytes = 64 * 1024;
// What one connection may do before it is closed as abusive.
inline constexpr int MaxRegistrationsPerConnection = 10;
inline constexpr int MaxFailedLoginsPerConnection = 10;
inline constexpr int MaxMalformedPerConnection = 10;

// What every connection shares.
struct LiveServices {
  AccountService& accounts;
  SaveGameService& saveGames;
  ServerStore& store;
  const engine::IClock& clock;
};

class LiveConnection final : public ILiveConnection {
 public:
  explicit LiveConnection(LiveServices services);

  std::optional<std::string> OnText(std::string_view text) override;
  bool ShouldClose() const override;

 private:
  using BaseMessage = VarnokGames::BinaryMessaging::BaseMessage;

  std::optional<std::string> dispatch(const BaseMessage& request);
  std::string encode(BaseMessage& reply, uint64_t id);

  std::string registerUser(const VarnokGames::Orbisk::Messages::AuthRegisterMessage& request);
  std::string logIn(const VarnokGames::Orbisk::Messages::AuthLoginMessage& request);
  std::string applyTransactions(
      const VarnokGames::Orbisk::Messages::GameDBApplyTransactionsMessage& request);
  std::string getPartitions(const VarnokGames::Orbisk::Messages::GameDBGetMessage& request);
  std::string trackEvents(
      const VarnokGames::Orbisk::Messages::TelemetryTrackEventsMessage& request);
  std::string error(uint64_t id, const ServiceError& failure);

  LiveServices services;
  VarnokGames::BinaryMessaging::BinaryMessageSerializer serializer;
  int registrations = 0;
  int failedLogins = 0;
  int malformed = 0;
};

}  // namespace varnok::server
