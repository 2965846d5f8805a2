// The reference back-end server, whole: the store, the accounts, the save games, the public
// endpoint and, when asked for, the operators' hook. Tests start it in-process on port 0.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "gamedb/game_db_helper.h"
#include "server/account_service.h"
#include "server/admin_hook.h"
#include "server/network_listener.h"
#include "server/password_verifier.h"
#include "server/save_game_service.h"
#include "server/server_store.h"
#include "server/user_locks.h"

namespace varnok::server {

struct ReferenceServerConfig {
  ListenerOptions listener;
  std::filesystem::path storeFile;
  int passwordRounds = DefaultPasswordRounds;
};

class ReferenceServer {
 public:
  // Opens the store and starts listening; StoreError or ListenerError when either fails.
  ReferenceServer(const ReferenceServerConfig& config, const engine::IClock& clock);
  // Stops.
  ~ReferenceServer();

  uint16_t LivePort() const { return network->LivePort(); }
  std::optional<uint16_t> AdminPort() const { return network->AdminPort(); }
  // "ws://HOST:PORT/live" or "wss://..." with the bound port.
  std::string LiveUrl() const;

  // Stops listening and waits for the replies in progress; everything they committed stays.
  void Stop();

  ServerStore& Store() { return *store; }
  AccountService& Accounts() { return *accounts; }
  SaveGameService& SaveGames() { return *saveGames; }

 private:
  std::string host;
  gamedb::GameDBHelper registry;
  UserLocks locks;
  std::unique_ptr<ServerStore> store;
  std::unique_ptr<AccountService> accounts;
  std::unique_ptr<SaveGameService> saveGames;
  std::unique_ptr<AdminHook> admin;
  std::unique_ptr<NetworkServer> network;
};

}  // namespace varnok::server
