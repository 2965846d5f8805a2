// The wire interface of a transaction type as the server and older logs know it: the name it is
// registered under, the partitions it needs and its own fields in order. Renaming or reordering
// any of them breaks stored logs, so every feature's transactions are checked against a table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save_schema/game_save_schema.h"
#include "gamedb/game_db.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/transaction_context.h"

namespace varnok::game::testing {

struct TransactionInterface {
  const gamedb::GameDBType* type;
  std::string name;
  std::vector<std::string> needs;
  std::vector<std::string> fields;  // own fields, before the three every transaction ends with
};

// Checks one type against the game's whole catalogue; `canMerge` says whether repeats merge.
inline void ExpectWireInterface(const TransactionInterface& expected, bool canMerge = false) {
  SCOPED_TRACE(expected.name);
  static gamedb::GameDBHelper& helper = []() -> gamedb::GameDBHelper& {
    static gamedb::GameDBHelper catalogue;
    catalogue.RegisterAssembly(GameDBTypes());
    return catalogue;
  }();
  const gamedb::ClientTransactionContext context;
  EXPECT_EQ(helper.GetTransactionName(*expected.type), expected.name);
  EXPECT_EQ(helper.GetTransactionType(expected.name), expected.type);

  const auto record = expected.type->Record().Create();
  const auto& transaction = dynamic_cast<const gamedb::GameDBTransaction&>(*record);
  std::vector<std::string> needs;
  for (const gamedb::GameDBType* type : transaction.NeededPartitions(context))
    needs.push_back(helper.GetPartitionName(*type));
  EXPECT_EQ(needs, expected.needs);
  EXPECT_EQ(transaction.CanMerge(), canMerge);

  std::vector<std::string> fields;
  for (const auto& member : expected.type->Record().GetSerializableMembers())
    fields.emplace_back(member.name);
  auto wire = expected.fields;
  wire.insert(wire.end(), {"transactionName", "ts", "condition"});
  EXPECT_EQ(fields, wire);
}

}  // namespace varnok::game::testing
