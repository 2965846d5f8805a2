// The reference server's storage: one SQLite file in WAL mode holding the users, their login
// tokens, their partitions, the transactions applied for them and the telemetry received. Every
// change an operation makes is one commit, finished before the call returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace varnok::server {

// A store that cannot be opened or written; the message names the file and SQLite's reason.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UserRecord {
  std::string userId;
  std::string passwordVerifier;
  std::string vkid;
  std::string platform;
  std::string abGroup;
  std::string installVersion;
  std::string environment;
  int64_t createdTicks = 0;
};

struct TokenRecord {
  std::string userId;
  std::string environment;
  int64_t expiresTicks = 0;
};

// One partition as stored: its version (kept beside the bytes so that conditions are checked
// without decoding) and its serialized root record.
struct StoredPartition {
  uint64_t version = 0;
  std::optional<std::string> token;
  std::vector<uint8_t> bytes;
};

// A transaction applied for a user, recognised again by its condition hash.
struct AppliedTransaction {
  std::string hash;
  // The post tokens as "[name:token]" in name order: a re-upload carries the same, a diverged
  // sibling pinned on the same state does not.
  std::string postTokens;
  std::string transactionName;
  std::vector<uint8_t> bytes;
  int64_t receivedTicks = 0;
};

struct TelemetryEvent {
  std::string vkid;
  int64_t batchTicks = 0;
  int64_t receivedTicks = 0;
  std::string eventName;
  std::vector<uint8_t> bytes;
};

// Safe for calls from several threads: one connection for writes and one for reads, each with
// its lock. Callers that read, change and
// write one user's state hold that user's lock around it (user_locks.h).
class ServerStore {
 public:
  // Opens or creates the file (its folder must exist) and its tables.
  explicit ServerStore(const std::filesystem::path& file);
  ~ServerStore();
  ServerStore(const ServerStore&) = delete;
  ServerStore& operator=(const ServerStore&) = delete;

  // False when the user id is taken.
  bool InsertUser(const UserRecord& user);
  std::optional<UserRecord> FindUser(std::string_view userId);

  // Tokens are stored by a digest: the table alone does not let anyone log in.
  void InsertToken(std::string_view tokenDigest, const TokenRecord& token);
  std::optional<TokenRecord> FindToken(std::string_view tokenDigest);

  // Partition name to stored partition; a partition never written is absent.
  std::map<std::string, StoredPartition, std::less<>> LoadPartitions(std::string_view userId);
  // The post tokens recorded for the hash, or nothing when the hash was never applied.
  std::optional<std::string> FindApplied(std::string_view userId, std::string_view hash);
  // Writes the partitions and records the applied transactions in one commit, which calls from
  // other threads may share; returns once it is on the disk.
  void CommitUpload(std::string_view userId,
                    const std::map<std::string, StoredPartition, std::less<>>& partitions,
                    const std::vector<AppliedTransaction>& applied);
  int64_t CountApplied(std::string_view userId);

  void InsertTelemetry(const std::vector<TelemetryEvent>& events);
  int64_t CountTelemetry();
  // The events received from one device, or from every device without one, in arrival order.
  std::vector<TelemetryEvent> LoadTelemetry(std::optional<std::string_view> vkid = std::nullopt);

 private:
  class Statement;
  struct PendingUpload;
  // Every failure lands in the uploads it concerns; nothing escapes, so no waiter is left behind.
  void commitGroup(const std::vector<PendingUpload*>& group) noexcept;
  void writeUpload(const PendingUpload& upload);
  void execute(const char* sql);
  void rollback() noexcept;
  [[noreturn]] void fail(sqlite3* connection, std::string_view what) const;

  std::mutex mutex;  // of db, the connection that writes
  std::mutex readMutex;
  std::mutex groupMutex;
  std::condition_variable groupDone;
  std::vector<PendingUpload*> groupQueue;
  bool groupCommitting = false;
  sqlite3* db = nullptr;
  sqlite3* readDb = nullptr;
  std::string fileName;
};

}  // namespace varnok::server
