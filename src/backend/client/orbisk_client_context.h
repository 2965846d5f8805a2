// What every client service shares: the one connection, the frame tick and the pause state of
// the application, and the token of the current login. The game's lifecycle, which outlives every
// scene, raises the two events; services subscribe, so that none needs a scene object of its own.
#pragma once

#include <functional>
#include <string>

#include "backend/client/orbisk_server_connection.h"
#include "engine/core/signal.h"

namespace VarnokGames::Orbisk {

class OrbiskClientContext {
 public:
  explicit OrbiskClientContext(OrbiskServerConnection& connection) : connection(connection) {}
  OrbiskClientContext(const OrbiskClientContext&) = delete;
  OrbiskClientContext& operator=(const OrbiskClientContext&) = delete;

  OrbiskServerConnection& Connection() { return connection; }

  // The authentication token of the device account's current login; empty until logged in.
  std::string AuthenticationToken() const { return tokenSource ? tokenSource() : std::string(); }
  void SetTokenSource(std::function<std::string()> source) { tokenSource = std::move(source); }

  // Once per frame.
  varnok::engine::Signal<> OnUpdate;
  // True when the application goes to the background or quits, false when it comes back.
  varnok::engine::Signal<bool> OnPauseStateChanged;

 private:
  OrbiskServerConnection& connection;
  std::function<std::string()> tokenSource;
};

}  // namespace VarnokGames::Orbisk
