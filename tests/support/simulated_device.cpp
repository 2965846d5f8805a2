/*
 * Plays the device's part on a database in memory: Apply names a transaction, attaches its
 * conditions, runs it and returns its bytes. The database lives on between calls, so each
 * transaction is conditioned on the versions that the earlier ones left, and the order of calls
 * matters.
 */
#include "support/simulated_device.h"

#include "engine/platform/crypto.h"
#include "game/save_schema/game_save_schema.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/bookkeeping_transactions.h"
#include "serialization/serializer.h"
#include "util/base64.h"

namespace varnok::testing {
namespace {

// Returns the registry it fills, so the types are registered before db is constructed from it in
// the initializer list.
gamedb::GameDBHelper& filled(gamedb::GameDBHelper& registry) {
  registry.RegisterAssembly(game::GameDBTypes());
  return registry;
}

}  // namespace

SimulatedDevice::SimulatedDevice() : db(filled(registry), {}) {}

std::vector<uint8_t> SimulatedDevice::Apply(gamedb::GameDBTransaction& transaction) {
  const gamedb::ClientTransactionContext ctx;
  transaction.transactionName = registry.GetTransactionName(transaction);
  transaction.condition = gamedb::TransactionCondition();
  for (const gamedb::GameDBType* type : transaction.NeededPartitions(ctx)) {
    // The version is cloned before the transaction runs. Six random bytes encode to a token of
    // eight characters.
    transaction.condition.AddCondition(*type->PartitionName(), db.GetPartition(*type).v.Clone(),
                                       EncodeBase64(engine::RandomBytes(6)));
  }
  transaction.Apply(ctx, db);
  transaction.condition.ApplyPostCondition(db);
  return serialization::Serializer::Serialize(transaction);
}

std::vector<std::vector<uint8_t>> SimulatedDevice::FirstStart(const std::string& vkid) {
  Tamsel::SaveGame::Transactions::InitGameTransaction init;
  init.SetFirstStart(DateTime::FromUnixSeconds(1'700'000'000));
  init.SetInstallVersion("0.1.0");
  init.SetABGroup("A");
  init.SetPlatform("Linux");
  Tamsel::SaveGame::Transactions::VarnokIdTransaction id(vkid);
  auto first = Apply(init);
  return {first, Apply(id)};
}

}  // namespace varnok::testing
