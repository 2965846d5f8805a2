/*
 * Builds the list of types that the save game itself contributes to the registry, joining its own
 * partitions with the bookkeeping transactions.
 */
#include "savegame/save_game_types.h"

#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace Tamsel::SaveGame {

std::vector<const varnok::gamedb::GameDBType*> SaveGameTypes() {
  using varnok::gamedb::GameDBType;
  // The list holds addresses only and does not own the types.
  std::vector<const GameDBType*> types{&GameDBType::Of<DB::Towers>(),
                                       &GameDBType::Of<DB::Inventory>(),
                                       &GameDBType::Of<DB::Statistics>()};
  const auto transactions = Transactions::BookkeepingTransactionTypes();
  types.insert(types.end(), transactions.begin(), transactions.end());
  return types;
}

}  // namespace Tamsel::SaveGame
