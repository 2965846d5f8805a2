// Record classes shared by the tests: a message-like and a transaction-like hierarchy, and a
// small save-game tree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serialization/serializer.h"

namespace varnok::serialization::testing {

struct SingleInt : Record {
  int32_t a = 0;
  VK_RECORD(SingleInt, a)
};

enum class BoostKind : int32_t { Income = 0, Speed = 1, Offline = 2 };

// A class hierarchy the way messages use one: fields of the concrete class come first.
class BaseMessage : public Record {
 public:
  std::optional<std::string> type;
  std::optional<std::string> subType;
  uint64_t msgId = 0;
  VK_RECORD(BaseMessage, type, subType, msgId)
};

class PingMessage : public BaseMessage {
  VK_RECORD_DERIVED(PingMessage, BaseMessage)
};

class AuthenticatedMessage : public BaseMessage {
 public:
  std::optional<std::string> authToken;
  VK_RECORD_DERIVED(AuthenticatedMessage, BaseMessage, authToken)
};

class UpgradeMessage : public AuthenticatedMessage {
 public:
  int32_t level = 7;
  bool claimed = false;
  VK_RECORD_DERIVED(UpgradeMessage, AuthenticatedMessage, level, VK_AS(claimed, "isClaimed"))
};

// A hierarchy the way transactions use one: an abstract base, read through a registry by name.
class TransactionBase : public Record {
 public:
  virtual int32_t Apply() const = 0;
  std::optional<std::string> transactionName;
  DateTime ts;
  VK_RECORD(TransactionBase, transactionName, ts)
};

class UpgradeTransaction : public TransactionBase {
 public:
  int32_t Apply() const override { return newLevel; }
  int32_t newLevel = 0;
  VK_RECORD_DERIVED(UpgradeTransaction, TransactionBase, newLevel)
};

struct Version : Record {
  uint64_t version = 0;
  std::optional<std::string> token;
  VK_RECORD(Version, version, token)
};

struct Partition : Record {
  Version v;
  VK_RECORD(Partition, v)
};

struct Floor : Record {
  int32_t floorId = 0;
  int32_t level = 0;
  bool isClaimed = false;
  std::vector<int32_t> boughtShips;
  OrderedMap<int32_t, OrderedMap<int32_t, std::optional<std::string>>> assignedCrewLookup;
  VK_RECORD(Floor, floorId, level, isClaimed, boughtShips, assignedCrewLookup)
};

struct BoostEntry : Record {
  BoostKind type{};
  DateTime start;
  DateTime end;
  VK_RECORD(BoostEntry, type, start, end)
};

struct Tower : Record {
  std::optional<std::string> towerId;
  OrderedMap<BoostKind, BoostEntry> boosts;
  OrderedMap<int32_t, Floor> floorLookup;
  OrderedSet<std::string> seen;
  Array<float> progress;
  double credits = 0;
  TimeSpan idle;
  VK_RECORD(Tower, towerId, boosts, floorLookup, seen, progress, credits, idle)
};

struct Towers : Partition {
  OrderedMap<std::string, Tower> towerLookup;
  VK_RECORD_DERIVED(Towers, Partition, towerLookup)
};

// A Towers partition of `towerCount` towers with `floorCount` floors each, every value derived
// from `seed` so that two seeds give different bytes.
Towers MakeTowers(int towerCount, int floorCount, int seed);

}  // namespace varnok::serialization::testing
