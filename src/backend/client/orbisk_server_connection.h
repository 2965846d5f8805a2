// The client's one connection to the server's live endpoint, with the whole message catalog
// registered and the Base64 text framing. It is made at first use, on the engine's clock, and
// connects at the first message.
#pragma once

#include <memory>
#include <string>

#include "backend/client/orbisk_server_config.h"
#include "messaging/server_connection.h"

namespace VarnokGames::Orbisk {

class OrbiskServerConnection {
 public:
  explicit OrbiskServerConnection(const OrbiskServerConfigManager& config);

  // The request with the default 30-second time-out.
  varnok::engine::Future<BinaryMessaging::ServerConnection::Reply> Send(
      BinaryMessaging::BaseMessage& message);

  BinaryMessaging::ServerConnection& Connection();
  // Requests waiting for their reply; none before first use.
  size_t InFlightMessageCount() const { return connection ? connection->InFlightMessageCount() : 0; }
  const std::string& Url() const { return url; }

 private:
  std::string url;
  std::unique_ptr<BinaryMessaging::ServerConnection> connection;
};

}  // namespace VarnokGames::Orbisk
