/*
 * Replays transactions on a user's stored partitions and commits the outcome. Uploads and operator
 * transactions follow one path: lock the user, load the partitions into a ServerGameDB, apply,
 * then commit the encoded partitions together with records of what was applied. Those records,
 * keyed by condition hash, are how a later upload recognises work already done. An upload's
 * condition is checked against the server's versions, while an operator's transaction gets a
 * condition built from them. Downloads take the same lock but write nothing.
 */
#include "server/save_game_service.h"

#include <algorithm>
#include <exception>
#include <set>

#include "core/category_logger.h"
#include "engine/platform/crypto.h"
#include "gamedb/game_db_exception.h"
#include "serialization/serializer.h"
#include "server/server_game_db.h"
#include "server/server_transaction_context.h"
#include "util/base64.h"

namespace varnok::server {
namespace {

using gamedb::ComparisonResult;
using gamedb::GameDBTransaction;
using gamedb::GameDBType;

const VarnokGames::Logging::ILogger& log() {
  static const auto logger = VarnokGames::Logging::LogFactory::GetLogger("GameDB");
  return *logger;
}

// As the device makes them: 6 random bytes in Base64.
std::string newUpdateToken() { return EncodeBase64(engine::RandomBytes(6)); }

// Sorted, so that equal tokens give equal text whatever order Post() iterates in; ApplyUpload
// compares this text with the recorded one. Tokens y for B and x for A become "[A:x][B:y]", and a
// missing token reads as an empty one.
std::string postTokensText(const gamedb::TransactionCondition& condition) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, token] : condition.Post()) entries.emplace_back(name, token.value_or(""));
  std::sort(entries.begin(), entries.end());
  std::string text;
  for (const auto& [name, token] : entries) text += "[" + name + ":" + token + "]";
  return text;
}

std::string joinNames(const std::vector<const GameDBType*>& types) {
  std::string text;
  for (const GameDBType* type : types) {
    if (!text.empty()) text += ",";
    text += type->PartitionName().value_or(type->TypeName());
  }
  return text;
}

// How the item's pinned versions compare with the server's partitions, each on its own: the
// combined answer of the condition folds "ahead on one, equal on another" into Mismatch.
struct Classification {
  bool anyFuture = false;
  bool anyBehind = false;  // Outdated or Mismatch
  bool empty = true;
};

// Both flags can end up set, when the item is ahead on one partition and behind on another; the
// caller decides which counts. Ahead on one and equal on the other sets anyFuture alone.
Classification classify(const gamedb::TransactionCondition& condition, const ServerGameDB& db) {
  Classification result;
  for (const auto& [name, expected] : condition.Pre()) {
    result.empty = false;
    switch (expected.CompareTo(db.VersionOf(name))) {
      case ComparisonResult::Future:
        result.anyFuture = true;
        break;
      case ComparisonResult::Outdated:
      case ComparisonResult::Mismatch:
        result.anyBehind = true;
        break;
      default:
        break;
    }
  }
  return result;
}

// Reasons an item is malformed before anything is applied, or nothing.
std::optional<std::string> checkCondition(const gamedb::TransactionCondition& condition,
                                          const gamedb::GameDBHelper& registry) {
  // Equal sizes, together with every Pre name being found in Post below, mean that both sides name
  // the same partitions, so Post needs no loop of its own.
  if (condition.Pre().size() != condition.Post().size()) {
    return "Transaction condition names different partitions before and after";
  }
  for (const auto& [name, version] : condition.Pre()) {
    if (registry.GetPartitionType(name) == nullptr) return "Unknown Partition " + name;
    if (!condition.Post().contains(name)) {
      return "Transaction condition names different partitions before and after";
    }
  }
  return std::nullopt;
}

// Applies a prepared transaction as the device does: access tracking, then the post-condition.
void applyPrepared(const GameDBTransaction& transaction, const gamedb::ITransactionContext& ctx,
                   ServerGameDB& db, const std::string& name) {
  const std::vector<const GameDBType*> needed = transaction.NeededPartitions(ctx);
  db.StartAccessTracking();
  try {
    transaction.Apply(ctx, db);
  } catch (...) {
    // Tracking ends on the failure path too, and the exception travels on unchanged, because the
    // callers tell a refusal from a failure by its type.
    db.StopAccessTracking();
    throw;
  }
  const std::vector<const GameDBType*> accessed = db.StopAccessTracking();
  // Logged, not refused: refusing would make the server's state differ from the device's.
  for (const GameDBType* type : accessed) {
    if (std::find(needed.begin(), needed.end(), type) != needed.end()) continue;
    log().Error("Access to unexpected Partition in Transaction " + name + ":");
    log().Error("Accessed: [" + joinNames(accessed) + "]");
    log().Error("Expected: [" + joinNames(needed) + "]");
    break;
  }
  // Runs after tracking has stopped, so partitions touched here do not count as accessed by the
  // transaction. If Apply throws, this is not reached and the versions are not moved on.
  transaction.condition.ApplyPostCondition(db);
}

}  // namespace

