// The save-game database for the rest of the game: it registers the partition and transaction
// classes, opens the partition store and the transaction log, replays what the partition files
// lack, and then accepts transactions one at a time: it pins the versions of the partitions each
// needs, applies it, logs it, and lets consecutive mergeable transactions collapse into one log
// entry. Background loops save the partitions, close merge windows and log throughput.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/category_logger.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/platform/file_system.h"
#include "gamedb/file_game_db.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/game_db_type.h"
#include "gamedb/game_db_version.h"
#include "gamedb/transaction_manager.h"

namespace varnok::gamedb {

enum class OperationMode : int32_t { NotInitialized = 0, Initialized = 1, Recovery = 2 };

// "NotInitialized", "Initialized", "Recovery", as messages show the mode.
std::string_view OperationModeName(OperationMode mode);

// Runs on the main thread only; the log's appends are its one piece of work on another thread.
//
// What the files may hold: for every partition, the version in its files is never ahead of the
// newest version durable in the log. So the autosave takes the partitions' bytes only when every
// transaction applied in memory is durable: no merge window open (its transaction is not logged
// yet), no append queued, running or failed. A save that falls due otherwise waits, and is made
// as soon as that holds. The bytes are taken on the main thread and written on a worker, one save
// at a time, so no later state reaches the files before them; the persisted state moves on once
// they are written. A replay then finds, per partition, every later entry in the log.
class GameDBContext {
 public:
  static constexpr std::string_view PartitionPostfix = "v6";
  static constexpr std::string_view LogBaseName = "transaction_v6";
  // One game process per data folder: the one that holds the advisory lock on this file.
  static constexpr std::string_view LockFileName = "game.lock";
  // While the server's partitions replace the local ones, each is set down first as a checked
  // file D/P_v6_restore.dat; this marker then says that they are complete and that the restore
  // must be finished, by the next start if this process stops half-way.
  static constexpr std::string_view RestoreMarkerName = "restore_v6_marker.dat";
  // Loaded partitions are written at most this often, and only outside transaction mode.
  static constexpr double AutosavePeriodSeconds = 10.0;
  // Also how often a due autosave checks whether it may write yet, and a failed append whether
  // it is time to try again.
  static constexpr double MergeCheckPeriodSeconds = 0.5;
  // A merge window closes after this long without a new transaction...
  static constexpr double MergeIdleSeconds = 2.0;
  // ...or this long after it opened, so a steady stream of merges still reaches the log.
  static constexpr double MergeTotalSeconds = 5.0;
  static constexpr double StatisticsPeriodSeconds = 5.0;
  // A failed append is tried again after this long, doubling up to the longest wait.
  static constexpr double AppendRetryFirstSeconds = 1.0;
  static constexpr double AppendRetryLongestSeconds = 30.0;
  // 6 random bytes: 8 Base64 characters.
  static constexpr size_t UpdateTokenBytes = 6;

  // The partition files and the log live directly in `directory`.
  GameDBContext(engine::FileSystem& files, std::filesystem::path directory);
  ~GameDBContext();
  GameDBContext(const GameDBContext&) = delete;
  GameDBContext& operator=(const GameDBContext&) = delete;

  // Registers `types`, takes the data folder's lock, opens the store and the log and replays the
  // entries the partition files lack; then starts the background loops. Does nothing once
  // initialized; refused in recovery mode. A failure (a registration error, a data folder that
  // cannot be written or that another process uses, a log that cannot be read) passes to the
  // caller and leaves the context not initialized; another process's lock is a
  // DataFolderInUseException.
  engine::Task<> Initialize(std::vector<const GameDBType*> types);

  OperationMode Mode() const { return mode; }
  // An initialization found the data folder held by another game process: what lies in the
  // folder is that process's to write.
  bool FolderInUseElsewhere() const { return folderInUseElsewhere; }
  bool IsInitialized() const { return mode == OperationMode::Initialized; }

  // The partition of type T; refused unless initialized. Fetch it again after every
  // transaction rather than keep the reference. A partition fetched for change this way costs
  // the next transaction on it a snapshot; Read does not.
  template <class T>
  T& Get() {
    return static_cast<T&>(GetPartition(GameDBType::Of<T>()));
  }
  // The same for a partition type known at run time.
  GameDBPartition& GetPartition(const GameDBType& type) {
    requireInitialized();
    GameDBPartition& partition = db->GetPartition(type);
    const GameDBType* const changed[] = {&type};
    db->DropMirrors(changed);
    return partition;
  }
  // The partition to read only.
  template <class T>
  const T& Read() {
    return static_cast<const T&>(ReadPartition(GameDBType::Of<T>()));
  }
  const GameDBPartition& ReadPartition(const GameDBType& type) {
    requireInitialized();
    return db->GetPartition(type);
  }

  // Stamps, prepares, applies and logs the transaction; returns once it is applied in memory
  // (the log write completes in the background). The context keeps the object: do not change it
  // afterwards. When Apply raises, the partitions are reverted to their state before the call,
  // nothing is logged and the error passes on.
  void ApplyTransaction(std::shared_ptr<GameDBTransaction> transaction);

  std::vector<std::string> PartitionNames() const;
  // Entries in the log.
  int QueuedTransactions() const;
  // Partition name to version as last written to or loaded from the files.
  VersionState PersistedState() const;

