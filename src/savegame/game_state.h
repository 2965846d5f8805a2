// What the game's rules see of the save game: the partitions to read, and the one way to change
// them, a transaction. The database context serves it in the game; tests and the offline tools
// serve it from memory.
#pragma once

#include <memory>

#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/game_db_type.h"

namespace Tamsel::SaveGame {

class IGameState {
 public:
  virtual ~IGameState() = default;

  // The partition of type T as it stands. Fetch it again after every transaction rather than
  // keep the reference.
  template <class T>
  const T& Get() {
    return static_cast<const T&>(Partition(varnok::gamedb::GameDBType::Of<T>()));
  }

  virtual const varnok::gamedb::GameDBPartition& Partition(const varnok::gamedb::GameDBType& type) = 0;
  // Applies (and logs) the transaction; its failure passes to the caller with nothing changed.
  virtual void ApplyTransaction(std::shared_ptr<varnok::gamedb::GameDBTransaction> transaction) = 0;
};

}  // namespace Tamsel::SaveGame
