/*
 * Gathers the save-game types into one list, the save game's own followed by those of six
 * features, and wraps that list as the schema.
 */
#include "game/save_schema/game_save_schema.h"

#include <memory>

#include "game/boosts/boost_transactions.h"
#include "game/crew/crew_transactions.h"
#include "game/items/item_transactions.h"
#include "game/minigame/mini_game_transactions.h"
#include "game/tower/transactions/tower_transactions.h"
#include "game/vip/vip_transactions.h"
#include "savegame/save_game_types.h"

namespace varnok::game {

std::vector<const gamedb::GameDBType*> GameDBTypes() {
  auto types = Tamsel::SaveGame::SaveGameTypes();
  namespace tx = Tamsel::SaveGame::Transactions;
  // This order is the registration order, so moving a feature shifts the types behind it; a new
  // feature's types join the catalogue by being listed here.
  for (const auto& feature :
       {tx::TowerTransactionTypes(), tx::BoostTransactionTypes(), tx::CrewTransactionTypes(),
        tx::VipTransactionTypes(), tx::MiniGameTransactionTypes(), tx::ItemTransactionTypes()}) {
    types.insert(types.end(), feature.begin(), feature.end());
  }
  return types;
}

Tamsel::SaveGame::SaveGameSchema GameSaveGameSchema() { return {GameDBTypes()}; }

}  // namespace varnok::game
