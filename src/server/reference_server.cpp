/*
 * Builds the server's parts in the order they depend on each other and ties the network callbacks
 * to them: each live connection gets a copy of one bundle of services, and operator requests go to
 * the admin hook. The listener comes last because it serves as soon as it is constructed, when
 * everything its callbacks use must already exist.
 */
#include "server/reference_server.h"

#include "game/save_schema/game_save_schema.h"
#include "server/live_connection.h"

namespace varnok::server {

ReferenceServer::ReferenceServer(const ReferenceServerConfig& config, const engine::IClock& clock)
    : host(config.listener.live.host) {
  registry.RegisterAssembly(game::GameDBTypes());
  store = std::make_unique<ServerStore>(config.storeFile);
  accounts = std::make_unique<AccountService>(*store, clock, config.passwordRounds);
  saveGames = std::make_unique<SaveGameService>(*store, registry, locks, clock, true);
  admin = std::make_unique<AdminHook>(*saveGames, *store);
  const LiveServices services{*accounts, *saveGames, *store, clock};
  network = std::make_unique<NetworkServer>(
      config.listener, [services] { return std::make_unique<LiveConnection>(services); },
      [this](std::string_view method, std::string_view target, std::string_view body) {
        return admin->Handle(method, target, body);
      });
}

ReferenceServer::~ReferenceServer() { Stop(); }

std::string ReferenceServer::LiveUrl() const {
  // A colon in the host is taken as the mark of an IPv6 literal, which needs brackets so that its
  // colons stay apart from the one before the port.
  const bool ipv6 = host.find(':') != std::string::npos;
  return std::string(network->IsSecure() ? "wss://" : "ws://") + (ipv6 ? "[" + host + "]" : host) +
         ":" + std::to_string(LivePort()) + "/live";
}

void ReferenceServer::Stop() { network->Stop(); }

}  // namespace varnok::server
