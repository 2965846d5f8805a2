/*
 * Keeps the server's records in SQLite through two connections: changes run on db under mutex,
 * lookups on readDb under readMutex, so a lookup need not wait for a commit. Each call prepares
 * its own Statement, which binds values, steps through rows and turns SQLite errors into
 * StoreError. Uploads take a longer path: callers queue under groupMutex, and one of them writes
 * the whole queue in a shared transaction and hands each caller its own result. groupMutex is
 * released before mutex is taken, so new uploads can queue while a commit runs.
 */
#include "server/server_store.h"

#include <sqlite3.h>

#include <utility>

namespace varnok::server {
namespace {

// Runs at every open and leaves existing tables as they are, so a column changed here does not
// reach a file that already has the table. UNIQUE (user_id, hash) lets a transaction be recorded
// once per user.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY,
  password_verifier TEXT NOT NULL,
  vkid TEXT NOT NULL,
  platform TEXT NOT NULL,
  ab_group TEXT NOT NULL,
  install_version TEXT NOT NULL,
  environment TEXT NOT NULL,
  created_ticks INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token_digest TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id),
  environment TEXT NOT NULL,
  expires_ticks INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS partitions (
  user_id TEXT NOT NULL REFERENCES users(user_id),
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  token TEXT,
  bytes BLOB NOT NULL,
  PRIMARY KEY (user_id, name)
);
CREATE TABLE IF NOT EXISTS applied_transactions (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES users(user_id),
  hash TEXT NOT NULL,
  post_tokens TEXT NOT NULL,
  transaction_name TEXT NOT NULL,
  bytes BLOB NOT NULL,
  received_ticks INTEGER NOT NULL,
  UNIQUE (user_id, hash)
);
CREATE TABLE IF NOT EXISTS telemetry (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  vkid TEXT NOT NULL,
  batch_ticks INTEGER NOT NULL,
  received_ticks INTEGER NOT NULL,
  event_name TEXT NOT NULL,
  bytes BLOB NOT NULL
);
)sql";

}  // namespace

// One prepared statement, finalized on every exit path.
class ServerStore::Statement {
 public:
  // The caller must hold the lock that belongs to the connection passed in. When prepare fails the
  // destructor does not run, but SQLite has then left no statement to finalize.
  Statement(const ServerStore& store, sqlite3* connection, const char* sql)
      : store(store), connection(connection) {
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
      store.fail(connection, "prepare");
    }
  }
  ~Statement() { sqlite3_finalize(statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
  // Parameters count from 1, while the columns read below count from 0.
  Statement& Bind(int index, std::string_view text) {
    check(sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // A std::string converts equally well to a string_view and to an optional, so without this
  // overload the call would be ambiguous.
  Statement& Bind(int index, const std::string& text) {
    return Bind(index, std::string_view(text));
  }
  // An absent value is stored as NULL and stays distinct from an empty text; OptionalText reads
  // the difference back.
  Statement& Bind(int index, const std::optional<std::string>& text) {
    if (!text) {
      check(sqlite3_bind_null(statement, index));
      return *this;
    }
    return Bind(index, std::string_view(*text));
  }
  Statement& Bind(int index, int64_t value) {
    check(sqlite3_bind_int64(statement, index, value));
    return *this;
  }
  Statement& Bind(int index, const std::vector<uint8_t>& bytes) {
    // An empty vector has no data pointer; SQLite would store NULL for it.
    static constexpr uint8_t none = 0;
    // The length passed is still 0, so the placeholder byte is not stored. A NULL would break the
    // NOT NULL rule of the bytes columns.
    check(sqlite3_bind_blob(statement, index, bytes.empty() ? &none : bytes.data(),
                            static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }

  // True while a row is there to read.
  bool Step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) store.fail(connection, "step");
    return false;
  }
  // Runs a statement that returns no rows; SQLITE_CONSTRAINT is reported as false.
  bool Run() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE) return true;
    // The low byte of an extended result code is its primary code: a unique violation, 2067, gives
    // 19, which is SQLITE_CONSTRAINT.
    if ((result & 0xff) == SQLITE_CONSTRAINT) return false;
    store.fail(connection, "step");
  }

  // The length comes from SQLite after the text has been fetched, so zero bytes inside the text
  // survive. NULL reads as an empty string.
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(statement, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }
  std::optional<std::string> OptionalText(int column) const {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    return Text(column);
  }
  int64_t Int(int column) const { return sqlite3_column_int64(statement, column); }
  // SQLite returns a null pointer for a blob of length zero too, so an empty vector comes back as
  // an empty vector.
  std::vector<uint8_t> Blob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
    return data == nullptr
               ? std::vector<uint8_t>()
               : std::vector<uint8_t>(data, data + sqlite3_column_bytes(statement, column));
  }

 private:
  void check(int result) const {
    if (result != SQLITE_OK) store.fail(connection, "bind");
  }

  const ServerStore& store;
  sqlite3* connection;
  sqlite3_stmt* statement = nullptr;
};