SaveGameService::SaveGameService(ServerStore& store, const gamedb::GameDBHelper& registry,
                                 UserLocks& locks, const engine::IClock& clock,
                                 bool liveEnvironment)
    : store(store),
      registry(registry),
      locks(locks),
      clock(clock),
      liveEnvironment(liveEnvironment) {}

std::variant<UploadReply, ServiceError> SaveGameService::ApplyUpload(
    const std::string& userId, std::span<const std::vector<uint8_t>> items) {
  if (items.empty() || items.size() > MaxUploadItems) {
    return ServiceError{400, "An upload holds 1 to " + std::to_string(MaxUploadItems) +
                                 " transactions, not " + std::to_string(items.size())};
  }
  for (const auto& item : items) {
    if (item.size() > MaxUploadItemBytes) {
      return ServiceError{400, "Transaction of " + std::to_string(item.size()) + " bytes exceeds " +
                                   std::to_string(MaxUploadItemBytes)};
    }
  }

  // Held until the return, so that loading, replaying and committing are one step for this user.
  // Otherwise two uploads could start from the same state and the later commit would overwrite the
  // earlier one. The size checks above need no stored state and stay outside the lock.
  const UserLocks::Held held = locks.Lock(userId);
  ServerGameDB db(registry, store.LoadPartitions(userId));
  const ServerTransactionContext ctx(liveEnvironment);
  std::vector<AppliedTransaction> applied;
  UploadReply reply;
  std::optional<ServiceError> error;
  bool changed = false;

  for (const std::vector<uint8_t>& item : items) {
    std::unique_ptr<GameDBTransaction> transaction;
    std::string name;
    try {
      // The bytes are decoded twice: first as an EmptyTransaction, just to learn the name, then
      // with the record of the concrete type registered under that name.
      const auto base = serialization::Serializer::Deserialize<gamedb::EmptyTransaction>(item);
      name = base.transactionName.value_or("");
      const GameDBType* type = registry.GetTransactionType(name);
      if (type == nullptr) {
        // The name comes from the upload, so it is cut to keep the error text short.
        error = ServiceError{400, "Unknown Transaction " + name.substr(0, 64)};
        break;
      }
      transaction = serialization::Serializer::Deserialize<GameDBTransaction>(type->Record(), item);
    } catch (const std::exception& decodeError) {
      error = ServiceError{400, std::string("Cannot read Transaction: ") + decodeError.what()};
      break;
    }
    if (auto malformed = checkCondition(transaction->condition, registry)) {
      error = ServiceError{400, *malformed};
      break;
    }
    const std::string hash = transaction->condition.Hash();
    const std::string post = postTokensText(transaction->condition);
    const Classification classification = classify(transaction->condition, db);

    // The search for an earlier application has to come before the version checks: applying an
    // item moves the server's versions on, so a repeated item would otherwise look like one from a
    // device that is behind.
    if (!classification.empty) {
      std::optional<std::string> known;
      // Items applied earlier in this upload reach the store only with the commit at the end, so
      // the batch itself is searched first.
      const auto inBatch =
          std::find_if(applied.begin(), applied.end(),
                       [&](const AppliedTransaction& a) { return a.hash == hash; });
      if (inBatch != applied.end()) {
        known = inBatch->postTokens;
      } else {
        known = store.FindApplied(userId, hash);
      }
      if (known) {
        // Same condition and same new tokens: confirmed without being applied again. If items 1 to
        // 3 were committed but the reply was lost, and the device now sends 1 to 4, the first
        // three only advance lastApplied and the fourth is applied.
        if (*known == post) {  // a re-upload after a lost reply
          reply.lastApplied = hash;
          continue;
        }
        reply.shouldSyncDB = true;  // a sibling on the same pinned state: diverged
        break;
      }
      // Tested before anyBehind, so an item ahead on one partition and behind on another is a
      // conflict and not a request to sync.
      if (classification.anyFuture) {
        error =
            ServiceError{409, "Transaction " + name + " expects a newer state than the server's"};
        break;
      }
      // Not an error: the items before this one are still committed, and the reply carries
      // lastApplied along with the request to sync.
      if (classification.anyBehind) {
        reply.shouldSyncDB = true;
        break;
      }
    }

    // All partitions match, or the condition is empty: such a transaction cannot be checked and
    // shares its hash with every other one, so it is applied without being recorded.
    const ServerGameDB::Snapshot snapshot = db.TakeSnapshot();
    try {
      applyPrepared(*transaction, ctx, db, name);
    } catch (const gamedb::InvalidStateException& refused) {
      // The transaction may have thrown halfway through its changes. The snapshot still contains
      // the results of the items before it, which the commit below writes.
      db.Restore(snapshot);
      log().Warn("Transaction " + name + " refused on the server: " + refused.what());
      // The device already moved its versions on for this entry: nothing after it can match.
      reply.shouldSyncDB = true;
      break;
    } catch (const std::exception& failure) {
      db.Restore(snapshot);
      log().Error("Transaction " + name + " failed on the server: " + failure.what());
      error = ServiceError{500, "Transaction " + name + " failed"};
      break;
    }
    reply.lastApplied = hash;
    // Kept apart from `applied`, because a transaction with an empty condition changes the
    // partitions but leaves no record. An upload of nothing but repeats leaves this false and
    // commits nothing.
    changed = true;
    if (!classification.empty) {
      applied.push_back({hash, post, name, item, clock.UtcTicks()});
    }
  }

  // Comes before the error return so that the items ahead of a failing one are kept. The error
  // does not carry lastApplied, but when those items are uploaded again they are found by their
  // hashes.
  if (changed) store.CommitUpload(userId, db.Encode(), applied);
  if (error) return *error;
  return reply;
}

