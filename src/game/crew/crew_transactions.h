// The crew transactions: a hired member stored in its tower's crew (with the credits snapshot of
// the hire), and a member placed into or removed from a ship's slot. None of them merges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "savegame/crew_member_perk_types.h"
#include "serialization/record.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// One perk as the transaction carries it: the perk kind as its number.
class CrewPerkData : public varnok::serialization::Record {
 public:
  CrewPerkData() = default;
  CrewPerkData(varnok::crewmember::CrewMemberPerkTypes type, float value)
      : type(static_cast<int32_t>(type)), value(value) {}

  int32_t type = 0;
  float value = 0;

  VK_RECORD(CrewPerkData, type, value)
};

// Stores the member under its id (replacing one already there) and sets the stored credits to
// the balance after the hire and its time.
class AddCrewMemberTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AddCrewMember";

  std::optional<std::string> towerId;
  std::optional<std::string> crewMemberId;
  std::optional<std::string> name;
  std::optional<std::string> characterId;
  int32_t tier = 0;
  double purchaseCost = 0;
  std::vector<CrewPerkData> perks;
  double creditsBalance = 0;
  varnok::DateTime time;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(AddCrewMemberTransaction, GameDBTransaction, towerId, crewMemberId, name,
                    characterId, tier, purchaseCost, perks, creditsBalance, time)
};

// Puts the member into the slot, replacing whoever held it (who becomes unassigned).
class AssignCrewMemberTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AssignCrewMember";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t shipId = 0;
  int32_t slot = 0;
  std::optional<std::string> crewMemberId;

  AssignCrewMemberTransaction() = default;
  AssignCrewMemberTransaction(std::string towerId, int32_t floorId, int32_t shipId, int32_t slot,
                              std::string crewMemberId)
      : towerId(std::move(towerId)),
        floorId(floorId),
        shipId(shipId),
        slot(slot),
        crewMemberId(std::move(crewMemberId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(AssignCrewMemberTransaction, GameDBTransaction, towerId, floorId, shipId,
                    slot, crewMemberId)
};

// Empties the slot; the ship's slot map stays, possibly empty. An empty slot changes nothing.
class ResignCrewMemberTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ResignCrewMember";

  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t shipId = 0;
  int32_t slot = 0;

  ResignCrewMemberTransaction() = default;
  ResignCrewMemberTransaction(std::string towerId, int32_t floorId, int32_t shipId, int32_t slot)
      : towerId(std::move(towerId)), floorId(floorId), shipId(shipId), slot(slot) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ResignCrewMemberTransaction, GameDBTransaction, towerId, floorId, shipId, slot)
};

// The three crew transaction classes, for the database's registry.
std::vector<const GameDBType*> CrewTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
