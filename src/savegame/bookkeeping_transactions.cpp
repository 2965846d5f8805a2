#include "savegame/bookkeeping_transactions.h"

#include "savegame/inventory.h"
#include "savegame/statistics.h"

namespace Tamsel::SaveGame::Transactions {

using DB::Inventory;
using DB::Statistics;
using varnok::gamedb::PartitionTypes;

std::vector<const GameDBType*> InitGameTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void InitGameTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& meta = db.Get<Statistics>().meta;
  meta.firstStart = firstStart;
  meta.installVersion = installVersion;
  meta.abGroup = abGroup;
  meta.platform = platform;
}

std::vector<const GameDBType*> VarnokIdTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void VarnokIdTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Statistics>().meta.vkid = varnokId;
}

std::vector<const GameDBType*> SessionStartTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics>();
}

void SessionStartTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& sessions = db.Get<Statistics>().sessions;
  sessions.IncCount();
  sessions.SetSessionStart(time);
}

std::vector<const GameDBType*> SessionEndTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Statistics>();
}

void SessionEndTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Inventory>().currencies.SetCredits(creditsBalance, time);
  db.Get<Statistics>().sessions.AddPlayTime(
      static_cast<int32_t>(playTime.ticks / varnok::TicksPerSecond));
}

std::vector<const GameDBType*> SaveGameTypes() {
  return {&GameDBType::Of<Statistics>(),
          &GameDBType::Of<Inventory>(),
          &GameDBType::Of<InitGameTransaction>(),
          &GameDBType::Of<VarnokIdTransaction>(),
          &GameDBType::Of<SessionStartTransaction>(),
          &GameDBType::Of<SessionEndTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
