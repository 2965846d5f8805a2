/*
 * Creates the connection on the first call to Connection, which Send also goes through; later
 * calls return the same object.
 */
#include "backend/client/orbisk_server_connection.h"

#include "backend/message_catalog.h"

namespace VarnokGames::Orbisk {

// The address is copied here, so later changes to the configuration have no effect.
OrbiskServerConnection::OrbiskServerConnection(const OrbiskServerConfigManager& config)
    : url(config.LiveEnvironmentURL()) {}

BinaryMessaging::ServerConnection& OrbiskServerConnection::Connection() {
  if (!connection) {
    connection = std::make_unique<BinaryMessaging::ServerConnection>(url, std::nullopt,
                                                                     /*sendAsJson=*/false);
    // Registered before the connection is handed out, so no caller sends without the catalog.
    connection->RegisterMessages(Messages::CatalogModule());
  }
  return *connection;
}

varnok::engine::Future<BinaryMessaging::ServerConnection::Reply> OrbiskServerConnection::Send(
    BinaryMessaging::BaseMessage& message) {
  return Connection().SendMessageAsync(message);
}

}  // namespace VarnokGames::Orbisk
