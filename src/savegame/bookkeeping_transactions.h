// The transactions the boot sequence and the sessions apply. None of them merges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// The first start of an installation: installation data into the statistics.
class InitGameTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "InitGame";

  varnok::DateTime firstStart;
  std::optional<std::string> installVersion;
  std::optional<std::string> abGroup;
  std::optional<std::string> platform;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(InitGameTransaction, GameDBTransaction, firstStart, installVersion, abGroup,
                    platform)
};

class VarnokIdTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "VarnokId";

  std::optional<std::string> varnokId;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(VarnokIdTransaction, GameDBTransaction, varnokId)
};

class SessionStartTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "SessionStart";

  varnok::DateTime time;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SessionStartTransaction, GameDBTransaction, time)
};

// The session's end: the balance at that time and the play time, counted in whole seconds.
class SessionEndTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "SessionEnd";

  double creditsBalance = 0;
  varnok::DateTime time;
  varnok::TimeSpan playTime;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(SessionEndTransaction, GameDBTransaction, creditsBalance, time, playTime)
};

// Every partition and transaction class of the save game, for the database's registry.
std::vector<const GameDBType*> SaveGameTypes();

}  // namespace Tamsel::SaveGame::Transactions