ServerStore::ServerStore(const std::filesystem::path& file) : fileName(file.string()) {
  if (sqlite3_open_v2(fileName.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle that carries the reason; it is copied out before
    // the close frees the handle.
    const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("Cannot open the store " + fileName + ": " + reason);
  }
  // The destructor does not run for an object whose constructor throws, so the handler closes both
  // connections itself. Closing a null one does nothing.
  try {
    // Another process holding the file (a second server by mistake) waits briefly, then fails.
    sqlite3_busy_timeout(db, 5000);
    execute("PRAGMA journal_mode=WAL");
    // FULL: a commit is on the disk when the reply that reports it leaves.
    execute("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection, so it has to be set at every open for the
    // REFERENCES clauses to be enforced.
    execute("PRAGMA foreign_keys=ON");
    // Comes before the read connection opens, since a read-only connection could not create the
    // tables.
    execute(schema);
    // Reads go through a connection of their own, so that they never wait for a commit's sync to
    // the disk; WAL lets them see every commit finished before they start.
    if (sqlite3_open_v2(fileName.c_str(), &readDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      throw StoreError("Cannot open the store " + fileName + " for reading: " +
                       (readDb != nullptr ? sqlite3_errmsg(readDb) : "out of memory"));
    }
    sqlite3_busy_timeout(readDb, 5000);
  } catch (...) {
    sqlite3_close(readDb);
    sqlite3_close(db);
    throw;
  }
}

ServerStore::~ServerStore() {
  // The writing connection closes last: the final close folds the WAL into the database file,
  // which a read-only connection cannot do.
  sqlite3_close(readDb);
  sqlite3_close(db);
}

// The primary key decides, without a lookup first: of two calls with the same id at once, one gets
// true and the other false.
bool ServerStore::InsertUser(const UserRecord& user) {
  // Declared before the statement, so that the statement is finalized while the lock is still
  // held. The other methods keep this order.
  std::lock_guard lock(mutex);
  Statement insert(*this, db,
                   "INSERT INTO users (user_id, password_verifier, vkid, platform, ab_group, "
                   "install_version, environment, created_ticks) VALUES (?,?,?,?,?,?,?,?)");
  insert.Bind(1, user.userId)
      .Bind(2, user.passwordVerifier)
      .Bind(3, user.vkid)
      .Bind(4, user.platform)
      .Bind(5, user.abGroup)
      .Bind(6, user.installVersion)
      .Bind(7, user.environment)
      .Bind(8, user.createdTicks);
  return insert.Run();
}

std::optional<UserRecord> ServerStore::FindUser(std::string_view userId) {
  std::lock_guard lock(readMutex);
  Statement select(*this, readDb,
                   "SELECT password_verifier, vkid, platform, ab_group, install_version, "
                   "environment, created_ticks FROM users WHERE user_id = ?");
  select.Bind(1, userId);
  if (!select.Step()) return std::nullopt;
  // The id is not selected, so column 0 is the password verifier. The SELECT list, these numbers
  // and the field order of UserRecord must change together.
  return UserRecord{std::string(userId), select.Text(0), select.Text(1), select.Text(2),
                    select.Text(3),      select.Text(4), select.Text(5), select.Int(6)};
}

void ServerStore::InsertToken(std::string_view tokenDigest, const TokenRecord& token) {
  std::lock_guard lock(mutex);
  Statement insert(*this, db,
                   "INSERT INTO tokens (token_digest, user_id, environment, expires_ticks) "
                   "VALUES (?,?,?,?)");
  insert.Bind(1, tokenDigest).Bind(2, token.userId).Bind(3, token.environment);
  insert.Bind(4, token.expiresTicks);
  // Unlike a taken user id, a refused row is an error here: the digest already exists or the user
  // does not.
  if (!insert.Run()) fail(db, "insert token");
}

// The expiry is returned as stored and not compared with the clock here.
std::optional<TokenRecord> ServerStore::FindToken(std::string_view tokenDigest) {
  std::lock_guard lock(readMutex);
  Statement select(*this, readDb,
                   "SELECT user_id, environment, expires_ticks FROM tokens WHERE token_digest = ?");
  select.Bind(1, tokenDigest);
  if (!select.Step()) return std::nullopt;
  return TokenRecord{select.Text(0), select.Text(1), select.Int(2)};
}

// One SELECT reads all partitions, so they come from the same state of the database even if an
// upload commits meanwhile.
std::map<std::string, StoredPartition, std::less<>> ServerStore::LoadPartitions(
    std::string_view userId) {
  std::lock_guard lock(readMutex);
  Statement select(*this, readDb, "SELECT name, version, token, bytes FROM partitions WHERE user_id = ?");
  select.Bind(1, userId);
  std::map<std::string, StoredPartition, std::less<>> partitions;
  while (select.Step()) {
    partitions.emplace(select.Text(0), StoredPartition{static_cast<uint64_t>(select.Int(1)),
                                                       select.OptionalText(2), select.Blob(3)});
  }
  return partitions;
}

// An empty string means the hash was recorded with no post tokens, which differs from no result.
std::optional<std::string> ServerStore::FindApplied(std::string_view userId,
                                                    std::string_view hash) {
  std::lock_guard lock(readMutex);
  Statement select(*this, readDb,
                   "SELECT post_tokens FROM applied_transactions WHERE user_id = ? AND hash = ?");
  select.Bind(1, userId).Bind(2, hash);
  if (!select.Step()) return std::nullopt;
  return select.Text(0);
}

// Group commit: the first caller to find no commit under way commits for every caller queued
// by then, in one SQLite transaction and so with one sync to the disk; the others wait for it.
// Each caller's writes sit in a savepoint of their own, so one failing write fails its caller only.
struct ServerStore::PendingUpload {
  // The view and the pointers borrow the arguments of CommitUpload, which stays in its call until
  // the upload is done.
  std::string_view userId;
  const std::map<std::string, StoredPartition, std::less<>>* partitions;
  const std::vector<AppliedTransaction>* applied;
  // Written by the committing thread without groupMutex; its owner reads it only after seeing done
  // under that mutex.
  std::exception_ptr failure;
  bool done = false;
};

void ServerStore::CommitUpload(
    std::string_view userId, const std::map<std::string, StoredPartition, std::less<>>& partitions,
    const std::vector<AppliedTransaction>& applied) {
  PendingUpload mine{userId, &partitions, &applied};
  std::unique_lock queueLock(groupMutex);
  groupQueue.push_back(&mine);
  // Wakes when another caller has committed this upload, or when nobody is committing and this
  // caller must do it.
  groupDone.wait(queueLock, [&] { return mine.done || !groupCommitting; });
  if (!mine.done) {
    groupCommitting = true;
    // Goes on until the queue is empty. If A commits alone while B and C queue, A then takes both
    // as a second group: three uploads, two commits.
    while (!groupQueue.empty()) {
      std::vector<PendingUpload*> group = std::exchange(groupQueue, {});
      // Unlocked during the commit so that others can queue and form the next group.
      queueLock.unlock();
      commitGroup(group);
      queueLock.lock();
      // Set under the lock, so a waiter cannot miss it between testing its condition and going to
      // sleep. Once the lock is released a waiter may return and destroy its PendingUpload, so the
      // group is not touched again.
      for (PendingUpload* upload : group) upload->done = true;
      groupDone.notify_all();
    }
    // The lock has been held since the queue was found empty, so no upload can slip in and be left
    // without a committer.
    groupCommitting = false;
    groupDone.notify_all();
  }
  if (mine.failure) std::rethrow_exception(mine.failure);
}

void ServerStore::commitGroup(const std::vector<PendingUpload*>& group) noexcept {
  std::lock_guard lock(mutex);
  try {
    // IMMEDIATE takes the write lock at once, so a database held by another process fails the
    // whole group before anything is written.
    execute("BEGIN IMMEDIATE");
  } catch (...) {
    for (PendingUpload* upload : group) upload->failure = std::current_exception();
    return;
  }
  for (PendingUpload* upload : group) {
    try {
      execute("SAVEPOINT upload");
      writeUpload(*upload);
      execute("RELEASE upload");
    } catch (...) {
      upload->failure = std::current_exception();
      // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE must follow before
      // the next upload opens its own. If the second of three uploads fails, the first and third
      // still commit. The direct call ignores errors, where execute would throw out of a noexcept
      // function.
      sqlite3_exec(db, "ROLLBACK TO upload; RELEASE upload", nullptr, nullptr, nullptr);
    }
  }
  try {
    execute("COMMIT");
  } catch (...) {
    // Ends the transaction, because a BEGIN inside an open one is refused and later writes would
    // fail.
    rollback();
    for (PendingUpload* upload : group) {
      // An upload that failed earlier keeps its own, more exact reason; the others receive the
      // commit's error because their writes are undone too.
      if (!upload->failure) upload->failure = std::current_exception();
    }
  }
}

// Must run inside the caller's savepoint: the first failure throws and leaves the rows already
// written for the caller to undo.
void ServerStore::writeUpload(const PendingUpload& upload) {
  for (const auto& [name, partition] : *upload.partitions) {
    // Replaces the stored row whatever its version, so comparing versions is up to the caller
    // before it commits.
    Statement upsert(*this, db,
                     "INSERT INTO partitions (user_id, name, version, token, bytes) "
                     "VALUES (?,?,?,?,?) ON CONFLICT (user_id, name) DO UPDATE SET "
                     "version = excluded.version, token = excluded.token, bytes = excluded.bytes");
    upsert.Bind(1, upload.userId).Bind(2, name).Bind(3, static_cast<int64_t>(partition.version));
    upsert.Bind(4, partition.token).Bind(5, partition.bytes);
    if (!upsert.Run()) fail(db, "write partition");
  }
  for (const AppliedTransaction& transaction : *upload.applied) {
    Statement insert(*this, db,
                     "INSERT INTO applied_transactions (user_id, hash, post_tokens, "
                     "transaction_name, bytes, received_ticks) VALUES (?,?,?,?,?,?)");
    insert.Bind(1, upload.userId).Bind(2, transaction.hash).Bind(3, transaction.postTokens);
    insert.Bind(4, transaction.transactionName).Bind(5, transaction.bytes);
    insert.Bind(6, transaction.receivedTicks);
    // A hash already recorded for this user ends up here, and the upload's partitions are then
    // undone with it.
    if (!insert.Run()) fail(db, "record applied transaction");
  }
}

int64_t ServerStore::CountApplied(std::string_view userId) {
  std::lock_guard lock(readMutex);
  Statement count(*this, readDb, "SELECT COUNT(*) FROM applied_transactions WHERE user_id = ?");
  count.Bind(1, userId);
  // COUNT(*) yields one row even when nothing matches, so the result of Step needs no test.
  count.Step();
  return count.Int(0);
}

// Stores all events or none. The mutex also keeps this transaction apart from an upload's, since a
// connection can have only one open.
void ServerStore::InsertTelemetry(const std::vector<TelemetryEvent>& events) {
  std::lock_guard lock(mutex);
  // Stands outside the try block: if it fails, there is no transaction to roll back.
  execute("BEGIN IMMEDIATE");
  try {
    for (const TelemetryEvent& event : events) {
      Statement insert(*this, db,
                       "INSERT INTO telemetry (vkid, batch_ticks, received_ticks, event_name, "
                       "bytes) VALUES (?,?,?,?,?)");
      insert.Bind(1, event.vkid).Bind(2, event.batchTicks).Bind(3, event.receivedTicks);
      insert.Bind(4, event.eventName).Bind(5, event.bytes);
      if (!insert.Run()) fail(db, "record telemetry");
    }
    execute("COMMIT");
  } catch (...) {
    rollback();
    throw;
  }
}

int64_t ServerStore::CountTelemetry() {
  std::lock_guard lock(readMutex);
  Statement count(*this, readDb, "SELECT COUNT(*) FROM telemetry");
  count.Step();
  return count.Int(0);
}

std::vector<TelemetryEvent> ServerStore::LoadTelemetry(std::optional<std::string_view> vkid) {
  std::lock_guard lock(readMutex);
  Statement select(*this, readDb,
                   "SELECT vkid, batch_ticks, received_ticks, event_name, bytes FROM telemetry "
                   "WHERE ?1 IS NULL OR vkid = ?1 ORDER BY id");
  if (vkid) {
    select.Bind(1, *vkid);
  } else {
    // The empty optional selects the overload that binds NULL, which makes the first condition
    // true for every row. An empty string would match only events with an empty vkid.
    select.Bind(1, std::optional<std::string>());
  }
  std::vector<TelemetryEvent> events;
  while (select.Step()) {
    events.push_back({select.Text(0), select.Int(1), select.Int(2), select.Text(3), select.Blob(4)});
  }
  return events;
}

// Works on db, so once the constructor is done the caller must hold mutex. The message belongs to
// SQLite and is copied before it is freed.
void ServerStore::execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError("Store " + fileName + ": " + reason);
  }
}

// The result is ignored because SQLite ends the transaction itself after some errors, and ROLLBACK
// then merely reports that none is open.
void ServerStore::rollback() noexcept { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }

// The error text is the connection's latest, so this must be called under the same lock and before
// another call on that connection.
void ServerStore::fail(sqlite3* connection, std::string_view what) const {
  throw StoreError("Store " + fileName + ": " + std::string(what) +
                   " failed: " + sqlite3_errmsg(connection));
}

}  // namespace varnok::server
