// The partition and transaction classes of the save game itself. The game's full registry adds
// the transactions that live beside its features.
#pragma once

#include <vector>

#include "gamedb/game_db_type.h"

namespace Tamsel::SaveGame {

// The three partitions, then the bookkeeping transactions.
std::vector<const varnok::gamedb::GameDBType*> SaveGameTypes();

}  // namespace Tamsel::SaveGame
