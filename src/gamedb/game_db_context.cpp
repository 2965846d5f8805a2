#include "gamedb/game_db_context.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <span>
#include <utility>

#include "core/time_manager.h"
#include "engine/async/delay.h"
#include "engine/async/main_executor.h"
#include "engine/async/worker.h"
#include "engine/core/exception_text.h"
#include "engine/platform/crypto.h"
#include "gamedb/transaction_context.h"
#include "util/base64.h"

namespace varnok::gamedb {
namespace {

std::string joinNames(GameDBHelper& helper, const std::vector<const GameDBType*>& types) {
  std::string text;
  for (const GameDBType* type : types) {
    if (!text.empty()) text += ",";
    text += helper.GetPartitionName(*type);
  }
  return text;
}

bool contains(const std::vector<const GameDBType*>& types, const GameDBType* type) {
  return std::ranges::find(types, type) != types.end();
}

}  // namespace

const VarnokGames::Logging::Logger GameDBContext::log("GameDB");

// One autosave's disk work. The worker holds the mutex for each partition it writes and checks
// `stopped` first; stopping the context sets it and then takes the mutex, so once stopping is
// done, no write of the save is running or begins.
struct GameDBContext::DiskSave {
  std::mutex mutex;
  std::atomic<bool> stopped = false;
  FileGameDB::SaveCut cut;
  std::optional<std::string> error;
};

std::string_view OperationModeName(OperationMode mode) {
  switch (mode) {
    case OperationMode::NotInitialized:
      return "NotInitialized";
    case OperationMode::Initialized:
      return "Initialized";
    case OperationMode::Recovery:
      return "Recovery";
  }
  return "NotInitialized";
}

GameDBContext::GameDBContext(engine::FileSystem& files, std::filesystem::path directory)
    : files(files), directory(std::move(directory)) {}

GameDBContext::~GameDBContext() { stopLoops(); }

void GameDBContext::requireInitialized() const {
  if (mode != OperationMode::Initialized) {
    throw GameDBException("GameDBContext is not initialized. Current mode is: " +
                          std::string(OperationModeName(mode)));
  }
}

engine::Task<> GameDBContext::Initialize(std::vector<const GameDBType*> types) {
  if (mode == OperationMode::Initialized) co_return;
  if (mode == OperationMode::Recovery) {
    throw GameDBException("Cannot initialize while in " + std::string(OperationModeName(mode)) +
                          " mode.");
  }
  try {
    log.Info("Registering Partitions and Transactions...");
    gameDBHelper.RegisterAssembly(types);
    lockFolder();
    const bool restoreFinished = finishInterruptedRestore();
    log.Info("Loading DB from Storage...");
    db = std::make_unique<FileGameDB>(HashedFileUtil(files, directory),
                                      std::string(PartitionPostfix), gameDBHelper);
    transactionManager =
        std::make_unique<TransactionManager>(files, directory, std::string(LogBaseName),
                                             gameDBHelper);
    co_await transactionManager->Initialize();
    if (restoreFinished) {
      transactionManager->PurgeTransactions();
      dropRestoreFiles();
    }
    co_await replayPendingTransactions();
  } catch (...) {
    db.reset();
    transactionManager.reset();
    folderLock.reset();
    throw;
  }
  autosaveDue = false;
  autosaveFailing = false;
  appendRetryAt.reset();
  appendRetryWait = AppendRetryFirstSeconds;
  cancellationToken.emplace();
  engine::Spawn(periodicLoop(AutosavePeriodSeconds, &GameDBContext::autosave,
                             cancellationToken->Token()),
                "GameDB autosave");
  engine::Spawn(periodicLoop(MergeCheckPeriodSeconds, &GameDBContext::mergeCheck,
                             cancellationToken->Token()),
                "GameDB merge closer");
  engine::Spawn(periodicLoop(StatisticsPeriodSeconds, &GameDBContext::logStatistics,
                             cancellationToken->Token()),
                "GameDB statistics");
  mode = OperationMode::Initialized;
}

// The lock also proves the folder writable: taking it writes this process's id into it durably,
// which a read-only or full disk refuses before anything else is touched.
void GameDBContext::lockFolder() {
  const std::filesystem::path file = directory / LockFileName;
  try {
    folderLock = files.LockExclusive(file);
    folderInUseElsewhere = false;
  } catch (const engine::FileLockedError& error) {
    folderInUseElsewhere = true;
    const std::string holder =
        error.HolderPid() ? " (pid " + std::to_string(*error.HolderPid()) + ")" : "";
    throw DataFolderInUseException("The data folder " + directory.string() +
                                   " is in use by another game process" + holder + ".");
  } catch (const engine::FileSystemError& error) {
    throw GameDBException("The data folder " + directory.string() + " cannot be written: " +
                          error.what());
  }
}

engine::Task<> GameDBContext::replayPendingTransactions() {
  log.Info("Checking for unapplied transactions...");
  db->StartTransactionMode();
  const ClientTransactionContext ctx;
  std::optional<std::string> lastAppliedHash;
  int applied = 0;
  bool failed = false;
  TransactionReader reader = co_await transactionManager->GetReader();
  try {
    while (reader.Next()) {
      GameDBTransaction& transaction = *reader.Current();
      const ReplayJudgement judgement = judgeForReplay(transaction.condition);
      if (judgement.conflict) {
        log.Error("Cannot apply Transaction because of Version Conflict: " +
                  std::string(ComparisonResultName(*judgement.conflict)));
        log.Error("Transaction expected: " + transaction.condition.DebugString());
        log.Error("DB is: " + db->DebugString());
        failed = true;
        break;
      }
      if (judgement.pending.empty()) continue;
      // An entry that no longer applies is treated like a conflict: the state goes back to
      // before it, and it and everything after it are set aside below, so that one bad entry
      // cannot keep the database from opening.
      const FileGameDBSnapshot before = db->CreateSnapshot();
      try {
        transaction.Apply(ctx, *db);
        // The partitions whose files already hold this entry keep what they hold.
        FileGameDBSnapshot contained;
        for (const GameDBType* type : judgement.contained) contained.emplace(type, before.at(type));
        db->RevertToSnapshot(contained);
        for (const GameDBType* type : judgement.pending) {
          const std::string& name = gameDBHelper.GetPartitionName(*type);
          db->GetPartition(*type).v.IncVersion(transaction.condition.Post().at(name));
        }
      } catch (const std::exception& error) {
        db->RevertToSnapshot(before);
        log.Error("Cannot apply Transaction " + transaction.transactionName.value_or("") + ": " +
                  error.what());
        failed = true;
        break;
      }
      lastAppliedHash = transaction.condition.Hash();
      ++applied;
    }
  } catch (...) {
    transactionManager->ReleaseReader(reader);
    db->StopTransactionMode();
    throw;
  }
  db->StopTransactionMode();
  log.Info("Applied " + std::to_string(applied) + " pending transactions.");
  transactionManager->ReleaseReader(reader);
  if (failed) {
    log.Warn("Cleaning up transactions because of error.");
    const int before = transactionManager->TransactionCount();
    co_await transactionManager->DeleteTransactionsAfter(lastAppliedHash);
    log.Warn("Deleted " + std::to_string(before - transactionManager->TransactionCount()) +
             " transactions.");
  }
}

// An interrupted autosave leaves some partitions' files holding an entry while others do not yet,
// so every partition is judged on its own: one already past the entry's pinned version holds it,
// one at that version (same token) still needs it, anything else is a true conflict.
GameDBContext::ReplayJudgement GameDBContext::judgeForReplay(const TransactionCondition& condition) {
  ReplayJudgement judgement;
  for (const auto& [name, expected] : condition.Pre()) {
    const GameDBType& type = db->PartitionType(name);
    const ComparisonResult result = expected.CompareTo(db->GetPartition(type).v);
    if (result == ComparisonResult::Outdated) {
      judgement.contained.push_back(&type);
    } else if (result == ComparisonResult::Match) {
      judgement.pending.push_back(&type);
    } else {
      judgement.conflict = result;
      break;
    }
  }
  return judgement;
}

void GameDBContext::ApplyTransaction(std::shared_ptr<GameDBTransaction> transaction) {
  requireInitialized();
  transaction->ts = game::TimeManager::UtcNow();
  const auto started = std::chrono::steady_clock::now();
  const ClientTransactionContext ctx;
  const std::vector<const GameDBType*> needed = transaction->NeededPartitions(ctx);

  if (tryMerge(transaction, needed, ctx)) {
    // counted below
  } else if (!transaction->CanMerge() && db->HasMirrors(needed)) {
    applyMirrored(*transaction, needed, ctx);
  } else {
    const bool canMerge = transaction->CanMerge();
    db->StartTransactionMode();
    FileGameDBSnapshot snapshot = std::move(spareSnapshot);
    try {
      db->CreateSnapshot(needed, snapshot);
    } catch (...) {
      db->StopTransactionMode();
      throw;
    }
    std::vector<const GameDBType*> accessed;
    try {
      prepareCondition(*transaction, needed);
      accessed = applyPrepared(*transaction, needed, ctx, snapshot);
      // A transaction the log refuses must not stay applied: replay could never repeat it.
      if (!canMerge) transactionManager->WriteTransaction(*transaction);
    } catch (...) {
      db->RevertToSnapshot(snapshot);
      spareSnapshot = std::move(snapshot);
      db->StopTransactionMode();
      throw;
    }
    db->DropMirrors(accessed);
    db->DropMirrors(needed);
    if (canMerge) {
      const double at = now();
      mergeWindow = MergeWindow{transaction, std::move(snapshot), at, at, 1};
    } else {
      spareSnapshot = std::move(snapshot);
      // From here on mirrors undo the transactions on these partitions; one that touches more
      // than it declares keeps taking snapshots.
      const bool declaredAll =
          std::ranges::all_of(accessed, [&](const GameDBType* type) { return contains(needed, type); });
      if (declaredAll) buildMirrors(needed);
      db->StopTransactionMode();
    }
  }

  ++transactionCount;
  transactionTimeMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count();
}

// A mirror that cannot be made only costs the next transaction a snapshot.
void GameDBContext::buildMirrors(const std::vector<const GameDBType*>& types) {
  try {
    db->BuildMirrors(types);
  } catch (const std::exception& error) {
    db->DropMirrors(types);
    log.Warn(std::string("Could not mirror the partitions: ") + error.what());
  }
}

// The transaction is applied to the partitions and then to their mirrors, which hold the state
// before it until then: a failure puts the mirrors back in place. A partition touched without
// being declared is undone from its bytes, and no mirror follows such a transaction.
void GameDBContext::applyMirrored(GameDBTransaction& transaction,
                                  const std::vector<const GameDBType*>& needed,
                                  const ITransactionContext& ctx) {
  db->StartTransactionMode();
  FileGameDBSnapshot undeclared;
  std::vector<const GameDBType*> accessed;
  try {
    prepareCondition(transaction, needed);
    accessed = applyPrepared(transaction, needed, ctx, undeclared, needed);
    transactionManager->WriteTransaction(transaction);
  } catch (...) {
    db->RestoreFromMirrors(needed);
    db->RevertToSnapshot(undeclared);
    db->StopTransactionMode();
    throw;
  }
  if (undeclared.empty()) {
    try {
      transaction.Apply(ctx, db->Mirrors());
      transaction.condition.ApplyPostCondition(db->Mirrors());
    } catch (const std::exception& error) {
      db->DropMirrors(needed);
      log.Warn("Dropped the mirrors after Transaction " +
               gameDBHelper.GetTransactionName(transaction) + ": " + error.what());
    }
  } else {
    db->DropMirrors(accessed);
    db->DropMirrors(needed);
  }
  db->StopTransactionMode();
}

bool GameDBContext::tryMerge(const std::shared_ptr<GameDBTransaction>& transaction,
                             const std::vector<const GameDBType*>& needed,
                             const ITransactionContext& ctx) {
  if (!mergeWindow) return false;
  const bool sameClass =
      &mergeWindow->transaction->GetRecordType() == &transaction->GetRecordType();
  if (!sameClass || !transaction->MergeWith(*mergeWindow->transaction)) {
    closeMergeWindow();
    return false;
  }
  // The merged transaction replaces the open one on the state from before the window; if it
  // fails, the window goes on as it was.
  FileGameDBSnapshot& beforeWindow = mergeWindow->snapshot;
  std::vector<const GameDBType*> covered = needed;
  for (const auto& [type, bytes] : beforeWindow) {
    if (!contains(covered, type)) covered.push_back(type);
  }
  FileGameDBSnapshot current = std::move(spareSnapshot);
  db->CreateSnapshot(covered, current);
  std::vector<const GameDBType*> accessed;
  try {
    db->RevertToSnapshot(beforeWindow);
    prepareCondition(*transaction, needed);
    accessed = applyPrepared(*transaction, needed, ctx, current);
  } catch (...) {
    db->RevertToSnapshot(current);
    spareSnapshot = std::move(current);
    throw;
  }
  db->DropMirrors(accessed);
  db->DropMirrors(needed);
  // No transaction in the window touched a partition its snapshot lacks, so that partition's
  // state before this one is its state before the window.
  for (auto& [type, bytes] : current) {
    if (!beforeWindow.contains(type)) beforeWindow.emplace(type, std::move(bytes));
  }
  spareSnapshot = std::move(current);
  mergeWindow->transaction = transaction;
  mergeWindow->lastTS = now();
  ++mergeWindow->mergedCounter;
  return true;
}

void GameDBContext::prepareCondition(GameDBTransaction& transaction,
                                     const std::vector<const GameDBType*>& needed) {
  // A transaction handed in again after a failed apply starts from an empty condition.
  transaction.condition = TransactionCondition();
  for (const GameDBType* type : needed) {
    const std::string& name = gameDBHelper.GetPartitionName(*type);
    transaction.condition.AddCondition(name, db->GetPartition(*type).v.Clone(), newUpdateToken());
  }
}

std::vector<const GameDBType*> GameDBContext::applyPrepared(
    const GameDBTransaction& transaction, const std::vector<const GameDBType*>& needed,
    const ITransactionContext& ctx, FileGameDBSnapshot& before,
    std::span<const GameDBType* const> covered) {
  db->StartPartitionAccessTracking(&before, covered);
  try {
    transaction.Apply(ctx, *db);
  } catch (...) {
    db->StopPartitionAccessTracking();
    throw;
  }
  const std::vector<const GameDBType*> accessed = db->StopPartitionAccessTracking();
  for (const GameDBType* type : accessed) {
    if (contains(needed, type)) continue;
    log.Error("Access to unexpected Partition in Transaction " +
              gameDBHelper.GetTransactionName(transaction) + ":");
    log.Error("Accessed: [" + joinNames(gameDBHelper, accessed) + "]");
    log.Error("Expected: [" + joinNames(gameDBHelper, needed) + "]");
    break;
  }
  transaction.condition.ApplyPostCondition(*db);
  return accessed;
}

void GameDBContext::closeMergeWindow() {
  if (!mergeWindow) return;
  MergeWindow window = std::move(*mergeWindow);
  mergeWindow.reset();
  try {
    transactionManager->WriteTransaction(*window.transaction);
  } catch (const std::exception& error) {
    // Not logged means not applied: the state goes back to before the window.
    db->RevertToSnapshot(window.snapshot);
    log.Error("Dropped merged Transaction " + gameDBHelper.GetTransactionName(*window.transaction) +
              ": " + error.what());
  }
  spareSnapshot = std::move(window.snapshot);
  db->StopTransactionMode();
}

std::vector<std::string> GameDBContext::PartitionNames() const {
  return gameDBHelper.GetPartitionNames();
}

int GameDBContext::QueuedTransactions() const {
  return transactionManager ? transactionManager->TransactionCount() : 0;
}

VersionState GameDBContext::PersistedState() const {
  return db ? db->GetPersistedState() : VersionState();
}

engine::Task<std::vector<std::shared_ptr<GameDBTransaction>>>
GameDBContext::GetPendingTransactions(int count) {
  requireInitialized();
  std::vector<std::shared_ptr<GameDBTransaction>> pending;
  TransactionReader reader = co_await transactionManager->GetReader();
  try {
    while (static_cast<int>(pending.size()) < count && reader.Next()) {
      pending.push_back(reader.Current());
    }
  } catch (...) {
    transactionManager->ReleaseReader(reader);
    throw;
  }
  transactionManager->ReleaseReader(reader);
  co_return pending;
}

engine::Task<> GameDBContext::DeleteAppliedTransactions(std::string hash) {
  requireInitialized();
  co_await transactionManager->DeleteTransactionsTill(hash);
}

void GameDBContext::RestorePartitions(const PartitionData& data) {
  requireInitialized();
  log.Info("Switching to recovery mode...");
  stopLoops();
  mergeWindow.reset();
  mode = OperationMode::Recovery;
  log.Info("Switched to recovery Mode.");
  // The server's partitions are read and stored before the log goes: data that cannot be read
  // leaves the files and the log as they were, for the next start to pick up.
  log.Info("Restoring Partitions...");
  db->RevertToSnapshot(data);
  stageRestore(data);
  db->Save(true);
  log.Info("Purging pending transactions...");
  transactionManager->PurgeTransactions();
  dropRestoreFiles();
  log.Info("DB state is: " + db->DebugString());
  log.Info("Successfully restored partitions.");
}

std::filesystem::path GameDBContext::restoreCopyPath(std::string_view partitionName) const {
  return directory / (FileGameDB::PartitionFileName(partitionName, PartitionPostfix) + "_restore.dat");
}

// The partition files are written one after the other; staged first, the server's partitions
// survive a stop between two of those writes, which would otherwise leave some partitions the
// server's and the others the device's, and the log beside them.
void GameDBContext::stageRestore(const PartitionData& data) {
  const HashedFileUtil checkedFiles(files, directory);
  for (const auto& [name, bytes] : data) checkedFiles.Save(restoreCopyPath(name), bytes);
  files.WriteAtomic(directory / RestoreMarkerName, {});
}

bool GameDBContext::finishInterruptedRestore() {
  if (!files.Exists(directory / RestoreMarkerName)) {
    // Staged copies without the marker: the restore stopped before it touched any partition.
    dropRestoreFiles();
    return false;
  }
  const HashedFileUtil checkedFiles(files, directory);
  bool restored = false;
  for (const std::string& name : gameDBHelper.GetPartitionNames()) {
    const auto payload = checkedFiles.Load(restoreCopyPath(name));
    if (!payload) continue;
    if (!restored) log.Warn("Finishing a restore of the server's partitions that was interrupted...");
    checkedFiles.SaveSecure(FileGameDB::PartitionFileName(name, PartitionPostfix), *payload);
    restored = true;
  }
  // A marker without copies outlived a restore that had finished: the log is the game's since.
  if (!restored) dropRestoreFiles();
  return restored;
}

// The marker goes first: copies left without it are never taken for a restore to finish.
void GameDBContext::dropRestoreFiles() {
  if (files.Exists(directory / RestoreMarkerName)) files.Delete(directory / RestoreMarkerName);
  for (const std::string& name : gameDBHelper.GetPartitionNames()) {
    if (files.Exists(restoreCopyPath(name))) files.Delete(restoreCopyPath(name));
  }
}

void GameDBContext::StopContext() {
  stopLoops();
  mergeWindow.reset();
  spareSnapshot.clear();
  db.reset();
  transactionManager.reset();
  folderLock.reset();
  mode = OperationMode::NotInitialized;
}

void GameDBContext::stopLoops() {
  if (cancellationToken) cancellationToken->Cancel();
  cancellationToken.reset();
  // Waits at most for the one partition being written; nothing of this store is written after.
  if (diskSave) {
    diskSave->stopped = true;
    const std::lock_guard lock(diskSave->mutex);
  }
  diskSave.reset();
}

engine::Task<> GameDBContext::periodicLoop(double seconds, void (GameDBContext::*step)(),
                                           engine::CancellationToken token) {
  try {
    for (;;) {
      co_await engine::Delay(seconds, token);
      (this->*step)();
    }
  } catch (const engine::OperationCanceled&) {
    log.Warn("Cancelation requested!");
  }
}

void GameDBContext::autosave() {
  autosaveDue = true;
  if (transactionManager->HasQueuedWriteTransactions()) {
    log.Warn("Delaying Autosave of Partitions due to Queued Transaction Writes: " +
             std::to_string(transactionManager->WriteTransactionQueueCounter()));
    return;
  }
  if (isDurable()) saveNow();
}

// A window that closes here hands its transaction to the log; the save that waited for the
// window follows once that append has landed.
void GameDBContext::mergeCheck() {
  closeExpiredMergeWindow();
  followUpSaving();
}

void GameDBContext::followUpSaving() {
  if (!transactionManager->HasFailedAppend()) {
    appendRetryAt.reset();
    appendRetryWait = AppendRetryFirstSeconds;
  } else if (!appendRetryAt) {
    appendRetryAt = now() + appendRetryWait;
  } else if (now() >= *appendRetryAt) {
    transactionManager->RetryFailedAppend();
    appendRetryWait = std::min(2 * appendRetryWait, AppendRetryLongestSeconds);
    appendRetryAt = now() + appendRetryWait;
  }
  if (autosaveDue && isDurable()) saveNow();
}

bool GameDBContext::isDurable() const {
  return !mergeWindow && !transactionManager->HasQueuedWriteTransactions();
}

void GameDBContext::saveNow() {
  if (diskSave) return;  // falls due again and follows once the one on the disk is written
  autosaveDue = false;
  auto save = std::make_shared<DiskSave>();
  try {
    save->cut = db->CutForSave();
    const HashedFileUtil target(files, directory);
    engine::WorkerPool::Current()
        .Run([save, target] { writeSave(*save, target); })
        .Then([this, save] {
          if (!save->stopped) finishSave(*save);
        });
  } catch (const std::exception& error) {
    autosaveFailing = true;
    log.Error(std::string("Autosave failed: ") + error.what());
    return;
  }
  diskSave = std::move(save);
}

void GameDBContext::writeSave(DiskSave& save, const HashedFileUtil& files) {
  for (const FileGameDB::SaveCut::Copy& copy : save.cut.copies) {
    const std::lock_guard lock(save.mutex);
    if (save.stopped) return;
    try {
      files.SaveSecure(copy.fileName, copy.payload);
    } catch (const std::exception& error) {
      save.error = error.what();
      return;
    }
  }
}

// A failed write keeps the previous files (every file holds a complete copy, old or new); the
// next round tries again.
void GameDBContext::finishSave(const DiskSave& save) {
  const std::shared_ptr<DiskSave> finished = std::exchange(diskSave, nullptr);
  if (save.error) {
    autosaveFailing = true;
    log.Error("Autosave failed: " + *save.error);
    return;
  }
  db->NotePersisted(save.cut);
  if (std::exchange(autosaveFailing, false)) log.Info("Autosave of Partitions works again.");
}

void GameDBContext::RetryFailedAppend() {
  if (transactionManager) transactionManager->RetryFailedAppend();
}

bool GameDBContext::IsSaveFailing() const {
  return transactionManager && (transactionManager->HasFailedAppend() || autosaveFailing);
}

void GameDBContext::closeExpiredMergeWindow() {
  if (!mergeWindow) return;
  const double at = now();
  if (at - mergeWindow->lastTS > MergeIdleSeconds || at - mergeWindow->firstTS > MergeTotalSeconds) {
    closeMergeWindow();
  }
}

void GameDBContext::logStatistics() {
  if (transactionCount <= 0) return;
  log.Info("Processed " + std::to_string(transactionCount) + " Transactions in " +
           std::to_string(transactionTimeMicros / 1000) + " ms. (5 sec frame)");
  transactionCount = 0;
  transactionTimeMicros = 0;
}

// One draw from the random source serves a run of tokens: the draw, not the encoding, is the cost.
std::string GameDBContext::newUpdateToken() {
  if (tokenBytesUsed + UpdateTokenBytes > tokenBytes.size()) {
    tokenBytes = engine::RandomBytes(UpdateTokenBytes * TokensPerDraw);
    tokenBytesUsed = 0;
  }
  const auto token = std::span(tokenBytes).subspan(tokenBytesUsed, UpdateTokenBytes);
  tokenBytesUsed += UpdateTokenBytes;
  return EncodeBase64(token);
}

double GameDBContext::now() { return engine::MainExecutor::Current().Now(); }

}  // namespace varnok::gamedb
