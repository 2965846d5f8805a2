// The operators' hook, served on the loopback admin listener only, never on "/live":
//
//   POST /users/USER/admin-message  {"messageId": "...", "zuvizUvov": 10, "microchips": 0}
//        applies an "AdminMessage" gift on the server side; answers {"hash": condition hash}
//   GET  /users/USER
//        answers {"userId", "appliedTransactions", "partitions": {NAME: {"version", "token"}}}
//   GET  /telemetry/VKID, GET /telemetry
//        answers {"events": [{"vkid", "batchTime", "receivedTime", "eventName", "event": {...}}]},
//        the device's (or every device's) telemetry in the order it arrived, each event with its
//        decoded fields
//
// Errors answer {"error": reason} with the status code of the failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/network_listener.h"
#include "server/save_game_service.h"
#include "server/server_store.h"

namespace varnok::server {

class AdminHook {
 public:
  AdminHook(SaveGameService& saveGames, ServerStore& store);

  AdminResponse Handle(std::string_view method, std::string_view target, std::string_view body);

 private:
  AdminResponse giveAdminMessage(const std::string& userId, std::string_view body);
  AdminResponse describeUser(const std::string& userId);
  AdminResponse listTelemetry(const std::optional<std::string>& vkid);

  SaveGameService& saveGames;
  ServerStore& store;
};

}  // namespace varnok::server
