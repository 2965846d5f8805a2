// A device's save game in memory, for driving the server: it prepares each transaction as the
// device's database context does (the current versions pinned with new update tokens, applied,
// the versions moved on) and keeps the bytes that the device would upload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "server/server_game_db.h"

namespace varnok::testing {

class SimulatedDevice {
 public:
  SimulatedDevice();

  // Prepares, applies and serializes the transaction; returns its bytes.
  std::vector<uint8_t> Apply(gamedb::GameDBTransaction& transaction);

  // The first start and the device identifier, as a fresh install makes them.
  std::vector<std::vector<uint8_t>> FirstStart(const std::string& vkid);

  gamedb::GameDBVersion Version(const std::string& partition) const {
    return db.VersionOf(partition);
  }
  gamedb::IGameDB& Database() { return db; }
  const gamedb::GameDBHelper& Registry() const { return registry; }

 private:
  gamedb::GameDBHelper registry;
  server::ServerGameDB db;
};

}  // namespace varnok::testing
