// The game's whole save-game catalogue: the save game's partitions and bookkeeping transactions
// together with the transactions beside the features.
#pragma once

#include <vector>

#include "gamedb/game_db_type.h"
#include "savegame/save_game.h"

namespace varnok::game {

// Every partition and transaction class, in registration order: the save game's own first.
std::vector<const gamedb::GameDBType*> GameDBTypes();

Tamsel::SaveGame::SaveGameSchema GameSaveGameSchema();

}  // namespace varnok::game
