// Uploading transactions and downloading partitions. Transactions and partitions travel as the
// bytes of one root record each, so that the messages need not know their classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/authenticated_message.h"
#include "serialization/array.h"
#include "serialization/ordered_map.h"

namespace VarnokGames::Orbisk::Messages {

using ByteArray = varnok::serialization::Array<uint8_t>;

class GameDBApplyTransactionsMessage : public AuthenticatedMessage {
 public:
  // In the order they were applied on the device.
  std::vector<ByteArray> serializedTransactions;

  VK_RECORD_DERIVED(GameDBApplyTransactionsMessage, AuthenticatedMessage, serializedTransactions)
  VK_BINARY_MESSAGE(GameDBApplyTransactionsMessage, "GameDB", "ApplyTransactions")
};

class GameDBApplyTransactionsResponse : public BinaryMessaging::BaseMessage {
 public:
  // The identifier (condition hash) of the last transaction the server applied.
  std::optional<std::string> lastApplied;
  // The server holds a state the device should take over.
  bool shouldSyncDB = false;

  VK_RECORD_DERIVED(GameDBApplyTransactionsResponse, BinaryMessaging::BaseMessage, lastApplied,
                    shouldSyncDB)
  VK_BINARY_MESSAGE(GameDBApplyTransactionsResponse, "GameDB", "ApplyTransactionsResponse")
};

class GameDBGetMessage : public AuthenticatedMessage {
 public:
  std::optional<std::string> userId;
  // The names of the partitions wanted.
  std::vector<std::string> partitions;

  void AddPartition(std::string name) { partitions.push_back(std::move(name)); }

  VK_RECORD_DERIVED(GameDBGetMessage, AuthenticatedMessage, userId, partitions)
  VK_BINARY_MESSAGE(GameDBGetMessage, "GameDB", "Get")
};

class GameDBGetResponse : public BinaryMessaging::BaseMessage {
 public:
  // Partition name to the partition's bytes.
  varnok::serialization::OrderedMap<std::string, ByteArray> partitions;

  VK_RECORD_DERIVED(GameDBGetResponse, BinaryMessaging::BaseMessage, partitions)
  VK_BINARY_MESSAGE(GameDBGetResponse, "GameDB", "GetResponse")
};

}  // namespace VarnokGames::Orbisk::Messages
