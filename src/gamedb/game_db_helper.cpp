/*
 * Keeps two tables, one for partitions and one for transactions, that map a class to its
 * registered name and back. Both go through the same private helpers, with a Kind telling them
 * which base class to require and which declared name to read. The public methods take the mutex
 * and then call those helpers, which do no locking themselves and so must run with it held. The
 * mutex is not recursive, so a method holding it must not call another that takes it.
 */
#include "gamedb/game_db_helper.h"

#include <stdexcept>

#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"

namespace varnok::gamedb {

// Holds the address of StaticRecordType, not its result, so the base's record type is asked for
// only when a check runs.
const GameDBHelper::Kind GameDBHelper::partitionKind{
    &GameDBPartition::StaticRecordType, "GameDBPartition", "PartitionName",
    &GameDBType::PartitionName};
const GameDBHelper::Kind GameDBHelper::transactionKind{
    &GameDBTransaction::StaticRecordType, "GameDBTransaction", "TransactionName",
    &GameDBType::TransactionName};

// All checks come before the first insertion, so a refused type leaves the table unchanged. The
// table keeps the address of `type`, which must therefore outlive it; GameDBType::Of returns a
// static object that does.
void GameDBHelper::registerIn(Table& table, const GameDBType& type, const Kind& kind) {
  if (!type.Record().DerivesFrom(kind.base())) {
    throw std::runtime_error(type.TypeName() + " does not derive from " +
                             std::string(kind.baseName) + ".");
  }
  const std::optional<std::string>& name = (type.*kind.declaredName)();
  if (!name) {
    throw std::runtime_error(type.TypeName() + " does not has a " + std::string(kind.attribute) +
                             " Attribute.");
  }
  const auto existing = table.typeByName.find(*name);
  if (existing == table.typeByName.end()) {
    table.typeByName.emplace(*name, &type);
    table.nameByType.emplace(&type.Record(), *name);
    table.names.push_back(*name);
    return;
  }
  // The same class again adds nothing, so `names` holds no repeats. A class that inherits its
  // name, say "Towers" from its base, has another record type and is refused once the base is
  // registered.
  if (&existing->second->Record() == &type.Record()) return;
  throw std::runtime_error("Duplicate Assignment of " + std::string(kind.attribute) + " " + *name);
}

std::string GameDBHelper::nameOf(Table& table, const GameDBType& type, const Kind& kind) {
  const auto found = table.nameByType.find(&type.Record());
  if (found != table.nameByType.end()) return found->second;
  registerIn(table, type, kind);
  // This lookup cannot miss: registerIn either threw, added the type to both maps, or found it
  // already there.
  return table.nameByType.at(&type.Record());
}

// Takes no lock of its own, because the Register methods lock for each type. A refused type ends
// the loop with its exception, and the types before it stay registered.
void GameDBHelper::RegisterAssembly(std::span<const GameDBType* const> types) {
  for (const GameDBType* type : types) {
    if (type->Record().DerivesFrom(partitionKind.base())) RegisterPartition(*type);
    if (type->Record().DerivesFrom(transactionKind.base())) RegisterTransaction(*type);
  }
}

void GameDBHelper::RegisterPartition(const GameDBType& type) {
  const std::lock_guard lock(mutex);
  registerIn(partitions, type, partitionKind);
}

void GameDBHelper::RegisterTransaction(const GameDBType& type) {
  const std::lock_guard lock(mutex);
  registerIn(transactions, type, transactionKind);
}

std::string GameDBHelper::GetPartitionName(const GameDBType& type) {
  const std::lock_guard lock(mutex);
  return nameOf(partitions, type, partitionKind);
}

std::string GameDBHelper::GetTransactionName(const GameDBType& type) {
  const std::lock_guard lock(mutex);
  return nameOf(transactions, type, transactionKind);
}

// Looks up by the record type the object reports. With no GameDBType at hand there is no declared
// name to register, so an unknown class is an error here.
std::string GameDBHelper::GetTransactionName(const GameDBTransaction& transaction) const {
  const std::lock_guard lock(mutex);
  const auto found = transactions.nameByType.find(&transaction.GetRecordType());
  if (found == transactions.nameByType.end()) {
    throw GameDBException(transaction.GetRecordType().FullName() +
                          " is not a registered transaction.");
  }
  return found->second;
}

const GameDBType* GameDBHelper::find(const Table& table, std::string_view name) {
  const auto found = table.typeByName.find(std::string(name));
  return found == table.typeByName.end() ? nullptr : found->second;
}

const GameDBType* GameDBHelper::GetPartitionType(std::string_view name) const {
  const std::lock_guard lock(mutex);
  return find(partitions, name);
}

const GameDBType* GameDBHelper::GetTransactionType(std::string_view name) const {
  const std::lock_guard lock(mutex);
  return find(transactions, name);
}

std::vector<std::string> GameDBHelper::GetPartitionNames() const {
  // The copy is made before the lock is released, so a caller can walk the names while other
  // threads register.
  const std::lock_guard lock(mutex);
  return partitions.names;
}

std::vector<std::string> GameDBHelper::GetTransactionNames() const {
  const std::lock_guard lock(mutex);
  return transactions.names;
}

}  // namespace varnok::gamedb
