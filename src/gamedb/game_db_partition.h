// The base of every partition: a record tree with a version. Each partition class has a
// constructor without arguments that gives a valid empty partition, declares its registered name
// as `static constexpr std::string_view PartitionName` (see gamedb/game_db_type.h) and lists its
// own fields with VK_RECORD_DERIVED(Type, GameDBPartition, ...), which puts them before `v`.
#pragma once

#include "gamedb/game_db_version.h"
#include "serialization/record.h"

namespace varnok::gamedb {

class GameDBPartition : public serialization::Record {
 public:
  // Version 0 with a null token until the first transaction.
  GameDBVersion v;

  VK_RECORD(GameDBPartition, v)
};

}  // namespace varnok::gamedb