std::variant<PartitionBytes, ServiceError> SaveGameService::GetPartitions(
    const std::string& userId, std::span<const std::string> names) {
  if (names.size() > MaxDownloadPartitions) {
    return ServiceError{
        400, "At most " + std::to_string(MaxDownloadPartitions) + " partitions can be requested"};
  }
  std::set<std::string, std::less<>> seen;
  for (const std::string& name : names) {
    if (registry.GetPartitionType(name) == nullptr) {
      return ServiceError{400, "Unknown Partition " + name.substr(0, 64)};
    }
    if (!seen.insert(name).second)
      return ServiceError{400, "Partition " + name + " requested twice"};
  }
  const UserLocks::Held held = locks.Lock(userId);
  StoredPartitions stored = store.LoadPartitions(userId);
  PartitionBytes result;
  for (const std::string& name : names) {
    if (auto found = stored.find(name); found != stored.end()) {
      // Moving the bytes out is fine because `stored` is a local copy and the loop above refused
      // repeated names; a second request for the same name would find them gone.
      result.emplace(name, std::move(found->second.bytes));
      continue;
    }
    // The fresh partition is only serialized for the reply and not stored. The type cannot be null
    // here, since every name was looked up above.
    const auto fresh = registry.GetPartitionType(name)->Record().Create();
    result.emplace(name, serialization::Serializer::Serialize(*fresh));
  }
  return result;
}

std::variant<std::string, ServiceError> SaveGameService::ApplyServerTransaction(
    const std::string& userId, GameDBTransaction& transaction) {
  if (!store.FindUser(userId)) return ServiceError{404, "Unknown user"};
  const std::string name = registry.GetTransactionName(transaction);

  const UserLocks::Held held = locks.Lock(userId);
  ServerGameDB db(registry, store.LoadPartitions(userId));
  const ServerTransactionContext ctx(liveEnvironment);
  transaction.transactionName = name;
  transaction.ts = DateTime{clock.UtcTicks()};
  // Drops whatever condition the caller's object carried. The new one expects exactly the current
  // versions, so no classification is needed before applying.
  transaction.condition = gamedb::TransactionCondition();
  for (const GameDBType* type : transaction.NeededPartitions(ctx)) {
    // Cloned, so that the condition keeps the version from before the transaction when the
    // partition's own version moves on.
    transaction.condition.AddCondition(*type->PartitionName(), db.GetPartition(*type).v.Clone(),
                                       newUpdateToken());
  }
  try {
    applyPrepared(transaction, ctx, db, name);
  } catch (const gamedb::InvalidStateException& refused) {
    // No snapshot is needed as in ApplyUpload: `db` is local and holds this one transaction, so
    // returning without a commit discards its changes.
    return ServiceError{409, "Transaction " + name + " refused: " + refused.what()};
  } catch (const std::exception& failure) {
    log().Error("Transaction " + name + " failed on the server: " + failure.what());
    return ServiceError{500, "Transaction " + name + " failed"};
  }
  const std::string hash = transaction.condition.Hash();
  std::vector<AppliedTransaction> record;
  // Same rule as for uploads: an empty condition shares its hash with every other empty one, so it
  // is committed without a record.
  if (!transaction.condition.Pre().empty()) {
    record.push_back({hash, postTokensText(transaction.condition), name,
                      serialization::Serializer::Serialize(transaction), clock.UtcTicks()});
  }
  store.CommitUpload(userId, db.Encode(), record);
  return hash;
}

}  // namespace varnok::server
