// The transaction log: every transaction the database context applies is appended here, on a
// worker thread, until the server has confirmed it. Entries are read back for replay and upload,
// and removed by rewriting the log through SecureFileModification. All file work runs one turn at
// a time, in order of request.
//
// Files in the data directory D for the base name B: the log D/B.dat, the working copy of a
// rewrite D/B_mod.dat and its marker D/B_mod_marker.dat. A damaged log is repaired at start-up,
// with what cannot be kept set aside as D/B_damaged_N.dat (see Initialize).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/category_logger.h"
#include "engine/async/task.h"
#include "engine/platform/file_system.h"
#include "gamedb/access_manager.h"
#include "gamedb/secure_file_modification.h"
#include "gamedb/transaction_reader.h"

namespace varnok::gamedb {

class GameDBHelper;
class GameDBTransaction;

class TransactionManager {
 public:
  // The manager may be dropped while work it queued or started is still running; that work
  // finishes on its own, and only the file system and the registry must outlive it.
  TransactionManager(engine::FileSystem& files, std::filesystem::path directory,
                     std::string baseFileName, const GameDBHelper& gameDBHelper);
  // A failed append gets one last attempt; from then on a failure frees its turn, since nobody
  // is left to try again.
  ~TransactionManager();
  TransactionManager(const TransactionManager&) = delete;
  TransactionManager& operator=(const TransactionManager&) = delete;

  // Finishes or rolls back an interrupted rewrite, then reads and checks every entry and counts
  // them. Runs once; later calls do nothing. A log whose last bytes are the start of one entry,
  // with no complete entry in them (an append cut short), loses that tail with a warning. A damaged entry keeps the entries before it in the
  // log and moves it and everything after it into D/B_damaged_N.dat (the first free N from 1),
  // with an error line. Either repair goes through the rewrite protocol.
  engine::Task<> Initialize();

  // Queues the append of the transaction's entry and returns at once. The entry is encoded now,
  // so the transaction may change afterwards; one that readers would refuse as too large throws
  // GameDBException and nothing is queued. Entries queued before the worker takes them up form
  // one group: one turn, one write and one flush for all, so a burst wakes the worker once. A
  // group counts as appended only once its flush has succeeded. One that fails (a full or
  // read-only disk) is logged, counts none of its entries and keeps its turn, so that every later
  // append waits behind it and the log never skips a version; RetryFailedAppend tries the whole
  // group again.
  void WriteTransaction(GameDBTransaction& transaction);
  // An append failed and waits to be tried again.
  bool HasFailedAppend() const { return shared->appendFailing; }
  // Queues the failed append on the worker again; false when none is waiting.
  bool RetryFailedAppend();

  // A reader over the whole log, once a turn begins; the caller holds the turn until
  // ReleaseReader, which closes the reader.
  engine::Task<TransactionReader> GetReader();
  void ReleaseReader(TransactionReader& reader);

  // Removes every entry up to and including the one whose condition hash is `hash`. When no
  // entry has that hash, the log stays exactly as it was.
  engine::Task<> DeleteTransactionsTill(std::string hash);
  // Removes every entry after the one whose condition hash is `hash` (every entry is kept if none
  // has it); without a hash, empties the whole log. The removed entries are moved, byte for byte,
  // into D/B_unapplied_N.dat (the first free N from 1), with an error line naming it.
  engine::Task<> DeleteTransactionsAfter(std::optional<std::string> hash);
  // Empties the log at once. Appends still waiting for their turn or to be tried again are
  // dropped, and a removal still running gives up, since they belong to the state that the purge
  // replaces.
  void PurgeTransactions();

  bool IsInitialized() const { return initialized; }
  int32_t TransactionCount() const { return shared->transactionCount; }
  // A turn is held or requests are waiting (the autosave waits for them).
  bool HasQueuedWriteTransactions() const;
  // Requests waiting for their turn.
  int WriteTransactionQueueCounter() const { return shared->accessManager.QueueCount(); }

  const std::filesystem::path& OriginalFile() const { return shared->modification.OriginalFile(); }
  const std::filesystem::path& WorkingFile() const { return shared->modification.WorkingFile(); }
  const std::filesystem::path& MarkerFile() const { return shared->modification.MarkerFile(); }

 private:
  // Everything the file work needs, owned jointly by the manager and its pending work (appends on
  // the worker, removals paused half-way), so that dropping the manager never pulls the state
  // from under them.
  struct Shared {
    Shared(engine::FileSystem& files, SecureFileModification modification,
           std::filesystem::path directory, std::string baseFileName, const GameDBHelper& helper)
        : files(files),
          modification(std::move(modification)),
          directory(std::move(directory)),
          baseFileName(std::move(baseFileName)),
          helper(helper) {}

    // Entries queued together, back to back, for one append.
    struct Group {
      std::vector<uint8_t> bytes;
      int32_t entries = 0;
      uint64_t generation = 0;
    };

    // Adds the entry to the open group; answers the group when this entry opened it.
    std::shared_ptr<Group> addToGroup(std::span<const uint8_t> entry);
    // Later entries go to a new group, behind any turn requested since.
    void sealOpenGroup();
    // Runs on the worker in the group's turn.
    void append(const std::shared_ptr<Group>& group);
    // The error line for entries moved to a side file.
    void logKept(int32_t entries, const std::filesystem::path& file) const;

    engine::FileSystem& files;
    SecureFileModification modification;
    std::filesystem::path directory;
    std::string baseFileName;
    const GameDBHelper& helper;
    AccessManager accessManager;
    std::atomic<int32_t> transactionCount = 0;
    // Held by every append and by a purge, which needs no turn and must not cut into one.
    std::mutex fileMutex;
    // Counts purges; work requested before a purge does not touch the new log.
    std::atomic<uint64_t> generation = 0;
    // The group that still takes entries: its append has not begun.
    std::mutex groupMutex;
    std::shared_ptr<Group> openGroup;
    // A group whose append failed, holding its turn until it is tried again.
    std::mutex failedMutex;
    std::shared_ptr<Group> failed;
    std::atomic<bool> appendFailing = false;
    // The manager is gone: a failed append is not kept for another attempt.
    std::atomic<bool> abandoned = false;
    VarnokGames::Logging::Logger log{"GameDB"};
  };

  static engine::Task<TransactionReader> getReader(std::shared_ptr<Shared> state);
  static engine::Task<> deleteTill(std::shared_ptr<Shared> state, std::string hash);
  static engine::Task<> deleteAfter(std::shared_ptr<Shared> state, std::optional<std::string> hash);

  // Keeps the intact entries before the failure; what follows is dropped or set aside.
  void setAsideUnreadableWorkingCopy();
  void repair(const TransactionReadFailure& failure, int32_t intactEntries);

  std::shared_ptr<Shared> shared;
  const VarnokGames::Logging::Logger& log;
  bool initialized = false;
};

}  // namespace varnok::gamedb
