// The game's registry of partition and transaction classes, as the game fills it.
#pragma once

#include "gamedb/game_db_helper.h"

namespace varnok::tools {

const gamedb::GameDBHelper& GameRegistry();

}  // namespace varnok::tools
