// A partition or transaction class as the database sees it at run time: its record type and the
// name it declares. Classes declare their registered name once, as a static member:
//
//   class Towers : public GameDBPartition {
//    public:
//     static constexpr std::string_view PartitionName = "Towers";
//     ...
//     VK_RECORD_DERIVED(Towers, GameDBPartition, ...)
//   };
//
//   class UpgradeFloorTransaction : public GameDBTransaction {
//    public:
//     static constexpr std::string_view TransactionName = "UpgradeFloor";
//     ...
//   };
//
// A derived class inherits its base's name unless it declares its own.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serialization/record_type.h"

namespace varnok::gamedb {

template <class T>
concept DeclaresPartitionName = requires {
  { T::PartitionName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept DeclaresTransactionName = requires {
  { T::TransactionName } -> std::convertible_to<std::string_view>;
};

class GameDBType {
 public:
  // The one descriptor of the record class T; its address identifies the class.
  template <class T>
  static const GameDBType& Of();

  const serialization::RecordType& Record() const { return *record; }
  // The class's name with its namespaces, as error messages show it.
  const std::string& TypeName() const { return record->FullName(); }
  const std::optional<std::string>& PartitionName() const { return partitionName; }
  const std::optional<std::string>& TransactionName() const { return transactionName; }

 private:
  GameDBType(const serialization::RecordType& record, std::optional<std::string> partitionName,
             std::optional<std::string> transactionName)
      : record(&record),
        partitionName(std::move(partitionName)),
        transactionName(std::move(transactionName)) {}

  const serialization::RecordType* record;
  std::optional<std::string> partitionName;
  std::optional<std::string> transactionName;
};

// The partition types of a transaction's NeededPartitions, in the order given.
template <class... Partitions>
std::vector<const GameDBType*> PartitionTypes() {
  return {&GameDBType::Of<Partitions>()...};
}

template <class T>
const GameDBType& GameDBType::Of() {
  static_assert(serialization::DeclaredRecord<T>,
                "A database type must be a record class with its own declaration");
  static const GameDBType type = [] {
    std::optional<std::string> partition;
    std::optional<std::string> transaction;
    if constexpr (DeclaresPartitionName<T>) partition = std::string(T::PartitionName);
    if constexpr (DeclaresTransactionName<T>) transaction = std::string(T::TransactionName);
    return GameDBType(T::StaticRecordType(), std::move(partition), std::move(transaction));
  }();
  return type;
}

}  // namespace varnok::gamedb