  // The first `count` log entries, oldest first.
  engine::Task<std::vector<std::shared_ptr<GameDBTransaction>>> GetPendingTransactions(int count);
  // Removes the log entries up to and including the one with this condition hash.
  engine::Task<> DeleteAppliedTransactions(std::string hash);

  // Replaces the local state with the server's (partition name to serialized partition), stores
  // it, empties the log and switches to recovery mode, in which the context refuses all use until
  // it is stopped and initialized again. Data that cannot be read raises; the files and the log
  // then stay as they were. A stop between two partition writes leaves no mix of the server's
  // and the device's partitions: the next Initialize finishes the restore.
  void RestorePartitions(const PartitionData& data);

  // Stops the loops and drops an open merge window and the store, without saving.
  void StopContext();

  // A log append or an autosave failed (a full or read-only disk) and waits to be tried again:
  // what is played now is not saved.
  bool IsSaveFailing() const;
  // Tries a failed append again now instead of at its next attempt; the quit does, while the
  // workers still run.
  void RetryFailedAppend();

 private:
  // A mergeable transaction kept open, with the state from before it opened of every partition
  // a transaction in the window declared or touched.
  struct MergeWindow {
    std::shared_ptr<GameDBTransaction> transaction;
    FileGameDBSnapshot snapshot;
    double firstTS = 0;  // engine clock seconds
    double lastTS = 0;
    int mergedCounter = 0;
  };

  // How a log entry meets the partitions at replay: the partitions that hold it already, those
  // that still need it, or the first true conflict.
  struct ReplayJudgement {
    std::vector<const GameDBType*> contained;
    std::vector<const GameDBType*> pending;
    std::optional<ComparisonResult> conflict;
  };

  void requireInitialized() const;
  void lockFolder();
  std::filesystem::path restoreCopyPath(std::string_view partitionName) const;
  void stageRestore(const PartitionData& data);
  // Writes the staged partitions of a restore that was interrupted; true when there was one.
  bool finishInterruptedRestore();
  void dropRestoreFiles();
  engine::Task<> replayPendingTransactions();
  ReplayJudgement judgeForReplay(const TransactionCondition& condition);
  bool tryMerge(const std::shared_ptr<GameDBTransaction>& transaction,
                const std::vector<const GameDBType*>& needed, const ITransactionContext& ctx);
  void prepareCondition(GameDBTransaction& transaction,
                        const std::vector<const GameDBType*>& needed);
  // Applies the prepared transaction and answers the partitions it touched; `before` gains the
  // state of every one beyond those already in it or `covered`.
  std::vector<const GameDBType*> applyPrepared(const GameDBTransaction& transaction,
                                               const std::vector<const GameDBType*>& needed,
                                               const ITransactionContext& ctx,
                                               FileGameDBSnapshot& before,
                                               std::span<const GameDBType* const> covered = {});
  void buildMirrors(const std::vector<const GameDBType*>& types);
  void applyMirrored(GameDBTransaction& transaction, const std::vector<const GameDBType*>& needed,
                     const ITransactionContext& ctx);
  void closeMergeWindow();
  void stopLoops();

  // Runs `step` every `seconds` on the engine clock until the token is cancelled.
  engine::Task<> periodicLoop(double seconds, void (GameDBContext::*step)(),
                              engine::CancellationToken token);
  void autosave();
  void mergeCheck();
  // Makes a due autosave once everything in memory is durable, and tries a failed append again
  // when its wait is over.
  void followUpSaving();
  bool isDurable() const;
  // Takes the partitions' bytes and hands them to the worker, unless a save is on the disk still.
  void saveNow();
  struct DiskSave;
  static void writeSave(DiskSave& save, const HashedFileUtil& files);
  void finishSave(const DiskSave& save);
  void closeExpiredMergeWindow();
  void logStatistics();

  std::string newUpdateToken();
  static double now();

  static const VarnokGames::Logging::Logger log;

  engine::FileSystem& files;
  std::filesystem::path directory;
  GameDBHelper gameDBHelper;
  std::unique_ptr<engine::FileLock> folderLock;
  bool folderInUseElsewhere = false;
  std::unique_ptr<FileGameDB> db;
  std::unique_ptr<TransactionManager> transactionManager;
  OperationMode mode = OperationMode::NotInitialized;
  std::optional<engine::CancellationSource> cancellationToken;
  int32_t transactionCount = 0;
  int64_t transactionTimeMicros = 0;
  std::optional<MergeWindow> mergeWindow;
  // Random bytes drawn ahead for update tokens, and how many of them are used.
  static constexpr size_t TokensPerDraw = 64;
  std::vector<uint8_t> tokenBytes;
  size_t tokenBytesUsed = 0;
  // The buffers of the last snapshot no longer needed, for the next transaction's.
  FileGameDBSnapshot spareSnapshot;
  // The autosave whose bytes are being written on the worker.
  std::shared_ptr<DiskSave> diskSave;
  bool autosaveDue = false;
  bool autosaveFailing = false;
  // Engine clock time of the next attempt of a failed append, and the wait after it.
  std::optional<double> appendRetryAt;
  double appendRetryWait = AppendRetryFirstSeconds;
};

}  // namespace varnok::gamedb
