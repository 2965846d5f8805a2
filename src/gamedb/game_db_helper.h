// The registry of partition and transaction classes: type to registered name and back.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gamedb/game_db_type.h"

namespace varnok::gamedb {

class GameDBTransaction;

// Filled once at initialization and then read, also from the log's worker thread, hence the lock.
// Registration failures raise std::runtime_error with fixed messages.
class GameDBHelper {
 public:
  // Registers every partition class of `types` as a partition and every transaction class as a
  // transaction; a type that is neither is passed over.
  void RegisterAssembly(std::span<const GameDBType* const> types);
  // Refuses a type that does not derive from the base or declares no name, and a name already
  // taken by another type; registering the same type again is harmless.
  void RegisterPartition(const GameDBType& type);
  void RegisterTransaction(const GameDBType& type);

  // The registered name; an unregistered type is registered first, with the same checks.
  std::string GetPartitionName(const GameDBType& type);
  std::string GetTransactionName(const GameDBType& type);
  // The registered name of the transaction's class; a class not registered is a GameDBException.
  std::string GetTransactionName(const GameDBTransaction& transaction) const;

  // The type registered under `name`, or null.
  const GameDBType* GetPartitionType(std::string_view name) const;
  const GameDBType* GetTransactionType(std::string_view name) const;

  // In registration order.
  std::vector<std::string> GetPartitionNames() const;
  std::vector<std::string> GetTransactionNames() const;

 private:
  // One direction pair of maps with the names in registration order.
  struct Table {
    std::unordered_map<const serialization::RecordType*, std::string> nameByType;
    std::unordered_map<std::string, const GameDBType*> typeByName;
    std::vector<std::string> names;
  };

  // What partitions and transactions differ in: their base class and the name they declare.
  struct Kind {
    const serialization::RecordType& (*base)();
    std::string_view baseName;
    std::string_view attribute;
    const std::optional<std::string>& (GameDBType::*declaredName)() const;
  };
  static const Kind partitionKind;
  static const Kind transactionKind;

  static void registerIn(Table& table, const GameDBType& type, const Kind& kind);
  static std::string nameOf(Table& table, const GameDBType& type, const Kind& kind);
  static const GameDBType* find(const Table& table, std::string_view name);

  mutable std::mutex mutex;
  Table partitions;
  Table transactions;
};

}  // namespace varnok::gamedb
