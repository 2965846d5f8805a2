// The view of the database that transactions and conditions get.
#pragma once

#include <string_view>
#include <type_traits>

#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_type.h"

namespace varnok::gamedb {

class IGameDB {
 public:
  virtual ~IGameDB() = default;

  // The partition of type T, loaded or created on first use. The reference is valid until the
  // next snapshot revert; fetch partitions again rather than keep them across transactions.
  template <class T>
  T& Get() {
    static_assert(std::is_base_of_v<GameDBPartition, T>, "Get<T>() needs a partition class");
    return static_cast<T&>(GetPartition(GameDBType::Of<T>()));
  }

  // The partition of the given partition type, loaded or created on first use.
  virtual GameDBPartition& GetPartition(const GameDBType& type) = 0;
  // The partition registered under `name`; an unregistered name is an error (GameDBException).
  virtual GameDBPartition& GetPartitionByName(std::string_view name) = 0;
};

}  // namespace varnok::gamedb
